#pragma once

#include "report/ReportPreview.h"
#include "report/ReportTemplate.h"

#include <QPointer>
#include <QString>

#include <functional>

class QDateTime;
class QWidget;

namespace brx {

class Chart;
class Messages;
namespace store { class Table; }

namespace report {

// The report's file: Data/Report.pdf in the working folder.
QString defaultReportFile();

// The rows the report describes and what they fill: the workshop details,
// the client's car and injector, the visit's date, odometer and comment. A
// client without visits gives empty visit texts.
void fillTexts(ReportPage &page, const store::Table &settings, const store::Table &clients,
               const store::Table &visits);

} // namespace report

// What the visit report is made from.
struct VisitReportContext {
    store::Table *settings = nullptr; // TableBrovo: the workshop details
    store::Table *clients = nullptr;  // TableKl
    store::Table *visits = nullptr;   // TableData
    // The current visit's curves into the report chart, its flows into the flow chart.
    std::function<void()> loadVisitCurves;
    std::function<void()> fillFlowChart;
    Chart *chartReport = nullptr; // the visit's current curves
    Chart *chartBar = nullptr;    // the flows before and after cleaning
    QString file = report::defaultReportFile();
    QWidget *window = nullptr; // the preview and the progress window belong to it
    Messages *messages = nullptr; // the preview's own errors (saving a copy)
};

// The one-page visit report of the current client and visit: shown in a
// preview (from which it can be printed or saved) and written as a PDF file.
class VisitReport {
public:
    explicit VisitReport(const VisitReportContext &context);
    ~VisitReport();

    // The mail sets it to get a fresh file without a preview; every run clears it.
    bool skipPreview = false;

    // Produce report: fills the page anew from the current rows and charts,
    // opens the preview unless skipPreview is set, then writes the file.
    void BitBtnPrintClick();

    const report::ReportPage &page() const { return m_page; }
    // The preview window, once a report has opened it.
    ReportPreview *preview() const { return m_preview; }

private:
    void writeFile();

    VisitReportContext m_ctx;
    report::ReportPage m_page;
    QPointer<ReportPreview> m_preview;
};

} // namespace brx
