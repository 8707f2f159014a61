#include "widgets/ServerWait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

namespace brx {

ServerWait::ServerWait(std::function<QString()> server) : m_server(std::move(server)) {}

ServerWait::~ServerWait() { delete m_box; }

void ServerWait::longWait()
{
    delete m_box;
    auto *box = new QProgressDialog(QApplication::activeWindow());
    m_box = box;
    box->setObjectName(QStringLiteral("ServerWait"));
    box->setWindowTitle(QCoreApplication::translate("ServerWait", "Waiting for the server"));
    box->setLabelText(
        QCoreApplication::translate("ServerWait", "Waiting for the answer of the store's server %1…").arg(m_server()));
    box->setCancelButtonText(QCoreApplication::translate("ServerWait", "Cancel"));
    // The only window that takes input while the wait lasts.
    box->setWindowModality(Qt::ApplicationModal);
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->setMinimumDuration(0);
    box->setRange(0, 0); // no end can be foreseen
    const auto giveUp = [this, box] {
        box->setLabelText(QCoreApplication::translate("ServerWait", "Cancelling…"));
        cancel();
    };
    // The cancel button and closing the box; Esc rejects it.
    QObject::connect(box, &QProgressDialog::canceled, box, giveUp);
    QObject::connect(box, &QDialog::rejected, box, giveUp);
    box->show();
}

void ServerWait::waitOver()
{
    // The box goes before the outcome is shown, so no message sits under it.
    if (m_box)
        m_box->hide();
    delete m_box;
}

} // namespace brx
