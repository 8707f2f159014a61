#include "app/Demo.h"

#include "device/demo/DemoBackend.h"

namespace brx {

std::unique_ptr<DemoBackend> makeDemoBackend(TimerFactory *timers)
{
    auto demo = std::make_unique<DemoBackend>(DemoBackend::Clock(), timers);
    demo->withBench([](DemoBench &bench) { bench.setTimedMessages(true); });
    return demo;
}

} // namespace brx
