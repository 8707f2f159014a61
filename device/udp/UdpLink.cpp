#include "device/udp/UdpLink.h"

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
    // Port 0 asks for any free port (tests): the IPv4 listener takes one and
    // the IPv6 listener joins it there. A port that the system gave IPv4 but
    // another program holds on IPv6 is rare; another free port is tried then.
    const int attempts = port == 0 ? 10 : 1;
    bool inUse = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        inUse = false;
        auto bind = [&](const QHostAddress &any, quint16 at, const char *name) -> QUdpSocket * {
            auto *s = new QUdpSocket(this);
            s->setObjectName(QString::fromLatin1(name));
            if (s->bind(any, at, QAbstractSocket::DontShareAddress)) {
                connect(s, &QUdpSocket::readyRead, this, [this, s] { readPending(s); });
                return s;
            }
            // A family the system does not offer is no fault; a port in use is.
            inUse = inUse || s->error() == QAbstractSocket::AddressInUseError;
            delete s;
            return nullptr;
        };
        m_v4 = bind(QHostAddress::AnyIPv4, port, "IdUDPServer1IPv4");
        const quint16 chosen = m_v4 ? m_v4->localPort() : port;
        m_v6 = bind(QHostAddress::AnyIPv6, chosen, "IdUDPServer1IPv6");
        if (!inUse && (m_v4 || m_v6)) {
            m_port = m_v4 ? m_v4->localPort() : m_v6->localPort();
            return {};
        }
        // Half a link would pass for a working one; the whole link is off instead.
        delete m_v4;
        delete m_v6;
        m_v4 = m_v6 = nullptr;
        if (!inUse)
            break;
    }
    m_port = 0;
    if (!inUse)
        return tr("The WiFi status link is off: UDP port %1 is not available.").arg(port);
    return tr("UDP port %1 is held by another program: the WiFi status link is off. "
              "The program works on without it.")
        .arg(port);
}

int UdpLink::listenerCount() const { return (m_v4 ? 1 : 0) + (m_v6 ? 1 : 0); }

void UdpLink::readPending(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams()) {
        // Read whole and cut here: a datagram longer than the read is cut by
        // Linux, but reported as an error by Windows' sockets, and then lost.
        const QNetworkDatagram d = socket->receiveDatagram();
        const QByteArray bytes = d.data().left(kMaxDatagram);
        ++m_received;
        if (m_handler)
            m_handler(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    }
}

} // namespace brx
