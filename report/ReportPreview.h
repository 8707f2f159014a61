#pragma once

#include "report/ReportTemplate.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace brx {

class Messages;

namespace report {

// The name a saved copy of a report is offered under: the car's
// registration number and the visit's date, made safe for file names
// ("Report.pdf" when neither is left).
QString proposedFileName(const QString &nrAvto, const QString &date);

} // namespace report

// The report's preview: a window of its own, not modal, opened at 100 %. From
// it the report is printed (with page setup first if wanted), zoomed, paged
// through and saved as PDF (under the car's number and the visit's date); Esc
// closes it.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(Messages &messages, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows this page (a copy: later reports do not change it) at 100 % and
    // brings the window to the front.
    void showPage(const report::ReportPage &page);
    const report::ReportPage &page() const { return m_page; }

    QPrintPreviewWidget *PreviewReport;
    QAction *ActionPrint;
    QAction *ActionPageSetup;
    QAction *ActionSavePdf;
    QAction *ActionZoomIn;
    QAction *ActionZoomOut;
    QAction *ActionActualSize;
    QAction *ActionFitWidth;
    QAction *ActionFitPage;
    QAction *ActionFirstPage;
    QAction *ActionPreviousPage;
    QAction *ActionNextPage;
    QAction *ActionLastPage;
    QLabel *LabelPage;

    // Asks where to save the PDF, offering the proposed file (empty:
    // cancelled); unset, a file dialog.
    std::function<QString(QWidget *, const QString &proposed)> chooseSaveFile;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintRequested(QPrinter *printer);
    void print();
    void pageSetup();
    void savePdf();
    void updatePageActions();

    Messages &m_messages;
    std::unique_ptr<QPrinter> m_printer;
    report::ReportPage m_page;
};

} // namespace brx
