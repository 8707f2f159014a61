#include "store/DriverPause.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QSqlDriver>

namespace brx::store {

DriverPause::DriverPause(QSqlDriver *driver, std::intptr_t socket) : m_driver(driver), m_socket(socket)
{
    // Filtering the application's events is the one way to reach a
    // notifier that nothing names.
    if (driver && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

DriverPause::~DriverPause()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (!m_driver)
        return;
    // A connection the work found gone has closed its socket, whose number
    // may already belong to something else.
    if (m_driver->isOpen())
        for (const QPointer<QSocketNotifier> &notifier : m_off)
            if (notifier)
                notifier->setEnabled(true);
    if (m_held)
        QMetaObject::invokeMethod(m_driver, "_q_handleNotification", Qt::QueuedConnection);
}

bool DriverPause::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_driver)
        return false;
    if (watched == m_driver && event->type() == QEvent::MetaCall) {
        m_held = true;
        return true;
    }
    if (event->type() == QEvent::SockAct && m_socket >= 0) {
        auto *notifier = qobject_cast<QSocketNotifier *>(watched);
        if (notifier && notifier->socket() == m_socket && notifier->type() == QSocketNotifier::Read) {
            notifier->setEnabled(false);
            m_off.emplace_back(notifier);
            m_held = true;
            return true;
        }
    }
    return false;
}

} // namespace brx::store
