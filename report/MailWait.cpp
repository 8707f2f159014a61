#include "report/MailWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>

namespace brx {

void sendWhileWaiting(MailTransport &transport, const MailAccount &account, const MailMessage &message,
                      QWidget *parent)
{
    const QString server = account.server();
    QProgressDialog box(parent);
    box.setObjectName(QStringLiteral("MailProgress"));
    box.setWindowTitle(QCoreApplication::translate("Mail", "Sending mail"));
    box.setLabelText(QCoreApplication::translate("Mail", "Sending the mail through %1…").arg(server));
    box.setCancelButtonText(QCoreApplication::translate("Mail", "Cancel"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    box.setRange(0, 0); // a moving bar until the size of the message is known

    MailSendControl control;
    QEventLoop loop;
    std::exception_ptr failure;
    const QPointer<QProgressDialog> shown(&box);
    // libcurl reports many times a second: the box hears only a new percent.
    std::atomic<int> shownPercent{-1};
    control.progress = [&shownPercent, shown](qint64 sent, qint64 total) {
        if (total <= 0)
            return;
        const int percent = int(sent * 100 / total);
        if (shownPercent.exchange(percent) == percent)
            return;
        QMetaObject::invokeMethod(
            shown.data(),
            [shown, percent] {
                if (shown) {
                    shown->setRange(0, 100);
                    shown->setValue(percent);
                }
            },
            Qt::QueuedConnection);
    };
    const auto cancel = [&] {
        control.cancelled = true;
        box.setLabelText(QCoreApplication::translate("Mail", "Cancelling…"));
    };
    // The cancel button and closing the box; Esc rejects it.
    QObject::connect(&box, &QProgressDialog::canceled, &box, cancel);
    QObject::connect(&box, &QDialog::rejected, &box, cancel);

    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            transport.send(account, message, control);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    worker->setObjectName(QStringLiteral("MailSender"));
    box.show();
    worker->start();
    loop.exec();
    worker->wait();
    // The box goes before the outcome is shown, so no message sits under it.
    box.hide();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brx
