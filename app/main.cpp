#include "app/Main.h"
#include "app/ScreenFit.h"
#include "app/Paths.h"
#include "widgets/Messages.h"
#include "app/Setup.h"
#include "app/Translations.h"
#include "app/Demo.h"
#include "device/demo/DemoBackend.h"
#include "etalon/ViewImage.h"
#include "platform/QtTimer.h"

#include <QApplication>

#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The name the user's data folder is called after, whatever the executable's file is called.
    QApplication::setApplicationName(QStringLiteral("BrX-Terminal"));
    QApplication::setApplicationDisplayName(QStringLiteral("BrovoX Terminal"));
    // The desktop entry's name, which the desktop matches the window with.
    QApplication::setDesktopFileName(QStringLiteral("brx-terminal"));
    brx::installTranslations(brx::sharedFolder(QCoreApplication::applicationDirPath()));
    // Every box also goes to standard error, so an unattended start leaves a trace.
    brx::BoxMessages messages;
    // --demo: a simulated bench on USB instead of the system's HID devices,
    // delivering its frames on the event loop as a real bench's come;
    // --stuck-injector N gives it an injector that does not open.
    brx::QtTimerFactory demoTimers(nullptr);
    std::unique_ptr<brx::DemoBackend> demo;
    brx::FormMainContext context;
    context.messages = &messages;
    if (QApplication::arguments().contains(QStringLiteral("--demo"))) {
        demo = brx::makeDemoBackend(&demoTimers, brx::stuckInjectorArgument(QApplication::arguments()));
        context.hidBackend = demo.get();
        context.demoBench = true;
    }
    try {
        auto formMain = std::make_unique<brx::FormMain>(context);
        if (!formMain->startupError().isEmpty()) {
            // Without its store the program has nothing to work on: say why and end.
            messages.error(formMain->startupError());
            return 1;
        }
        brx::FormImage formImage;
        formMain->connectImageViewer(&formImage);
        brx::FormSetup formSetup(formMain->store().TableBrovo, messages);
        formMain->connectSetup(&formSetup);
        brx::placeOnScreen(*formMain);
        formMain->show();
        return app.exec();
    } catch (const std::exception &e) {
        messages.error(QString::fromUtf8(e.what()));
    } catch (...) {
        messages.error(QString());
    }
    return 1;
}
