/*
 * Receives UDP datagrams on one port, over both IPv4 and IPv6, and hands the bytes of each one to
 * the handler given at construction. listen() tries both address families in turn. Each socket
 * that binds has its readyRead connected to readPending, which drains every waiting datagram and
 * counts it. An empty returned string means success. Otherwise both sockets are dropped and the
 * string is a message for the user.
 */
#include "device/UdpLink.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace brx {

UdpLink::UdpLink(std::function<void(const std::uint8_t *, std::size_t)> handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
}

UdpLink::~UdpLink() = default;

QString UdpLink::listen(quint16 port)
{
    // Shared by both bind attempts, so a port in use on either family fails the whole link.
    bool inUse = false;
    auto bind = [&](const QHostAddress &any, const char *name) -> QUdpSocket * {
        auto *s = new QUdpSocket(this);
        s->setObjectName(QString::fromLatin1(name));
        // DontShareAddress makes a port held by another program fail with AddressInUseError
        // instead of being shared.
        if (s->bind(any, port, QAbstractSocket::DontShareAddress)) {
            connect(s, &QUdpSocket::readyRead, this, [this, s] { readPending(s); });
            return s;
        }
        // A family the system does not offer is no fault; a port in use is.
        inUse = inUse || s->error() == QAbstractSocket::AddressInUseError;
        delete s;
        return nullptr;
    };
    m_v4 = bind(QHostAddress::AnyIPv4, "IdUDPServer1IPv4");
    m_v6 = bind(QHostAddress::AnyIPv6, "IdUDPServer1IPv6");
    // For example, when IPv6 is unavailable and IPv4 binds, this returns success with one
    // listener.
    if (!inUse && (m_v4 || m_v6))
        return {};
    // Half a link would pass for a working one; the whole link is off instead.
    delete m_v4;
    delete m_v6;
    m_v4 = m_v6 = nullptr;
    if (!inUse)
        return QStringLiteral("Приём состояния стенда по WiFi отключён: порт UDP %1 недоступен.").arg(port);
    return QStringLiteral("Порт UDP %1 занят другой программой: приём состояния стенда по WiFi отключён. "
                          "Программа работает дальше без него.")
        .arg(port);
}

// 0, 1 or 2, one for each family that bound.
int UdpLink::listenerCount() const { return (m_v4 ? 1 : 0) + (m_v6 ? 1 : 0); }

void UdpLink::readPending(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams()) {
        // Reads at most kMaxDatagram bytes of each datagram.
        const QNetworkDatagram d = socket->receiveDatagram(kMaxDatagram);
        const QByteArray bytes = d.data();
        ++m_received;
        if (m_handler)
            m_handler(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    }
}

} // namespace brx
