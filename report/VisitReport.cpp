#include "report/VisitReport.h"

#include "report/ReportPreview.h"
#include "store/Table.h"
#include "widgets/Chart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProgressDialog>

namespace brx {

namespace report {

QString defaultReportFile()
{
    return QDir::current().filePath(QStringLiteral("Data/Report.pdf"));
}

void fillTexts(ReportPage &page, const store::Table &settings, const store::Table &clients,
               const store::Table &visits)
{
    const auto field = [](const store::Table &table, const QString &name) {
        return table.isEmpty() ? QString() : table.asString(name);
    };
    // The page's objects are named after the fields they show.
    page.object(QStringLiteral("Privat")).text = field(settings, store::settings::Privat);
    page.object(QStringLiteral("NrAvto")).text = field(clients, store::clients::NrAvto);
    page.object(QStringLiteral("Car")).text = field(clients, store::clients::Car);
    page.object(QStringLiteral("Date")).text =
        visits.isEmpty() ? QString() : shortDate(visits.asDateTime(store::visits::Date).date());
    page.object(QStringLiteral("Odometr")).text = field(visits, store::visits::Odometr);
    page.object(QStringLiteral("Injector")).text = field(clients, store::clients::Injector);
    page.object(QStringLiteral("Comment")).text = field(visits, store::visits::Comment);
}

} // namespace report

VisitReport::VisitReport(const VisitReportContext &context)
    : m_ctx(context), m_page(report::visitReportTemplate())
{
}

VisitReport::~VisitReport()
{
    delete m_preview.data();
}

void VisitReport::BitBtnPrintClick()
{
    // Clear the flag whatever happens below, so the next press previews again.
    const bool withPreview = !skipPreview;
    skipPreview = false;

    if (m_ctx.loadVisitCurves)
        m_ctx.loadVisitCurves();
    if (m_ctx.fillFlowChart)
        m_ctx.fillFlowChart();
    report::fillTexts(m_page, *m_ctx.settings, *m_ctx.clients, *m_ctx.visits);
    // Each chart drawn whole at its own size on white.
    m_page.object(QStringLiteral("Picture1")).picture = m_ctx.chartReport->toImage(m_ctx.chartReport->size());
    m_page.object(QStringLiteral("Picture2")).picture = m_ctx.chartBar->toImage(m_ctx.chartBar->size());

    if (withPreview) {
        if (!m_preview)
            m_preview = new ReportPreview(*m_ctx.messages, m_ctx.window);
        m_preview->showPage(m_page);
    }
    writeFile();
}

void VisitReport::writeFile()
{
    QProgressDialog progress(QCoreApplication::translate("VisitReport", "Writing the report to PDF…"), QString(), 0,
                             1, m_ctx.window);
    progress.setObjectName(QStringLiteral("ReportProgress"));
    progress.setWindowTitle(QCoreApplication::translate("VisitReport", "Report"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    report::writePdf(m_page, m_ctx.file);
    progress.setValue(1);
}

} // namespace brx
