#pragma once

#include "platform/SecretStore.h"

#include <QMap>
#include <QStringList>
#include <QTimer>

namespace brx::test {

// A secret store in memory that answers on the event loop, as the system's
// does; it can fail every request, or never answer.
struct FakeSecretStore : SecretStore {
    QMap<QString, QString> kept;
    QString failure;     // not empty: every request fails with this reason
    bool silent = false; // no request is ever answered
    QStringList requests;

    void get(const QString &key, Done done) override
    {
        requests << QStringLiteral("get ") + key;
        if (!failure.isEmpty())
            return answer(std::move(done), {SecretResult::Failed, {}, failure});
        if (!kept.contains(key))
            return answer(std::move(done), {SecretResult::NotFound, {}, {}});
        answer(std::move(done), {SecretResult::Ok, kept.value(key), {}});
    }
    void set(const QString &key, const QString &secret, Done done) override
    {
        requests << QStringLiteral("set ") + key;
        if (!failure.isEmpty())
            return answer(std::move(done), {SecretResult::Failed, {}, failure});
        kept[key] = secret;
        answer(std::move(done), {SecretResult::Ok, {}, {}});
    }
    void remove(const QString &key, Done done) override
    {
        requests << QStringLiteral("remove ") + key;
        if (!failure.isEmpty())
            return answer(std::move(done), {SecretResult::Failed, {}, failure});
        kept.remove(key);
        answer(std::move(done), {SecretResult::Ok, {}, {}});
    }

private:
    void answer(Done done, SecretResult result)
    {
        if (silent)
            return;
        QTimer::singleShot(0, [done = std::move(done), result] { done(result); });
    }
};

} // namespace brx::test
