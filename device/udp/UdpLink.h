#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class QUdpSocket;

namespace brx {

// Receives the bench's status datagrams on a UDP port, one listener per address
// family the system offers, and hands each datagram (cut to 8192 bytes) to the
// handler on the user-interface thread. Receive only: nothing is ever sent.
class UdpLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxDatagram = 8192;

    explicit UdpLink(std::function<void(const std::uint8_t *, std::size_t)> handler, QObject *parent = nullptr);
    ~UdpLink() override;

    // Binds the port on IPv4 and, where available, IPv6 (0: any free port). Returns an empty text
    // when listening, otherwise why the link is off (the port is taken).
    QString listen(quint16 port);

    int listenerCount() const;
    // The port listened on; 0 while the link is off.
    quint16 port() const { return m_port; }
    // Datagrams handed to the handler so far.
    long long received() const { return m_received; }

private:
    void readPending(QUdpSocket *socket);

    std::function<void(const std::uint8_t *, std::size_t)> m_handler;
    QUdpSocket *m_v4 = nullptr;
    QUdpSocket *m_v6 = nullptr;
    long long m_received = 0;
    quint16 m_port = 0;
};

} // namespace brx
