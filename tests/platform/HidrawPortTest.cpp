// The hidraw port over a packet socket pair: the socket keeps each report
// whole as a hidraw node does, and its other end plays the device.

#include "platform/HidrawPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// open() builds a socket pair, gives one end to the port and keeps the other as the device; the
// destructor drops the port before closing the device end, and device = -1 marks an end already
// closed.
class HidrawPortTest : public ::testing::Test {
protected:
    int device = -1; // the device's end
    std::unique_ptr<HidrawPort> port;

    void open(const std::optional<ReportLayout> &layout = std::nullopt)
    {
        int ends[2];
        // SOCK_SEQPACKET keeps message boundaries, so each write from either end arrives as
        // exactly one report.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
        device = ends[1];
        port = std::make_unique<HidrawPort>(ends[0], layout);
    }
    ~HidrawPortTest() override
    {
        port.reset();
        if (device >= 0)
            ::close(device);
    }

    // One report from the device end; a short write fails the test.
    void send(const Bytes &report) { ASSERT_EQ(::write(device, report.data(), report.size()), ssize_t(report.size())); }
    Bytes received()
    {
        // Blocks until the port has written a packet; anything longer than 128 bytes would be cut
        // short.
        Bytes buf(128);
        const ssize_t n = ::read(device, buf.data(), buf.size());
        buf.resize(n > 0 ? std::size_t(n) : 0);
        return buf;
    }
    // One read without waiting: the report, or {} for nothing; -1 in error for a failure.
    Bytes readNow(int *result = nullptr)
    {
        // The 0xEE fill makes bytes the port did not write stand out; timeout 0 means the read
        // must not wait.
        Bytes buf(128, 0xEE);
        const int n = port->read(buf.data(), buf.size(), 0);
        if (result)
            *result = n;
        buf.resize(n > 0 ? std::size_t(n) : 0);
        return buf;
    }
};

TEST_F(HidrawPortTest, ReportsComeWithTheirIdAndReportsGoOutAsTheyAre)
{
    struct Case {
        const char *name;
        std::optional<ReportLayout> layout;
        Bytes sent, read;
        int inputLength, outputLength;
    };
    // Without a layout, and for unnumbered ones, the port puts a 0 report ID in front, so {1, 2,
    // 3} reads as {0, 1, 2, 3}; numbered reports already start with their ID and come back as
    // sent.
    const Case cases[] = {
        {"unknown descriptor: unnumbered, 65 bytes", std::nullopt, {1, 2, 3}, {0, 1, 2, 3}, 65, 65},
        {"unnumbered", ReportLayout{17, 33, false}, {9, 8}, {0, 9, 8}, 17, 33},
        {"numbered", ReportLayout{17, 33, true}, {7, 1, 2}, {7, 1, 2}, 17, 33},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.layout);
        EXPECT_EQ(port->inputReportLength(), c.inputLength);
        EXPECT_EQ(port->outputReportLength(), c.outputLength);
        EXPECT_EQ(readNow(), Bytes{}) << "nothing waiting: no wait either";
        send(c.sent);
        // A second report sharing the first byte, so the next read has to stop at the first
        // report's end.
        send({c.sent[0], 0x42});
        EXPECT_EQ(readNow(), c.read);
        EXPECT_EQ(readNow().back(), 0x42) << "one report a read";

        // Output goes out exactly as given, with no ID added or removed, as the byte-for-byte
        // check on the device end shows.
        const Bytes command = {0, 0x05, 240, 0x55, 0, 0};
        EXPECT_EQ(port->write(command.data(), command.size()), int(command.size()));
        EXPECT_EQ(received(), command);
        // Each case starts from a new pair; device = -1 keeps the destructor from closing the end
        // a second time.
        port.reset();
        ::close(device);
        device = -1;
    }
}

TEST_F(HidrawPortTest, AReadWithATimeoutWaitsForTheNodeOnly)
{
    open();
    Bytes buf(65);
    QElapsedTimer clock;
    clock.start();
    // Nothing waits, so the read returns 0 after the 30 ms; the lower bound of 25 leaves room for
    // timer slack.
    EXPECT_EQ(port->read(buf.data(), buf.size(), 30), 0);
    EXPECT_GE(clock.elapsed(), 25);
    send({5});
    // The one-byte report comes back as two bytes, the 0 ID and then 5.
    EXPECT_EQ(port->read(buf.data(), buf.size(), 10000), 2);
    EXPECT_EQ(buf[1], 5);
}

TEST_F(HidrawPortTest, WatchedPortIsReadyFromTheEventLoopWhileReportsWait)
{
    open();
    std::vector<Bytes> got;
    int wakeUps = 0;
    // Two reports sent before one processEvents give a single wake-up, in which drain reads until
    // nothing is left.
    auto drain = [&] {
        ++wakeUps;
        for (Bytes r = readNow(); !r.empty(); r = readNow())
            got.push_back(r);
    };
    ASSERT_TRUE(port->watch(drain));
    QCoreApplication::processEvents();
    EXPECT_EQ(wakeUps, 0) << "nothing waiting";

    send({1});
    send({2});
    QCoreApplication::processEvents();
    EXPECT_EQ(wakeUps, 1);
    EXPECT_EQ(got, (std::vector<Bytes>{{0, 1}, {0, 2}}));

    // An empty function stops the watching; report 3 stays in the socket and is drained once drain
    // is watched again.
    ASSERT_TRUE(port->watch({}));
    send({3});
    QCoreApplication::processEvents();
    EXPECT_EQ(wakeUps, 1) << "not watched";
    ASSERT_TRUE(port->watch(drain));
    QCoreApplication::processEvents();
    EXPECT_EQ(got.back(), (Bytes{0, 3})) << "what waited meanwhile";
}

TEST_F(HidrawPortTest, DeviceGoneIsAReadErrorAndThePortMayGoInsideItsOwnWakeUp)
{
    open();
    int result = 0, error = 0, wakeUps = 0;
    // The callback destroys the port from inside its own wake-up; the second processEvents checks
    // that no further wake-up follows.
    ASSERT_TRUE(port->watch([&] {
        ++wakeUps;
        readNow(&result);
        error = port->lastError();
        port.reset();
    }));
    ::close(device);
    device = -1;
    QCoreApplication::processEvents();
    EXPECT_EQ(wakeUps, 1);
    EXPECT_EQ(result, -1);
    EXPECT_NE(error, 0);
    EXPECT_EQ(port, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(wakeUps, 1);

    // A node that does not exist gives no port at all.
    EXPECT_EQ(HidrawPort::open("/nonexistent/hidraw0", std::nullopt), nullptr);
}

} // namespace
} // namespace brx
