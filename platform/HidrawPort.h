#pragma once

#include "platform/HidBackend.h"
#include "platform/ReportDescriptor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace brx {

// A HID device through its Linux hidraw node, opened by the program itself
// rather than by the HID library, so that the event loop can watch its
// descriptor: the user-interface thread then reads each report when it comes,
// with no reader thread between the device and the program. Reads are never
// blocking with timeout 0; with a timeout they wait for the node first, so the
// port also serves a reader thread. Each read gives one report, as the node
// hands them out; the system's queue of them is the node's.
class HidrawPort final : public HidPort {
public:
    // The node opened for reading and writing; nullptr when it cannot be (gone,
    // or no permission). The layout is the device's, when it could be read.
    static std::unique_ptr<HidrawPort> open(const std::string &node, const std::optional<ReportLayout> &layout);
    // Takes over an open descriptor that keeps each report whole (a hidraw
    // node; in tests, a packet socket).
    HidrawPort(int descriptor, const std::optional<ReportLayout> &layout);
    ~HidrawPort() override;
    HidrawPort(const HidrawPort &) = delete;
    HidrawPort &operator=(const HidrawPort &) = delete;

    int read(std::uint8_t *buf, std::size_t size, int timeoutMs) override;
    int write(const std::uint8_t *report, std::size_t size) override;
    // Watches the descriptor with a socket notifier of the calling thread.
    bool watch(std::function<void()> ready) override;
    int inputReportLength() const override { return m_layout.inputLength; }
    int outputReportLength() const override { return m_layout.outputLength; }
    int lastError() const override { return m_lastError; }

private:
    int fail(int code);

    const int m_fd;
    const ReportLayout m_layout;
    std::atomic<int> m_lastError{0};
    // Watched only, on the watching thread.
    QSocketNotifier *m_notifier = nullptr;
    HidWatchCallback m_ready;
};

} // namespace brx
