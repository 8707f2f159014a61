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

#include <memory>

namespace brx::test {

struct FormMainHarness {
    QTemporaryDir dir;
    ManualClock clock;
    RecordedMessages messages;
    FakeSecretStore secrets;
    FakeHidAccess hid;
    bool demoBench = false; // the HID layer stands for the simulated bench of --demo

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
        ctx.executableFile = dir.filePath(QStringLiteral("BrX-Terminal"));
        return std::make_unique<FormMain>(ctx);
    }
};

} // namespace brx::test
