// Renders the main window's pages to PNG files, for looking at screens without
// a display: brx-grab <program-folder-with-Base> <output-folder>
#include "app/Main.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: brx-grab <program-folder> <output-folder>\n");
        return 2;
    }
    brx::FormMainContext ctx;
    ctx.executableFile = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("BrX-Terminal"));
    brx::FormMain form(ctx);
    if (!form.startupError().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(form.startupError()));
    form.show();
    QApplication::processEvents();
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file = out.filePath(QStringLiteral("page-%1.png").arg(pages->tabText(i)));
        form.grab().save(file);
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
