// Renders the main window's pages to PNG files, for looking at screens without
// a display:
//   brx-grab <program-folder-with-Base> <output-folder> [--demo [scene]] [--wait ms]
//            [--size WIDTHxHEIGHT]
// With --demo the simulated bench streams for the given time before the grab;
// a scene sets the bench up first: test4 (the default), test6, flowauto,
// cleaning, chanenable, settings0, settings1. --size gives the window that
// size (never below its minimum), as a user who enlarges it would; the file
// names then carry the size. The window speaks Russian as the program does
// (the translations beside brx-grab). Where the program would refuse to start
// (no store, a damaged one, a second copy) the message box it would show is
// grabbed instead, as error.png. When the current etalon has a photo, its
// viewer window is grabbed too, as viewer.png. The settings dialog is
// grabbed as setup.png, its mail account page as setup-mail.png. The report
// of the current visit is made as the "Report" button makes it
// (Data/Report.pdf in the working folder) and its preview grabbed as
// report-preview.png.
#include "app/Main.h"
#include "app/Setup.h"
#include "app/Translations.h"
#include "device/demo/DemoBackend.h"
#include "device/demo/DemoBench.h"
#include "etalon/EtalonPage.h"
#include "etalon/Photo.h"
#include "etalon/PhotoBox.h"
#include "etalon/ViewImage.h"
#include "clients/ClientPage.h"
#include "report/ReportPreview.h"
#include "report/VisitReport.h"
#include "widgets/Messages.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSize>
#include <QTabWidget>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("BrovoX Terminal"));
    brx::installTranslations(QCoreApplication::applicationDirPath());
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: brx-grab <program-folder> <output-folder> [--demo [scene]] [--wait ms] [--size WxH]\n");
        return 2;
    }
    brx::FormMainContext ctx;
    ctx.executableFile = QDir(args[1]).filePath(QStringLiteral("BrX-Terminal"));
    // Always the store of <program-folder>/Base, never the user's own.
    ctx.userDataFolder = args[1];
    ctx.udpPort = 0;
    std::unique_ptr<brx::DemoBackend> demo;
    QString scene;
    const int demoIndex = int(args.indexOf(QStringLiteral("--demo")));
    if (demoIndex > 0) {
        demo = std::make_unique<brx::DemoBackend>();
        ctx.hidBackend = demo.get();
        scene = demoIndex + 1 < args.size() && !args[demoIndex + 1].startsWith(QLatin1String("--"))
                    ? args[demoIndex + 1]
                    : QStringLiteral("test4");
        const std::int64_t now = demo->nowUs();
        demo->withBench([&](brx::DemoBench &b) {
            if (scene == QLatin1String("test4"))
                b.setPresentMask(0x0F), b.setEnabledMask(0x0F);
            else if (scene == QLatin1String("flowauto"))
                b.setMode(1), b.setSubMode(2), b.setRunning(true, now);
            else if (scene == QLatin1String("cleaning"))
                b.setMode(2), b.setRunning(true, now);
            else if (scene == QLatin1String("chanenable"))
                b.setMode(14);
            else if (scene == QLatin1String("settings0"))
                b.setMode(15);
            else if (scene == QLatin1String("settings1"))
                b.setMode(15), b.setSettingsRow(11);
        });
    }
    const int waitIndex = int(args.indexOf(QStringLiteral("--wait")));
    const int waitMs = waitIndex > 0 && waitIndex + 1 < args.size() ? args[waitIndex + 1].toInt() : 0;
    const int sizeIndex = int(args.indexOf(QStringLiteral("--size")));
    QSize size;
    if (sizeIndex > 0) {
        const QStringList wh = sizeIndex + 1 < args.size() ? args[sizeIndex + 1].split(QLatin1Char('x')) : QStringList();
        if (wh.size() == 2)
            size = QSize(wh[0].toInt(), wh[1].toInt());
        if (!size.isValid() || size.isEmpty()) {
            std::fprintf(stderr, "brx-grab: --size wants WIDTHxHEIGHT, e.g. 1600x1000\n");
            return 2;
        }
    }

    auto form = std::make_unique<brx::FormMain>(ctx);
    if (!form->startupError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(form->startupError()));
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), form->startupError());
        box.show();
        QApplication::processEvents();
        const QString file = QDir(args[2]).filePath(QStringLiteral("error.png"));
        box.grab().save(file);
        std::printf("%s\n", qPrintable(file));
        return 1;
    }
    if (size.isValid())
        form->resize(size);
    form->show();
    // A loop of our own: quitting the application would close the main window
    // first, and with it the tables the pages show.
    QEventLoop loop;
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();

    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    const QDir out(args[2]);
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        QString name = QStringLiteral("page-") + pages->tabText(i);
        if (!scene.isEmpty())
            name += QLatin1Char('-') + scene;
        if (size.isValid())
            name += QStringLiteral("-%1x%2").arg(form->width()).arg(form->height());
        const QString file = out.filePath(name + QStringLiteral(".png"));
        form->grab().save(file);
        std::printf("%s\n", qPrintable(file));
    }
    // The photo viewer, as a double-click on the etalon's photo opens it.
    brx::FormImage viewer;
    form->connectImageViewer(&viewer);
    brx::EtalonPage &etalon = form->etalonPage();
    etalon.photo().finishShowing();
    if (!etalon.ImageEt->isEmpty()) {
        etalon.photo().ViewPictureClick();
        QApplication::processEvents();
        const QString file = out.filePath(QStringLiteral("viewer.png"));
        // With its frame's place: the client area is what the picture fills.
        viewer.grab().save(file);
        std::printf("%s (client area %dx%d)\n", qPrintable(file), viewer.width(), viewer.height());
    }
    // The settings dialog over the main window, as its button opens it.
    {
        brx::BoxMessages messages;
        brx::FormSetup setup(form->store().TableBrovo, messages);
        setup.showOver(form.get());
        setup.FormActivate();
        QApplication::processEvents();
        const QString file = out.filePath(QStringLiteral("setup.png"));
        setup.grab().save(file);
        std::printf("%s (client area %dx%d)\n", qPrintable(file), setup.width(), setup.height());
        // Its mail account page, as the dialog's button opens it.
        form->connectSetup(&setup);
        if (auto *button = setup.findChild<QPushButton *>(QStringLiteral("ButtonMail")))
            button->click();
        if (auto *page = setup.findChild<QWidget *>(QStringLiteral("MailAccountPage"))) {
            QApplication::processEvents();
            const QString mailFile = out.filePath(QStringLiteral("setup-mail.png"));
            page->grab().save(mailFile);
            std::printf("%s\n", qPrintable(mailFile));
        }
    }
    // The report of the current visit, with its preview.
    {
        pages->setCurrentIndex(2);
        form->clientPage().BitBtnReport->click();
        QApplication::processEvents();
        if (brx::ReportPreview *preview = form->visitReport()->preview()) {
            const QString file = out.filePath(QStringLiteral("report-preview.png"));
            preview->grab().save(file);
            std::printf("%s\n%s\n", qPrintable(file), qPrintable(brx::report::defaultReportFile()));
        }
    }
    form.reset();
    return 0;
}
