#pragma once

#include <functional>

namespace brx::store {

// How the program waits for a server: the work that waits on it (sending a
// statement and taking its answer, making a connection) is handed to a
// waiter. Without one (tools, most tests) the work runs where it is called;
// the program's waiter runs it beside the window's thread, which meanwhile
// keeps drawing and shows a busy note with a way to give up (ThreadWaiter).
class Waiter {
public:
    virtual ~Waiter() = default;
    // Runs `work` to its end and returns when it is over; an exception of
    // `work` comes out here. `cancel`, called on the waiting thread, makes
    // the work end at once (it then fails as on a lost connection).
    virtual void wait(const std::function<void()> &work, const std::function<void()> &cancel) = 0;
};

} // namespace brx::store
