#pragma once

#include <memory>

namespace brx {

class DemoBackend;
class TimerFactory;

// The simulated bench that `--demo` starts the program on: one bench that
// streams like a real one and, as a real bench does now and then, shows its
// messages over the scope every few seconds. With timers (which must outlive
// it) its frames come on the event loop as a real bench's do; without, its
// ports are read on a thread.
std::unique_ptr<DemoBackend> makeDemoBackend(TimerFactory *timers = nullptr);

} // namespace brx
