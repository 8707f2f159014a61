#pragma once

#include <memory>

namespace brx {

class DemoBackend;

// The simulated bench that `--demo` starts the program on: one bench that
// streams like a real one and, as a real bench does now and then, shows its
// messages over the scope every few seconds.
std::unique_ptr<DemoBackend> makeDemoBackend();

} // namespace brx
