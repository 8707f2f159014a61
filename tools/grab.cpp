// Renders the main window's pages to PNG files, for looking at screens without
// a display:
//   brx-grab <program-folder-with-Base> <output-folder> [--demo] [--wait ms]
// With --demo the simulated bench streams for the given time before the grab.
#include "app/Main.h"
#include "device/DemoBackend.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: brx-grab <program-folder> <output-folder> [--demo] [--wait ms]\n");
        return 2;
    }
    brx::FormMainContext ctx;
    ctx.executableFile = QDir(args[1]).filePath(QStringLiteral("BrX-Terminal"));
    ctx.udpPort = 0;
    std::unique_ptr<brx::DemoBackend> demo;
    if (args.contains(QStringLiteral("--demo"))) {
        demo = std::make_unique<brx::DemoBackend>();
        ctx.hidBackend = demo.get();
    }
    const int waitIndex = int(args.indexOf(QStringLiteral("--wait")));
    const int waitMs = waitIndex > 0 && waitIndex + 1 < args.size() ? args[waitIndex + 1].toInt() : 0;

    auto form = std::make_unique<brx::FormMain>(ctx);
    if (!form->startupError().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(form->startupError()));
    form->show();
    QTimer::singleShot(waitMs, &app, &QApplication::quit);
    app.exec();

    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    const QDir out(args[2]);
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file = out.filePath(QStringLiteral("page-%1.png").arg(pages->tabText(i)));
        form->grab().save(file);
        std::printf("%s\n", qPrintable(file));
    }
    form.reset();
    return 0;
}
