#pragma once

#include "device/hid/HidHandlers.h"
#include "platform/HidBackend.h"

#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace brx {

// The input of a claimed device whose port the user-interface thread's event
// loop watches (HidPort::watch): no reader thread and no hand-over. When the
// port has something waiting, the reports are read right there, each handed
// to the data handler as it is read, in order; so a report costs the UI thread
// one wake-up at most, and reports that arrived together cost one between them.
//
// The reader contract holds as with a reader thread: the next report is read
// only once the handler of the last one has returned (a handler that runs a
// nested event loop pauses the watching until it returns), a failed read goes
// to the error handler and is tried again 200 ms later, and nothing reaches a
// handler after stop().
class HidWatchedInput : public std::enable_shared_from_this<HidWatchedInput> {
public:
    // At most this many reports are read per wake-up before the event loop gets
    // its turn again: the size of the system's input queue for the bench.
    static constexpr int kMaxReportsPerWake = 64;

    // Watches the port; nullptr when the port cannot be watched. The port
    // must outlive the input or its stop().
    static std::shared_ptr<HidWatchedInput> start(HidPort &port, std::shared_ptr<HidHandlers> handlers,
                                                  std::size_t bufferSize, int retryDelayMs);
    HidWatchedInput(HidPort &port, std::shared_ptr<HidHandlers> handlers, std::size_t bufferSize,
                    int retryDelayMs);
    ~HidWatchedInput();
    HidWatchedInput(const HidWatchedInput &) = delete;
    HidWatchedInput &operator=(const HidWatchedInput &) = delete;

    // Stops watching for good and lets go of the port; also from inside a handler.
    void stop();

private:
    bool watch();
    void service();

    HidPort *m_port;
    const std::shared_ptr<HidHandlers> m_handlers;
    std::vector<std::uint8_t> m_buffer;
    QTimer m_retry;
    bool m_servicing = false; // a handler of ours is running
    bool m_resume = false;    // the watching was paused by a nested event loop
};

} // namespace brx
