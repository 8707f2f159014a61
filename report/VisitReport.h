#pragma once

#include "report/KeptReports.h"
#include "report/ReportMaker.h"
#include "report/ReportPreview.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class QWidget;

namespace brx {

class Messages;
namespace store {
class Database;
class Table;
} // namespace store

namespace report {

// The report's file: Data/Report.pdf in the working folder.
QString defaultReportFile();

// What the report and its mail say for a client without visits.
QString noVisitToReport();

} // namespace report

// What the visit report is made from.
struct VisitReportContext {
    store::Database *db = nullptr;   // the store session the report reads
    store::Table *clients = nullptr; // TableKl: the current client
    store::Table *visits = nullptr;  // TableData: the current visit
    QString file = report::defaultReportFile();
    QWidget *window = nullptr;    // the preview and the progress window belong to it
    Messages *messages = nullptr; // the preview's own errors (saving a copy), the kept reports' word
    report::OpenUrl openUrl;      // opens a kept report or their folder; unset: the desktop's programs
};

// The report of the current visit, made from the store by a ReportMaker (a
// client without visits has none: the user is told so, nothing is written): what was typed into the current
// client or visit is posted first, so that the report shows it. The page is
// shown in a preview (from which it can be printed or saved) and written as
// the PDF file, and kept among the visits' reports (a copy that cannot be
// written is said, and the rest goes on).
class VisitReport {
public:
    explicit VisitReport(const VisitReportContext &context);
    ~VisitReport();

    // The Report button: the page anew, the preview, then the file.
    void BitBtnPrintClick();
    // What the mail sends: the page anew, written as the file as the button
    // writes it, and its bytes; no preview. Throws when there is no visit.
    QByteArray reportForMail();

    const report::ReportPage &page() const { return m_page; }
    report::ReportMaker &maker() { return m_maker; }
    // The preview window, once a report has opened it.
    ReportPreview *preview() const { return m_preview; }

    // The current visit's kept report opened, or said to be missing; the
    // folder of the kept reports opened.
    void openKeptReport();
    void openReportsFolder() { m_kept.openFolder(); }
    report::KeptReports &keptReports() { return m_kept; }

private:
    // The current visit's page; false, with nothing made, when the current
    // client has no visit.
    bool makePage();
    QByteArray writeFile();

    VisitReportContext m_ctx;
    report::KeptReports m_kept;
    report::ReportMaker m_maker;
    report::ReportPage m_page;
    QPointer<ReportPreview> m_preview;
};

} // namespace brx
