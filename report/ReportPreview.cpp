/*
 * A top-level, non-modal window that previews, prints and saves one report page through a toolbar
 * of actions. The window owns a high-resolution QPrinter that the QPrintPreviewWidget draws
 * through, so page setup and printing act on that one printer. showPage copies the page into
 * m_page, applies its paper and margins to the printer and asks the preview to redraw. The preview
 * then emits paintRequested, which paints m_page at the printer's resolution. Printing emits it
 * again, saving as PDF reads m_page directly, and each previewChanged refreshes the page label and
 * the paging actions.
 */
#include "report/ReportPreview.h"

#include "clients/VisitFileNames.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace brx {

namespace {

// The print support library's own preview pictures, where it has them.
QIcon previewIcon(const char *name, QStyle::StandardPixmap fallback, const QWidget *w)
{
    // The resource path is built from the icon's name; when the name is empty or the file is
    // absent, the fallback style icon is used instead.
    const QString path = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                             .arg(QString::fromLatin1(name));
    // Save as PDF and Actual size pass an empty name, so no resource is looked up for them.
    if (*name && QFile::exists(path))
        return QIcon(path);
    // SP_CustomBase means no icon at all; only Actual size asks for that, and its button is later
    // set to show text only.
    return fallback == QStyle::SP_CustomBase ? QIcon() : w->style()->standardIcon(fallback);
}

} // namespace

namespace report {

QString proposedFileName(const QString &nrAvto, const QString &date)
{
    // Number and date go to safeFileName together with the extension and the base name used when
    // both are empty.
    return safeFileName({nrAvto, date}, QStringLiteral(".pdf"), QStringLiteral("Report"));
}

} // namespace report

// High resolution makes printer->resolution() in paintRequested the device's full resolution, so
// paintPage scales the template to it.
ReportPreview::ReportPreview(Messages &messages, QWidget *parent)
    : QWidget(parent, Qt::Window), m_messages(messages), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr("Report preview"));
    resize(1180, 860);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBarPreview"));
    toolbar->setIconSize(QSize(24, 24));
    // The preview renders through m_printer, so a page setup or print dialog on that printer
    // changes what the preview shows.
    PreviewReport = new QPrintPreviewWidget(m_printer.get(), this);
    PreviewReport->setObjectName(QStringLiteral("PreviewReport"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(PreviewReport, 1);

    // Used only while the constructor runs, so capturing the toolbar by reference is enough. Each
    // call adds the action, names it, sets its shortcut, and connects its handler.
    const auto action = [&](QAction *&slot, const char *name, const QString &text, const char *icon,
                            QStyle::StandardPixmap fallback, const QKeySequence &keys, auto &&handler) {
        slot = toolbar->addAction(previewIcon(icon, fallback, this), text);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setShortcut(keys);
        // A tooltip shows the shortcut in the platform's own wording in parentheses after the
        // text; an action with no shortcut shows the plain text.
        slot->setToolTip(keys.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText)));
        connect(slot, &QAction::triggered, this, handler);
    };
    action(ActionPrint, "ActionPrint", tr("Print…"), "printer", QStyle::SP_DialogOkButton, QKeySequence::Print,
           [this] { print(); });
    action(ActionPageSetup, "ActionPageSetup", tr("Page setup…"), "page-setup", QStyle::SP_FileDialogDetailedView,
           QKeySequence(), [this] { pageSetup(); });
    action(ActionSavePdf, "ActionSavePdf", tr("Save as PDF…"), "", QStyle::SP_DialogSaveButton,
           QKeySequence::Save, [this] { savePdf(); });
    toolbar->addSeparator();
    action(ActionZoomOut, "ActionZoomOut", tr("Zoom out"), "zoom-out", QStyle::SP_ArrowDown, QKeySequence::ZoomOut,
           [this] { PreviewReport->zoomOut(); });
    action(ActionZoomIn, "ActionZoomIn", tr("Zoom in"), "zoom-in", QStyle::SP_ArrowUp, QKeySequence::ZoomIn,
           [this] { PreviewReport->zoomIn(); });
    action(ActionActualSize, "ActionActualSize", tr("Actual size (100 %)"), "",
           QStyle::SP_CustomBase, QKeySequence(Qt::CTRL | Qt::Key_0), [this] {
               // Same zoom that showPage sets, so this action returns to the size the window
               // opened at.
               PreviewReport->setZoomMode(QPrintPreviewWidget::CustomZoom);
               PreviewReport->setZoomFactor(1.0);
           });
    action(ActionFitWidth, "ActionFitWidth", tr("Fit width"), "zoom-fit-width", QStyle::SP_ToolBarHorizontalExtensionButton,
           QKeySequence(), [this] { PreviewReport->fitToWidth(); });
    action(ActionFitPage, "ActionFitPage", tr("Fit page"), "zoom-fit-page", QStyle::SP_TitleBarMaxButton, QKeySequence(),
           [this] { PreviewReport->fitInView(); });
    toolbar->addSeparator();
    action(ActionFirstPage, "ActionFirstPage", tr("First page"), "go-first", QStyle::SP_MediaSkipBackward,
           QKeySequence(Qt::Key_Home), [this] { PreviewReport->setCurrentPage(1); });
    // On the first page this would ask for page 0, but updatePageActions disables the action
    // there.
    action(ActionPreviousPage, "ActionPreviousPage", tr("Previous page"), "go-previous", QStyle::SP_MediaSeekBackward,
           QKeySequence(Qt::Key_PageUp), [this] { PreviewReport->setCurrentPage(PreviewReport->currentPage() - 1); });
    // Added between Previous and Next, so the "page / pages" text sits between the arrows.
    LabelPage = new QLabel(toolbar);
    LabelPage->setObjectName(QStringLiteral("LabelPage"));
    LabelPage->setContentsMargins(6, 0, 6, 0);
    toolbar->addWidget(LabelPage);
    action(ActionNextPage, "ActionNextPage", tr("Next page"), "go-next", QStyle::SP_MediaSeekForward,
           QKeySequence(Qt::Key_PageDown), [this] { PreviewReport->setCurrentPage(PreviewReport->currentPage() + 1); });
    action(ActionLastPage, "ActionLastPage", tr("Last page"), "go-last", QStyle::SP_MediaSkipForward,
           QKeySequence(Qt::Key_End), [this] { PreviewReport->setCurrentPage(PreviewReport->pageCount()); });

    // The two things most often wanted, and the zoom that has no picture, say so in words.
    for (QAction *a : {ActionPrint, ActionSavePdf, ActionActualSize})
        if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(a)))
            button->setToolButtonStyle(a == ActionActualSize ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    // A text-only button shows the icon text, so this button reads "100 %" while the action's full
    // text stays in its tooltip.
    ActionActualSize->setIconText(QStringLiteral("100 %"));

    // The preview emits this whenever it needs the pages drawn, including after updatePreview and
    // when print() prints.
    connect(PreviewReport, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { paintRequested(p); });
    connect(PreviewReport, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageActions(); });
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the preview, as it does a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportPreview::showPage(const report::ReportPage &page)
{
    m_page = page;
    // The layout must be applied before updatePreview, or the preview would draw on the previous
    // page size. It also replaces any earlier page setup.
    report::applyLayout(*m_printer, m_page);
    // Each page shown starts at 100 %, whatever zoom the previous one was left at.
    PreviewReport->setZoomMode(QPrintPreviewWidget::CustomZoom);
    PreviewReport->setZoomFactor(1.0);
    PreviewReport->updatePreview();
    // Raise and activate bring an already open preview back to the front.
    show();
    raise();
    activateWindow();
}

