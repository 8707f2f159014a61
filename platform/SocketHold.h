#pragma once

#include <cstdint>

namespace brx::platform {

// A hold on a connected socket that some other code reads and writes (a
// database client library), so that another thread can cut the connection
// when its peer stops answering: a call blocked on the socket in any thread
// then returns at once, as if the peer had closed the connection.
//
// Where the platform can, the hold is a duplicate of the socket, so the cut
// reaches that connection even when its owner has closed its own descriptor
// in the meantime and the number was given to something else.
class SocketHold {
public:
    SocketHold() = default;
    // Holds `socket` (a native socket descriptor; -1: none).
    explicit SocketHold(std::intptr_t socket);
    ~SocketHold();
    SocketHold(SocketHold &&other) noexcept;
    SocketHold &operator=(SocketHold &&other) noexcept;
    SocketHold(const SocketHold &) = delete;
    SocketHold &operator=(const SocketHold &) = delete;

    bool holds() const { return m_socket != kNone; }
    // Shuts the connection down both ways. Safe from any thread while the hold lives.
    void cut() const;

private:
    static constexpr std::intptr_t kNone = -1;
    void release();
    std::intptr_t m_socket = kNone;
};

} // namespace brx::platform
