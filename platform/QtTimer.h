#pragma once

#include "platform/Timer.h"

class QObject;
class QTimer;

namespace brx {

// Real timers: each is a QTimer child of `owner`, carrying the component name as
// its objectName so that tests and tools can find it (TimerUsb, ImHere, ...).
class QtTimerFactory : public TimerFactory {
public:
    explicit QtTimerFactory(QObject *owner) : m_owner(owner) {}
    std::unique_ptr<Timer> create(const std::string &name, int intervalMs,
                                  bool enabled = false) override;

private:
    QObject *m_owner;
};

} // namespace brx
