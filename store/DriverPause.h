#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class QSqlDriver;
class QSocketNotifier;

namespace brx::store {

// While another thread works on the connection, the driver must not read
// from it on this one. Its socket notifier (which the driver may keep
// without a parent, so it is known only by its socket) is switched off when
// it fires, and the look for notices that the driver asks for after each
// statement (a queued call) is held back; both are given back when the
// pause ends, the look asked for again.
class DriverPause : public QObject {
public:
    // `socket`: the connection's (-1: none).
    DriverPause(QSqlDriver *driver, std::intptr_t socket);
    ~DriverPause() override;
    DriverPause(const DriverPause &) = delete;
    DriverPause &operator=(const DriverPause &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QSqlDriver> m_driver;
    std::intptr_t m_socket;
    std::vector<QPointer<QSocketNotifier>> m_off;
    bool m_held = false;
};

} // namespace brx::store
