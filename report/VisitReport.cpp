/*
 * Builds the current visit's report page, shows it in a preview and writes it as a PDF file, which
 * is also kept under the client's NrAvto and the visit's date. The Report button and the mail both
 * go through makePage and then writeFile. makePage posts pending edits in the client and visit
 * tables and then reads the current visit's key. writeFile renders, saves and keeps the bytes
 * behind a modal progress window. The preview is made on first use and deleted with the report.
 */
#include "report/VisitReport.h"

#include "report/ReportPreview.h"
#include "store/Table.h"
#include "widgets/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>

#include <stdexcept>

namespace brx {

namespace report {

QString defaultReportFile()
{
    // The path is relative to the working folder at the moment of the call.
    return QDir::current().filePath(QStringLiteral("Data/Report.pdf"));
}

QString noVisitToReport()
{
    return QCoreApplication::translate("VisitReport", "This client has no visit to report: add a visit first.");
}

} // namespace report

namespace {

// The key of the current record, or 0 when there is none.
qint64 currentKey(const store::Table &table)
{
    // An inactive or empty table has no current record, so its key is not asked for. The 0 it
    // gives then means "no visit" to makePage and openKeptReport.
    return table.isActive() && !table.isEmpty() ? table.recordKey() : 0;
}

} // namespace

VisitReport::VisitReport(const VisitReportContext &context)
    : m_ctx(context), m_kept(context.file, *context.messages, context.openUrl), m_maker(*context.db),
      m_page(report::visitReportTemplate())
{
}

VisitReport::~VisitReport()
{
    // The QPointer is null once the preview has been destroyed elsewhere, and deleting null does
    // nothing.
    delete m_preview.data();
}

void VisitReport::BitBtnPrintClick()
{
    // A client without visits has nothing to report: the file of the last
    // report stays as it was.
    if (!makePage()) {
        m_ctx.messages->information(report::noVisitToReport());
        return;
    }
    // The window is made once and reused: later reports replace the page in the same window.
    if (!m_preview)
        m_preview = new ReportPreview(*m_ctx.messages, m_ctx.window);
    m_preview->showPage(m_page);
    // The bytes that writeFile returns are not used here; only the mail path takes them.
    writeFile();
}

QByteArray VisitReport::reportForMail()
{
    // The mail caller gets, as the exception's text, the same words the button shows.
    if (!makePage())
        throw std::runtime_error(report::noVisitToReport().toStdString());
    return writeFile();
}

bool VisitReport::makePage()
{
    // Posting first puts what was typed into the current client and visit in the store, so that
    // the report maker reads it.
    for (store::Table *table : {m_ctx.clients, m_ctx.visits})
        if (table->isActive() && table->state() != store::TableState::Browse)
            table->post();
    const qint64 visit = currentKey(*m_ctx.visits);
    if (visit == 0)
        return false;
    // m_page is replaced only when there is a visit, so a false return leaves the previous page as
    // it was.
    m_page = m_maker.page(visit);
    return true;
}

QByteArray VisitReport::writeFile()
{
    // The range is 0..1 and the cancel text is empty, so there is no cancel button and the dialog
    // only marks the start and the end.
    QProgressDialog progress(QCoreApplication::translate("VisitReport", "Writing the report to PDF…"), QString(), 0,
                             1, m_ctx.window);
    progress.setObjectName(QStringLiteral("ReportProgress"));
    progress.setWindowTitle(QCoreApplication::translate("VisitReport", "Report"));
    progress.setWindowModality(Qt::WindowModal);
    // A minimum duration of 0 together with setValue(0) shows the dialog at once, before the
    // blocking pdfBytes call.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const QByteArray pdf = report::pdfBytes(m_page);
    report::savePdf(pdf, m_ctx.file);
    // The page is the current visit's: the tables were posted for it.
    m_kept.keep(pdf, m_ctx.clients->asString(store::clients::NrAvto), m_ctx.visits->asDateTime(store::visits::Date));
    progress.setValue(1);
    return pdf;
}

void VisitReport::openKeptReport()
{
    // This is the same check as makePage but without posting, because opening a kept report makes
    // nothing new.
    if (currentKey(*m_ctx.visits) == 0) {
        m_ctx.messages->information(report::noVisitToReport());
        return;
    }
    m_kept.open(m_ctx.clients->asString(store::clients::NrAvto), m_ctx.visits->asDateTime(store::visits::Date));
}

} // namespace brx
