/*
 * Checks the credential store against the real Windows store. A secret written under a key reads
 * back unchanged, and a second write replaces the first. A missing or removed key reads as
 * NotFound, and a store under another service name does not see the first store's keys. The
 * fixture gives each test a fresh service name and a store bound to it. Its set, get and remove
 * helpers turn the callback interface into a plain return value, and keys written through set()
 * are listed so TearDown can delete them.
 */
#include "platform/WindowsCredentialStore.h"

#include <QStringList>
#include <QUuid>

#include <optional>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Each test keeps its secrets under a service name of its own, removed after.
class WindowsCredentialStoreTest : public ::testing::Test {
protected:
    // Id128 is the UUID as 32 hex digits without braces or dashes, so each test's entries sit
    // under a name no other run shares.
    QString service = QStringLiteral("BrX-Terminal-test-") + QUuid::createUuid().toString(QUuid::Id128);
    WindowsCredentialStore store{service};
    // Every key written through set(), duplicates included, for TearDown to remove.
    QStringList used;

    void TearDown() override
    {
        // Results are ignored: the cleanup runs whatever the test did, and removing a key that is
        // already gone answers Ok anyway.
        for (const QString &key : used)
            store.remove(key, [](const SecretResult &) {});
    }

    // The store answers at once: the answer is there when the call returns.
    SecretResult get(WindowsCredentialStore &s, const QString &key)
    {
        std::optional<SecretResult> answer;
        s.get(key, [&](const SecretResult &r) { answer = r; });
        // If the callback never ran, this records the failure and value_or hands back a default
        // result, so the caller's checks fail by comparison instead of value() throwing.
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(SecretResult{});
    }
    SecretResult set(const QString &key, const QString &secret)
    {
        // Listed before the write, so even a key whose write failed is removed in TearDown.
        used << key;
        std::optional<SecretResult> answer;
        store.set(key, secret, [&](const SecretResult &r) { answer = r; });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(SecretResult{});
    }
    SecretResult remove(const QString &key)
    {
        std::optional<SecretResult> answer;
        store.remove(key, [&](const SecretResult &r) { answer = r; });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(SecretResult{});
    }
};

} // namespace

TEST_F(WindowsCredentialStoreTest, ASecretIsReadBackAsItWasWritten)
{
    // The empty case must come back as an Ok empty string, not as NotFound.
    const struct {
        const char *what;
        QString secret;
    } cases[] = {
        {"plain", QStringLiteral("s3cret!")},
        {"Cyrillic and spaces", QStringLiteral("пароль от почты 2")},
        {"long", QString(300, QLatin1Char('x'))},
        {"empty", QString()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Keys mail-1 to mail-4: each case writes a fresh key, so a value left by an earlier case
        // cannot satisfy the check.
        const QString key = QStringLiteral("mail-%1").arg(++n);
        ASSERT_EQ(set(key, c.secret).status, SecretResult::Ok);
        const SecretResult r = get(store, key);
        EXPECT_EQ(r.status, SecretResult::Ok) << r.error.toStdString();
        EXPECT_EQ(r.secret, c.secret);
    }
}

TEST_F(WindowsCredentialStoreTest, ASecondWriteReplacesTheFirst)
{
    ASSERT_EQ(set(QStringLiteral("mail"), QStringLiteral("old")).status, SecretResult::Ok);
    ASSERT_EQ(set(QStringLiteral("mail"), QStringLiteral("new")).status, SecretResult::Ok);
    EXPECT_EQ(get(store, QStringLiteral("mail")).secret, QStringLiteral("new"));
}

TEST_F(WindowsCredentialStoreTest, AMissingOrRemovedKeyIsNotFoundAndItsRemovalNoFailure)
{
    EXPECT_EQ(get(store, QStringLiteral("never")).status, SecretResult::NotFound);
    // Removing what was never there counts as success, not as a failure.
    EXPECT_EQ(remove(QStringLiteral("never")).status, SecretResult::Ok);

    ASSERT_EQ(set(QStringLiteral("mail"), QStringLiteral("s")).status, SecretResult::Ok);
    EXPECT_EQ(remove(QStringLiteral("mail")).status, SecretResult::Ok);
    EXPECT_EQ(get(store, QStringLiteral("mail")).status, SecretResult::NotFound);
}

TEST_F(WindowsCredentialStoreTest, AnotherServiceDoesNotSeeTheSecret)
{
    ASSERT_EQ(set(QStringLiteral("mail"), QStringLiteral("s")).status, SecretResult::Ok);
    // Same key, under a name that only extends this store's name: a store whose name merely starts
    // with the other's must not find the key.
    WindowsCredentialStore other(service + QStringLiteral("-other"));
    EXPECT_EQ(get(other, QStringLiteral("mail")).status, SecretResult::NotFound);
}
