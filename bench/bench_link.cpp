// Throughput and CPU cost of the whole USB path: the simulated bench's frames
// read by the HID controller's reader thread, handed over to the UI thread,
// taken by the bench session (the program's own class), decoded, and answered
// with a keep-alive written back to the bench, all driven by the ordinary
// event loop with real timers (the USB watchdog and the keep-alive timer are
// restarted for every frame, as in the program). A plain program rather than a micro-benchmark: the event loop
// is part of what is measured.
//
//   bench_link [SECONDS]      default 5 seconds per phase
//
// Phase 1 streams unthrottled (target: at least 20,000 frames per second);
// phase 2 streams at the bench's real rate of 1000 frames per second. CPU time
// is the process's, all threads together.

#include "device/demo/DemoBackend.h"
#include "device/demo/DemoBench.h"
#include "device/session/BenchSession.h"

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

struct Sample {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long long frames = 0;
    long long keepAlives = 0;
};

class Path {
public:
    Path()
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
        QElapsedTimer wall;
        const std::clock_t cpu0 = std::clock();
        wall.start();
        run(ms);
        Sample s;
        s.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        s.cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        s.frames = m_session->framesDecoded() - frames0;
        s.keepAlives = keepAlives() - keepAlives0;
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
