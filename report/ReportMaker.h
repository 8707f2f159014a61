#pragma once

#include "clients/VisitDiagnosis.h"
#include "report/ReportCharts.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

namespace brx {

namespace store { class Database; }

namespace report {

// Everything the report of a visit shows, read from the store.
struct ReportContent {
    // The page's texts, by the name of the object that shows each.
    QString privat, nrAvto, car, injector, date, odometr, comment;
    CurveSet curves;
    VisitFlows flows;
    CurveColours colours;
    // The visit's injectors judged by the workshop's tolerances (no rows
    // without a visit).
    VisitDiagnosis diagnosis;
};

// The report's content of a visit (by its key) and of the client it belongs
// to, and the workshop's details and colours from the settings row; with no
// visit (key 0), that of the client (by its key) alone, with empty visit
// texts, curves and flows. Read on their own: no table moves, whatever the
// screens show. A visit that is no longer stored is refused (StoreError).
ReportContent readReportContent(store::Database &db, qint64 visitKey, qint64 clientKey = 0);

// Makes the report page of a visit from the store, window-free: the texts of
// the template filled, both charts drawn off-screen. The charts are made once
// and serve every report.
class ReportMaker {
public:
    explicit ReportMaker(store::Database &db);
    ~ReportMaker();

    // The page of a visit's report (see readReportContent).
    ReportPage page(qint64 visitKey, qint64 clientKey = 0);
    ReportPage page(const ReportContent &content);
    // A visit's curves as the report draws them, at a size of their own (a
    // picture saved on its own).
    QImage curvesImage(qint64 visitKey, QSize size);
    // The page as the PDF file holds it.
    static QByteArray pdf(const ReportPage &page) { return pdfBytes(page); }

    ReportCharts &charts() { return m_charts; }

private:
    store::Database &m_db;
    ReportCharts m_charts;
};

} // namespace report
} // namespace brx
