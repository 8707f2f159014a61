/*
 * Carries a call-off to the working side: cancel() sets the flag and cuts the followed socket, and
 * check() throws Cancelled.
 */
#include "store/StopSignal.h"

namespace brx::store {

Cancelled::Cancelled() : StoreError(QCoreApplication::translate("Backup", "Cancelled.")) {}

void StopSignal::cancel()
{
    m_cancelled.store(true);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_socket.cut();
}

void StopSignal::check() const
{
    if (cancelled())
        throw Cancelled();
}

void StopSignal::follow(std::intptr_t socket)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_socket = platform::SocketHold(socket);
    // A socket followed after the call-off is cut at once.
    if (cancelled())
        m_socket.cut();
}

} // namespace brx::store
