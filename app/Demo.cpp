/*
 * Builds the simulated bench with its timed messages and optional stuck channel, and reads that
 * channel from the command line.
 */
#include "app/Demo.h"

#include "device/demo/DemoBackend.h"

namespace brx {

std::unique_ptr<DemoBackend> makeDemoBackend(TimerFactory *timers, int stuckChannel)
{
    auto demo = std::make_unique<DemoBackend>(DemoBackend::Clock(), timers);
    demo->withBench([stuckChannel](DemoBench &bench) {
        bench.setTimedMessages(true);
        bench.setStuckChannel(stuckChannel);
    });
    return demo;
}

int stuckInjectorArgument(const QStringList &arguments)
{
    const QString option = QStringLiteral("--stuck-injector");
    // The first occurrence of the option decides. An option with nothing after it matches no
    // branch, and the search goes on past it.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == option && i + 1 < arguments.size())
            value = arguments[i + 1];
        else if (arguments[i].startsWith(option + QLatin1Char('=')))
            value = arguments[i].mid(option.size() + 1);
        else
            continue;
        bool ok = false;
        const int channel = value.toInt(&ok);
        // A shown channel 1..6 becomes 0..5, so "3" gives 2. A value such as "7", "0" or "abc"
        // gives -1 and ends the search.
        return ok && channel >= 1 && channel <= 6 ? channel - 1 : -1;
    }
    return -1;
}

} // namespace brx
