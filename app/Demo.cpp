#include "app/Demo.h"

#include "device/demo/DemoBackend.h"

namespace brx {

std::unique_ptr<DemoBackend> makeDemoBackend()
{
    auto demo = std::make_unique<DemoBackend>();
    demo->withBench([](DemoBench &bench) { bench.setTimedMessages(true); });
    return demo;
}

} // namespace brx
