#include "platform/SocketHold.h"

#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace brx::platform {

#ifdef _WIN32

// A socket handle is held as it is (the platform has no plain duplicate
// within one process): it is cut only while a call of its owner is still
// waiting on it, so the owner has not closed it.
SocketHold::SocketHold(std::intptr_t socket) : m_socket(socket) {}

void SocketHold::cut() const
{
    if (holds())
        ::shutdown(static_cast<SOCKET>(m_socket), SD_BOTH);
}

void SocketHold::release() { m_socket = kNone; }

#else

SocketHold::SocketHold(std::intptr_t socket)
{
    // Not inherited by programs started later.
    if (socket >= 0)
        m_socket = ::fcntl(int(socket), F_DUPFD_CLOEXEC, 0);
}

void SocketHold::cut() const
{
    // Both descriptors name one connection: shutting it down wakes whoever
    // waits on either.
    if (holds())
        ::shutdown(int(m_socket), SHUT_RDWR);
}

void SocketHold::release()
{
    if (holds())
        ::close(int(m_socket));
    m_socket = kNone;
}

#endif

SocketHold::~SocketHold() { release(); }

SocketHold::SocketHold(SocketHold &&other) noexcept : m_socket(std::exchange(other.m_socket, kNone)) {}

SocketHold &SocketHold::operator=(SocketHold &&other) noexcept
{
    if (this != &other) {
        release();
        m_socket = std::exchange(other.m_socket, kNone);
    }
    return *this;
}

} // namespace brx::platform
