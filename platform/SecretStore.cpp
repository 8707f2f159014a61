/*
 * Turns an asynchronous secret-store request into a blocking call by running a local event loop
 * until either the answer or a timeout timer quits it.
 */
#include "platform/SecretStore.h"

#include "platform/Timer.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

namespace brx {

SecretResult waitForSecret(const std::function<void(SecretStore::Done)> &request, TimerFactory &timers, int limitMs)
{
    // Shared with the request: a late answer finds the wait gone and only drops its result.
    struct Wait {
        bool answered = false;
        SecretResult result;
        QEventLoop *loop = nullptr;
    };
    const auto wait = std::make_shared<Wait>();
    request([wait](const SecretResult &result) {
        if (wait->answered)
            return;
        wait->answered = true;
        wait->result = result;
        if (wait->loop)
            wait->loop->quit();
    });
    // A store that answered from inside request() needs no loop or timer.
    if (wait->answered)
        return wait->result;

    QEventLoop loop;
    const std::unique_ptr<Timer> limit = timers.create("SecretWait", limitMs, false);
    limit->onTimeout = [wait, &loop] {
        if (wait->answered)
            return;
        wait->answered = true;
        wait->result = {SecretResult::Failed, QString(),
                        QCoreApplication::translate("SecretStore", "The system's secret store did not answer.")};
        loop.quit();
    };
    limit->setEnabled(true);
    // Set just before exec() and cleared after it, so an answer arriving after the wait has ended
    // never touches the destroyed local loop.
    wait->loop = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    wait->loop = nullptr;
    return wait->result;
}

} // namespace brx
