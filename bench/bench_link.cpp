// Throughput and CPU cost of the whole USB path: the simulated bench's frames
// read by the HID controller's reader thread, handed over to the UI thread,
// taken by the USB link, decoded, and answered with a keep-alive written back
// to the bench, all driven by the ordinary event loop with real timers (the
// USB watchdog and the keep-alive timer are restarted for every frame, as in
// the program). A plain program rather than a micro-benchmark: the event loop
// is part of what is measured.
//
//   bench_link [SECONDS]      default 5 seconds per phase
//
// Phase 1 streams unthrottled (target: at least 20,000 frames per second);
// phase 2 streams at the bench's real rate of 1000 frames per second. CPU time
// is the process's, all threads together.

#include "device/CommandOutput.h"
#include "device/DemoBackend.h"
#include "device/DemoBench.h"
#include "device/DeviceState.h"
#include "device/FrameDecoder.h"
#include "device/HidController.h"
#include "device/Keypad.h"
#include "device/UsbLink.h"
#include "platform/QtTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace brx;

constexpr double kTargetFramesPerSecond = 20000;

struct NoIndicators : LinkIndicators {
    void setUsbVisible(bool) override {}
    void setModePanelVisible(bool) override {}
    void setWifiVisible(bool) override {}
};

// The program's answer to each frame.
class ProgramHooks final : public DecoderHooks {
public:
    ProgramHooks(UsbLink &usb, CommandOutput &commands, Keypad &keypad)
        : m_usb(usb), m_commands(commands), m_keypad(keypad)
    {
    }
    bool hasCurrentDevice() const override { return m_usb.currentDevice() != nullptr; }
    void sendKeepAlive() override { m_commands.send(Keypad::kKeepAlive); }
    void linkAlive() override { m_usb.watchdogRestart(); }
    void benchMessage(int) override {}
    void restartKeepAlive() override { m_keypad.keepAliveRestart(); }
    void datagramReceived() override {}

private:
    UsbLink &m_usb;
    CommandOutput &m_commands;
    Keypad &m_keypad;
};

struct Sample {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long long frames = 0;
    long long keepAlives = 0;
};

class Path {
public:
    Path()
        : m_timers(&m_owner)
        , m_controller(m_backend)
        , m_timerUsb(m_timers.create("TimerUsb", 1000, true))
        , m_timerKey(m_timers.create("TimerKey", 700))
        , m_imHere(m_timers.create("ImHere", 200, true))
        , m_usb(m_controller, *m_timerUsb, m_indicators)
        , m_commands(m_usb)
        , m_keypad([this](std::uint8_t code) { m_commands.send(code); }, *m_timerKey, *m_imHere)
        , m_hooks(m_usb, m_commands, m_keypad)
        , m_state(std::make_unique<DeviceState>())
    {
        m_usb.onFrame = [this](const std::uint8_t *frame, std::size_t size) {
            ++m_frames;
            decodeFrame(*m_state, frame, size, m_hooks);
        };
    }

    void setTestRate(int framesPerSecond)
    {
        m_backend.withBench([&](DemoBench &b) { b.setRates(framesPerSecond, DemoBench::kDefaultOtherRate); });
    }

    // Runs the event loop for that long.
    static void run(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

    Sample measure(int ms)
    {
        const long long frames0 = m_frames;
        const long long keepAlives0 = keepAlives();
        QElapsedTimer wall;
        const std::clock_t cpu0 = std::clock();
        wall.start();
        run(ms);
        Sample s;
        s.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        s.cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        s.frames = m_frames - frames0;
        s.keepAlives = keepAlives() - keepAlives0;
        return s;
    }

    bool claimed() const { return m_usb.currentDevice() != nullptr; }
    long long frames() const { return m_frames; }

    void release() { m_usb.release(); }

private:
    long long keepAlives()
    {
        long long n = 0;
        m_backend.withBench([&](DemoBench &b) { n = b.keepAliveCount(); });
        return n;
    }

    QObject m_owner; // of the real timers
    QtTimerFactory m_timers;
    DemoBackend m_backend;
    HidController m_controller;
    std::unique_ptr<Timer> m_timerUsb, m_timerKey, m_imHere;
    NoIndicators m_indicators;
    UsbLink m_usb;
    CommandOutput m_commands;
    Keypad m_keypad;
    ProgramHooks m_hooks;
    std::unique_ptr<DeviceState> m_state;
    long long m_frames = 0;
};

void print(const char *title, const Sample &s)
{
    const double fps = double(s.frames) / s.wallSeconds;
    const double cpuPercent = 100.0 * s.cpuSeconds / s.wallSeconds; // of one core
    std::printf("%s\n", title);
    std::printf("  frames decoded     %lld in %.2f s = %.0f frames/s\n", s.frames, s.wallSeconds, fps);
    std::printf("  keep-alives        %lld reached the bench\n", s.keepAlives);
    std::printf("  CPU                %.2f s = %.1f %% of one core (all threads)\n", s.cpuSeconds, cpuPercent);
    if (s.frames > 0) {
        std::printf("  CPU per frame      %.2f us\n", 1e6 * s.cpuSeconds / double(s.frames));
        std::printf("  per 1000 frames/s  %.2f %% of one core\n", cpuPercent / (fps / 1000.0));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: bench_link [SECONDS]\n");
        return 2;
    }
    const int ms = int(seconds * 1000);

    Path path;
    path.setTestRate(0);
    // The first enumeration runs with the event loop; then a short warm-up.
    Path::run(500);
    if (!path.claimed() || path.frames() == 0) {
        std::fprintf(stderr, "the simulated bench was not claimed or sent nothing\n");
        return 1;
    }

    std::printf("USB path: reader thread, hand-over, decode, keep-alive write (%.1f s per phase)\n\n", seconds);
    const Sample fast = path.measure(ms);
    print("Unthrottled", fast);
    const double fps = double(fast.frames) / fast.wallSeconds;
    std::printf("  target             %.0f frames/s: %s\n\n", kTargetFramesPerSecond,
                fps >= kTargetFramesPerSecond ? "met" : "NOT met");

    path.setTestRate(1000);
    Path::run(500);
    print("Real rate, 1000 frames/s", path.measure(ms));

    path.release();
    return 0;
}
