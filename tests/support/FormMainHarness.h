#pragma once

// The main window on an empty store in a temporary program folder, with time
// under the test's hand, message boxes that only take notes and a scripted HID
// layer instead of the system's devices.

#include "app/Main.h"
#include "platform/ManualClock.h"
#include "store/Database.h"
#include "tests/support/FakeHid.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RecordedMessages.h"

#include <QTemporaryDir>
#include <QUrl>

#include <functional>

#include <memory>

namespace brx::test {

struct FormMainHarness {
    QTemporaryDir dir;
    ManualClock clock;
    RecordedMessages messages;
    FakeSecretStore secrets;
    FakeHidAccess hid;
    bool demoBench = false; // the HID layer stands for the simulated bench of --demo
    MailTransport *mailTransport = nullptr; // null: the real mail server
    std::function<bool(const QUrl &)> openUrl; // unset: the desktop's programs

    // Makes the store in Base and fills it before a window opens it.
    void makeStore(const std::function<void(store::Database &)> &fill)
    {
        const QString base = dir.filePath(QStringLiteral("Base/"));
        store::Database::create(base);
        store::Database db(QStringLiteral("fixture"));
        db.open(base);
        fill(db);
    }

    // udpPort 0: any free port, for tests that do not listen for the bench.
    std::unique_ptr<FormMain> start(int udpPort = 0)
    {
        const QString base = dir.filePath(QStringLiteral("Base/"));
        if (!store::Database::exists(base))
            store::Database::create(base);
        FormMainContext ctx;
        ctx.timers = &clock;
        ctx.messages = &messages;
        ctx.secretStore = &secrets;
        ctx.hid = &hid;
        ctx.udpPort = udpPort;
        ctx.demoBench = demoBench;
        ctx.mailTransport = mailTransport;
        ctx.openUrl = openUrl;
        ctx.executableFile = dir.filePath(QStringLiteral("BrX-Terminal"));
        return std::make_unique<FormMain>(ctx);
    }
};

} // namespace brx::test
