/*
 * Adapts QtKeychain's asynchronous jobs to SecretStore. get, set and remove each create a read,
 * write or delete job for the store's service. run() sets the job's key, starts it and turns its
 * finished signal into a SecretResult passed to done. The jobs delete themselves after answering,
 * so the store keeps no state beyond its service name.
 */
#include "platform/KeychainSecretStore.h"

#include "platform/SystemSecretStore.h"

#include <qt6keychain/keychain.h>

namespace brx {
namespace {

// Each job deletes itself once it has answered.
void run(QKeychain::Job *job, const QString &key, SecretStore::Done done, bool missingIsOk)
{
    job->setAutoDelete(true);
    job->setKey(key);
    // The connection has the job as its context and owns the moved-in callback, so done lives
    // exactly as long as the job needs it.
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done), missingIsOk](QKeychain::Job *j) {
        SecretResult result;
        switch (j->error()) {
        case QKeychain::NoError:
            result.status = SecretResult::Ok;
            // Only a read job carries text; write and delete jobs succeed with an empty secret.
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
                result.secret = read->textData();
            break;
        case QKeychain::EntryNotFound:
            // Only remove passes true here, so deleting a key that holds nothing counts as Ok.
            result.status = missingIsOk ? SecretResult::Ok : SecretResult::NotFound;
            break;
        default:
            result.status = SecretResult::Failed;
            result.error = j->errorString();
            break;
        }
        done(result);
    });
    job->start();
}

} // namespace

std::unique_ptr<SecretStore> makeSystemSecretStore(const QString &service)
{
    return std::make_unique<KeychainSecretStore>(service);
}

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

void KeychainSecretStore::get(const QString &key, Done done)
{
    run(new QKeychain::ReadPasswordJob(m_service), key, std::move(done), false);
}

void KeychainSecretStore::set(const QString &key, const QString &secret, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setTextData(secret);
    run(job, key, std::move(done), false);
}

void KeychainSecretStore::remove(const QString &key, Done done)
{
    run(new QKeychain::DeletePasswordJob(m_service), key, std::move(done), true);
}

} // namespace brx
