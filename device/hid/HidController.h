#pragma once

#include "device/hid/HidAccess.h"
#include "device/hid/HidHandlers.h"
#include "platform/HidBackend.h"

#include <QObject>

#include <memory>
#include <string>
#include <thread>
#include <vector>

class QTimer;

namespace brx {

class HidWatchedInput;

// The HID access layer over a platform backend: watches the device list,
// claims devices and reads their input, on the user-interface thread's event
// loop where the port can be watched there (HidWatchedInput), else on one
// reader thread per claimed device.
//
// Threading: everything public runs on the thread that created the controller
// (the user-interface thread), and every handler is called there. A reader
// thread only reads reports; it posts each one to the UI thread and waits until
// the handler has returned (or a check-in stopped it) before it reads on, so
// the handlers need no locks. Reads and writes of one device never overlap:
// the platform library keeps per-device state that both touch without a lock.
class HidController final : public QObject, public HidAccess {
    Q_OBJECT
public:
    static constexpr int kDefaultPollIntervalMs = 500;
    // One read blocks at most this long, so that a write or a stop waits no longer.
    static constexpr int kReadTimeoutMs = 5;
    // Pause before a failed read is tried again.
    static constexpr int kRetryDelayMs = 200;

    class Device;

    explicit HidController(HidBackend &backend, QObject *parent = nullptr);
    ~HidController() override; // checks in every claimed device

    int deviceCount() const override;
    std::string productName(int index) const override;
    std::string problem() const override { return m_backend.problem(); }
    HidDevice *checkOut(int index) override;
    void checkIn(HidDevice *device) override;

    // The device list is polled; the poll timer is the child "HidDevicePoll".
    void setPollInterval(int ms);
    int pollInterval() const;
    // Enumerates at once and reports a change as the timer would.
    void pollNow();

private:
    void initialEnumeration();
    void assertUiThread() const;

    HidBackend &m_backend;
    QTimer *m_poll;
    std::vector<HidDeviceEntry> m_entries;
    std::vector<std::unique_ptr<Device>> m_claimed;
};

// A device claimed through the controller. Owned by the controller; lives
// until it is checked in.
class HidController::Device final : public HidDevice {
public:
    ~Device() override;
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    void setDataHandler(DataHandler handler) override;
    void setErrorHandler(std::function<void(int code)> handler) override;

    // The platform library has neither setting. What stands in for them: the
    // operating system's own queue of input reports (the kernel's hidraw queue
    // on Linux, the HID class driver's ring on Windows) and a single read that
    // the reader issues again the moment a report has been handed over. The
    // values are kept so that callers can read back what they asked for.
    void setInputBuffers(int count) override;
    void setOverlappedBuffers(int count) override;
    int inputBuffers() const { return m_inputBuffers; }
    int overlappedBuffers() const { return m_overlappedBuffers; }

    int inputReportLength() const override { return m_inputLength; }
    int outputReportLength() const override { return m_outputLength; }

    // With a reader thread, waits for its current read (one read timeout at most).
    bool writeOutputReport(const std::uint8_t *report, std::size_t size) override;

    const std::string &path() const { return m_path; }
    // The input is read on the UI thread's event loop, not on a reader thread.
    bool watched() const { return m_watched != nullptr; }

    // What the reader thread shares with the UI thread and with hand-overs
    // still queued; defined in the source file.
    struct Link;

private:
    friend class HidController;
    Device(HidController &owner, std::string path, std::unique_ptr<HidPort> port);
    // Stops and joins the reader, then closes the port. Idempotent.
    void shutdown();
    void assertUiThread() const;

    HidController &m_owner;
    const std::string m_path;
    std::unique_ptr<HidPort> m_port;
    const std::shared_ptr<HidHandlers> m_handlers;
    std::shared_ptr<HidWatchedInput> m_watched; // or else:
    std::shared_ptr<Link> m_link;
    std::thread m_reader;
    int m_inputLength = 0;
    int m_outputLength = 0;
    int m_inputBuffers = 0;
    int m_overlappedBuffers = 0;
};

} // namespace brx
