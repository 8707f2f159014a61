#pragma once

#include <QStringList>

#include <memory>

namespace brx {

class DemoBackend;
class TimerFactory;

// The simulated bench that `--demo` starts the program on: one bench that
// streams like a real one and, as a real bench does now and then, shows its
// messages over the scope every few seconds. With timers (which must outlive
// it) its frames come on the event loop as a real bench's do; without, its
// ports are read on a thread.
// `stuckChannel` (0..5) gives that channel an injector whose armature is
// stuck, so that a user can see what the diagnosis says of one.
std::unique_ptr<DemoBackend> makeDemoBackend(TimerFactory *timers = nullptr, int stuckChannel = -1);

// The channel (0..5) the program's arguments ask to be stuck with
// `--stuck-injector N` or `--stuck-injector=N` (N the channel as shown,
// 1..6); -1 for none or for anything else.
int stuckInjectorArgument(const QStringList &arguments);

} // namespace brx
