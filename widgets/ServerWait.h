#pragma once

#include "store/ThreadWaiter.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>


namespace brx {

// How the program waits for the store's server: the waiting work runs beside
// the window's thread (store::ThreadWaiter), the windows keep drawing, and a
// wait that lasts shows a modal box over the active window that names the
// server and offers «Cancel», which gives the wait up at once.
class ServerWait : public store::ThreadWaiter {
public:
    // `server`: what the box names (the store's shown name), asked when the
    // box is shown.
    explicit ServerWait(std::function<QString()> server);
    ~ServerWait() override;
    ServerWait(const ServerWait &) = delete;
    ServerWait &operator=(const ServerWait &) = delete;

    // The box while it is shown (for tests), else null.
    QProgressDialog *box() const { return m_box; }

protected:
    void longWait() override;
    void waitOver() override;

private:
    std::function<QString()> m_server;
    QPointer<QProgressDialog> m_box;
};

} // namespace brx
