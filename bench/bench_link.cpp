// Throughput and CPU cost of the whole USB path: the simulated bench's frames
// read by the HID controller, taken by the bench session (the program's own
// class), decoded, and answered with a keep-alive written back to the bench,
// all driven by the ordinary event loop with real timers (the USB watchdog and
// the keep-alive timer are restarted for every frame, as in the program). A
// plain program rather than a micro-benchmark: the event loop is part of what
// is measured.
//
//   bench_link [SECONDS]      default 5 seconds per phase
//
// Both ways of reading a bench are measured: on the event loop, as the program
// reads the demo bench and a real bench on Linux, and by a reader thread that
// hands each report over, as where the port cannot be watched (Windows). Each
// streams unthrottled (target: at least 20,000 frames per second), then at the
// bench's real rate of 1000 frames per second. CPU time and context switches
// are the process's, all threads together.

#include "device/demo/DemoBackend.h"
#include "device/demo/DemoBench.h"
#include "device/session/BenchSession.h"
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

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace {

using namespace brx;

constexpr double kTargetFramesPerSecond = 20000;

// Context switches of the whole process so far, all threads; -1 where unknown.
long long contextSwitches()
{
#if defined(__unix__)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_nvcsw + usage.ru_nivcsw;
#endif
    return -1;
}

struct Sample {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long long frames = 0;
    long long keepAlives = 0;
    long long switches = -1;
};

class Path {
public:
    // watched: the bench's port is read on the event loop; else by a reader thread.
    explicit Path(bool watched) : m_timers(nullptr), m_backend({}, watched ? &m_timers : nullptr)
    {
        BenchSessionContext ctx;
        ctx.hidBackend = &m_backend; // the session's own HID access layer and real timers
        m_session = std::make_unique<BenchSession>(ctx);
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
        const long long frames0 = m_session->framesDecoded();
        const long long keepAlives0 = keepAlives();
        const long long switches0 = contextSwitches();
        QElapsedTimer wall;
        const std::clock_t cpu0 = std::clock();
        wall.start();
        run(ms);
        Sample s;
        s.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        s.cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        s.frames = m_session->framesDecoded() - frames0;
        s.keepAlives = keepAlives() - keepAlives0;
        if (switches0 >= 0)
            s.switches = contextSwitches() - switches0;
        return s;
    }

    bool claimed() const { return m_session->usbClaimed(); }
    long long frames() const { return m_session->framesDecoded(); }

    void release() { m_session->release(); }

private:
    long long keepAlives()
    {
        long long n = 0;
        m_backend.withBench([&](DemoBench &b) { n = b.keepAliveCount(); });
        return n;
    }

    QtTimerFactory m_timers; // before the backend, whose ports use it
    DemoBackend m_backend;
    std::unique_ptr<BenchSession> m_session;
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
        if (s.switches >= 0)
            std::printf("  context switches   %.2f per frame\n", double(s.switches) / double(s.frames));
    }
}

// Both phases on one way of reading; false when the bench never came.
bool measureWay(const char *title, bool watched, int ms)
{
    Path path(watched);
    path.setTestRate(0);
    // The first enumeration runs with the event loop; then a short warm-up.
    Path::run(500);
    if (!path.claimed() || path.frames() == 0) {
        std::fprintf(stderr, "the simulated bench was not claimed or sent nothing\n");
        return false;
    }
    std::printf("%s\n\n", title);
    const Sample fast = path.measure(ms);
    print("Unthrottled", fast);
    const double fps = double(fast.frames) / fast.wallSeconds;
    std::printf("  target             %.0f frames/s: %s\n\n", kTargetFramesPerSecond,
                fps >= kTargetFramesPerSecond ? "met" : "NOT met");

    path.setTestRate(1000);
    Path::run(500);
    print("Real rate, 1000 frames/s", path.measure(ms));
    std::printf("\n");
    path.release();
    return true;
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
    std::printf("USB path: read, decode, keep-alive write (%.1f s per phase)\n\n", seconds);
    const bool ok = measureWay("On the event loop (the program on Linux, and the demo bench)", true, ms) &&
                    measureWay("By a reader thread handing each report over (where a port cannot be watched)",
                               false, ms);
    return ok ? 0 : 1;
}
