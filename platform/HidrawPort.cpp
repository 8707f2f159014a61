/*
 * Wraps an already-open nonblocking descriptor as a HID port. open() creates that descriptor and
 * the constructor makes sure O_NONBLOCK is set. read() optionally polls for the timeout and then
 * reads one report; through readWithReportId it puts a zero report-ID byte in front when the
 * device does not number its reports. write() retries when a signal interrupts it, and watch()
 * drives a QSocketNotifier that calls the stored callback whenever the descriptor becomes
 * readable. Failures store their errno in m_lastError through fail() and return -1.
 */
#include "platform/HidrawPort.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace brx {

std::unique_ptr<HidrawPort> HidrawPort::open(const std::string &node, const std::optional<ReportLayout> &layout)
{
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<HidrawPort>(fd, layout);
}

HidrawPort::HidrawPort(int descriptor, const std::optional<ReportLayout> &layout)
    : m_fd(descriptor), m_layout(layoutOrFallback(layout))
{
    // Reads must never block: the event loop's thread makes them.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK))
        ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
}

HidrawPort::~HidrawPort()
{
    // Also from inside the notifier's own signal: the event loop copes with a
    // notifier that goes while it is being served.
    delete m_notifier;
    ::close(m_fd);
}

int HidrawPort::fail(int code)
{
    // A zero code, as from a call that failed without setting errno, is stored as EIO, so a
    // recorded failure never reads as 0.
    m_lastError = code != 0 ? code : EIO;
    return -1;
}

int HidrawPort::read(std::uint8_t *buf, std::size_t size, int timeoutMs)
{
    return readWithReportId(m_layout.numbered, buf, size, [&](std::uint8_t *into, std::size_t room) {
        if (timeoutMs != 0) {
            pollfd node{m_fd, POLLIN, 0};
            // A negative timeout waits without limit and a positive one waits that many ms; an
            // interrupted poll or an expired wait both return 0, meaning nothing read, rather than
            // an error.
            const int r = ::poll(&node, 1, timeoutMs < 0 ? -1 : timeoutMs);
            if (r < 0)
                return errno == EINTR ? 0 : fail(errno);
            if (r == 0)
                return 0;
        }
        const ssize_t n = ::read(m_fd, into, room);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : fail(errno);
        if (n == 0) // the end of the stream: the device went
            return fail(ENODEV);
        return int(n);
    });
}

int HidrawPort::write(const std::uint8_t *report, std::size_t size)
{
    // Only EINTR is retried; a short write returns its count, and EAGAIN on the nonblocking
    // descriptor goes to fail().
    for (;;) {
        const ssize_t n = ::write(m_fd, report, size);
        if (n >= 0)
            return int(n);
        if (errno != EINTR)
            return fail(errno);
    }
}

bool HidrawPort::watch(std::function<void()> ready)
{
    m_ready.set(std::move(ready));
    // When the callback is not active, the notifier is only disabled, not deleted, so a later
    // watch() re-enables the same one.
    if (!m_ready.active()) {
        if (m_notifier)
            m_notifier->setEnabled(false);
        return true;
    }
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        // The notifier is the connection's context, so the connection ends when the destructor
        // deletes it.
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { m_ready(); });
    }
    m_notifier->setEnabled(true);
    return true;
}

} // namespace brx