void ReportPreview::paintRequested(QPrinter *printer)
{
    QPainter painter(printer);
    // paintPage expects the printable area's top-left corner as the origin, which is where a
    // painter on a QPrinter starts by default.
    report::paintPage(painter, m_page, printer->resolution());
}

void ReportPreview::print()
{
    // The dialog edits m_printer itself; PreviewReport->print() then prints through that same
    // printer and paints m_page again.
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        PreviewReport->print();
}

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        PreviewReport->updatePreview();
}

void ReportPreview::savePdf()
{
    const auto text = [this](const char *name) {
        // A page without an NrAvto or Date object gives an empty part, and proposedFileName then
        // falls back to its default name.
        const report::ReportObject *o = m_page.find(QString::fromLatin1(name));
        return o ? o->text : QString();
    };
    const QString proposed =
        QDir::current().filePath(report::proposedFileName(text("NrAvto"), text("Date")));
    // When chooseSaveFile is set, it replaces the file dialog; either way, an empty result means
    // cancelled and nothing is written.
    const QString file =
        chooseSaveFile ? chooseSaveFile(this, proposed)
                       : QFileDialog::getSaveFileName(this, tr("Save the report as PDF"), proposed, tr("PDF files (*.pdf)"));
    if (file.isEmpty())
        return;
    // writePdf throws when the file cannot be written; the write runs inside guarded with
    // m_messages. The PDF uses the page's own layout, not the printer's page setup.
    guarded(m_messages, [&] { report::writePdf(m_page, file); });
}

void ReportPreview::updatePageActions()
{
    const int page = PreviewReport->currentPage();
    const int pages = PreviewReport->pageCount();
    LabelPage->setText(QStringLiteral("%1 / %2").arg(page).arg(pages));
    // Example: on page 1 of 3 the label reads "1 / 3", First and Previous are off, Next and Last
    // are on. On a single page all four are off.
    ActionFirstPage->setEnabled(page > 1);
    ActionPreviousPage->setEnabled(page > 1);
    ActionNextPage->setEnabled(page < pages);
    ActionLastPage->setEnabled(page < pages);
}

} // namespace brx
