// What the user is told when the store file cannot be worked with: each text
// names the file and tells a store in use, a damaged one, one that cannot be
// written and one without its settings row apart.

#include "StoreTestSupport.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <memory>

using namespace brx::store;
using namespace brx::store::test;

namespace {

const QString NrAvto = clients::NrAvto;

// How long the session waits for another program's lock in these tests.
constexpr int kShortLockWaitMs = 50;

// Another program with the store open, holding the locks its statements took
// until it goes away.
class OtherProgram {
public:
    OtherProgram(const QString &file, const QStringList &statements)
        : m_name(QStringLiteral("other_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    ~OtherProgram()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

private:
    QString m_name;
};

bool mentions(const QString &text, const QString &piece) { return text.contains(piece, Qt::CaseInsensitive); }

class StoreProblems : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath(QStringLiteral("Base"));
        file = Database::fileIn(folder);
        shownFile = QDir::toNativeSeparators(file);
        Database::create(folder);
        db.setLockWaitMs(kShortLockWaitMs);
    }

    void TearDown() override
    {
        // The temporary folder must be removable again.
        for (const QString &path : immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Takes the right to write away: the permissions, and where they do not
    // bind (root, as in a CI container) the file system's immutable mark.
    // False when neither takes effect here; `writes` tells.
    bool forbidWriting(const QString &path, QFileDevice::Permissions readOnly, const std::function<bool()> &writes)
    {
        if (!QFile::setPermissions(path, readOnly))
            return false;
        if (!writes())
            return true;
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            return false;
        immutable << path;
        return !writes();
    }

    QStringList immutable;

    // The text of the refusal to open the store; the session stays closed.
    QString openRefusal()
    {
        const QString text = errorOf([&] { db.open(folder); });
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(text.contains(shownFile)) << text.toStdString();
        return text;
    }

    QTemporaryDir tmp;
    QString folder, file, shownFile;
    Database db{QStringLiteral("BrX_Problems")};
};

} // namespace

TEST_F(StoreProblems, AMissingStoreNamesItsFileAndTheCommandThatMakesOne)
{
    struct Case {
        const char *name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"no file", [&] { ASSERT_TRUE(QFile::remove(file)); }},
        {"no folder", [&] { ASSERT_TRUE(QDir(folder).removeRecursively()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QString text = openRefusal();
        EXPECT_TRUE(text.contains(QStringLiteral("brx-makestore \"%1\"").arg(QDir::toNativeSeparators(folder))))
            << text.toStdString();
        EXPECT_TRUE(mentions(text, QStringLiteral("backup copy"))) << text.toStdString();
    }
}

TEST_F(StoreProblems, AStoreLockedByAnotherProgramIsInUseAndNeverCalledDamaged)
{
    struct Case {
        const char *name;
        QStringList lock;
    };
    // Whatever lock the other program holds, the store is in use: one that
    // keeps everyone out, one that keeps other writers out, and a reader
    // that keeps a write from finishing.
    const Case cases[] = {
        {"exclusive", {QStringLiteral("BEGIN EXCLUSIVE")}},
        {"writing", {QStringLiteral("BEGIN IMMEDIATE")}},
        {"reading", {QStringLiteral("BEGIN"), QStringLiteral("SELECT count(*) FROM dt_klient")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            OtherProgram other(file, c.lock);
            const QString text = openRefusal();
            EXPECT_TRUE(mentions(text, QStringLiteral("in use"))) << text.toStdString();
            EXPECT_FALSE(mentions(text, QStringLiteral("damaged"))) << text.toStdString();
        }
        // Once the other program lets go, the same store opens.
        EXPECT_NO_THROW(db.open(folder));
        db.close();
    }
}

TEST_F(StoreProblems, ALockTakenWhileWorkingIsReportedAsInUseAndKeepsWhatWasTyped)
{
    db.open(folder);
    Table kl(db, clientTable());
    kl.open();
    kl.insert();
    kl.setString(NrAvto, QStringLiteral("A1"));
    {
        OtherProgram other(file, {QStringLiteral("BEGIN EXCLUSIVE")});
        for (const auto &act : std::initializer_list<std::function<void()>>{
                 [&] { kl.post(); },
                 [&] {
                     Table visits(db, visitTable());
                     visits.open();
                     visits.recordCount();
                 }}) {
            const QString text = errorOf(act);
            EXPECT_TRUE(text.contains(shownFile)) << text.toStdString();
            EXPECT_TRUE(mentions(text, QStringLiteral("in use"))) << text.toStdString();
            EXPECT_FALSE(mentions(text, QStringLiteral("damaged"))) << text.toStdString();
        }
        EXPECT_EQ(kl.state(), TableState::Insert);
        EXPECT_EQ(kl.asString(NrAvto), QStringLiteral("A1"));
    }
    kl.post();
    EXPECT_EQ(kl.recordCount(), 1);
}

TEST_F(StoreProblems, AReadOnlyStoreFileIsFoundAtOpen)
{
    if (!forbidWriting(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
                       [&] { return QFile(file).open(QIODevice::ReadWrite); }))
        GTEST_SKIP() << "this user may write to a read-only file here, so there is no read-only store to find";

    const QString text = openRefusal();
    EXPECT_TRUE(mentions(text, QStringLiteral("read-only"))) << text.toStdString();
    EXPECT_FALSE(mentions(text, QStringLiteral("damaged"))) << text.toStdString();
}

TEST_F(StoreProblems, AStoreInAFolderWithoutWritePermissionIsFoundAtOpen)
{
    const auto writesInFolder = [&] {
        QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
        const bool made = probe.open(QIODevice::WriteOnly);
        probe.remove();
        return made;
    };
    if (!forbidWriting(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner, writesInFolder))
        GTEST_SKIP() << "this user may write in a read-only folder here, so there is no such folder to find";

    const QString text = openRefusal();
    EXPECT_TRUE(text.contains(QStringLiteral("folder \"%1\"").arg(QDir::toNativeSeparators(folder))))
        << text.toStdString();
    EXPECT_TRUE(mentions(text, QStringLiteral("not writable"))) << text.toStdString();
    EXPECT_FALSE(mentions(text, QStringLiteral("damaged"))) << text.toStdString();
}

TEST_F(StoreProblems, AStoreWithoutItsSettingsRowIsRefusedAtOpen)
{
    rawExec(file, {QStringLiteral("DELETE FROM dt_brovo")});
    const QString text = openRefusal();
    for (const char *piece : {"settings row", "dt_brovo", "backup copy", "brx-makestore"})
        EXPECT_TRUE(mentions(text, QLatin1String(piece))) << piece << ": " << text.toStdString();
}

TEST_F(StoreProblems, ADamagedFileIsReportedAtOpenNamingItAndIsLeftAsItWas)
{
    struct Case {
        const char *name;
        std::function<void(QFile &)> damage;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](QFile &f) {
             QByteArray bytes(8192, '\0');
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 131 + 7) % 251);
             f.resize(0);
             f.write(bytes);
         }},
        {"its header overwritten", [](QFile &f) { f.write("garbage!"); }},
        {"cut short", [](QFile &f) { f.resize(4096); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        Database::create(folder);
        QByteArray damaged;
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            c.damage(f);
            f.flush();
            f.seek(0);
            damaged = f.readAll();
        }

        const QString text = openRefusal();
        EXPECT_TRUE(mentions(text, QStringLiteral("damaged"))) << text.toStdString();
        EXPECT_TRUE(mentions(text, QStringLiteral("backup copy"))) << text.toStdString();
        EXPECT_FALSE(mentions(text, QStringLiteral("in use"))) << text.toStdString();

        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == damaged) << "opening must not write to a damaged file";
    }
}

TEST_F(StoreProblems, DamageFoundByATableOperationNamesTheFile)
{
    // The store opens; the damage is in the pages of the visit table only.
    int page = 0, pageSize = 0;
    {
        Database first;
        first.open(folder);
        page = rawValue(first, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'dt_data'")).toInt();
        pageSize = rawValue(first, QStringLiteral("PRAGMA page_size")).toInt();
    }
    ASSERT_GT(page, 1);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
        f.write(QByteArray(pageSize, '\xA5'));
    }

    db.open(folder);
    Table visits(db, visitTable());
    visits.open();
    const std::function<void()> operations[] = {
        [&] { visits.recordCount(); },
        [&] {
            visits.insert();
            visits.setInteger(visits::Nr, 1);
            visits.post();
        },
    };
    for (const auto &act : operations) {
        const QString text = errorOf(act);
        EXPECT_TRUE(text.contains(shownFile)) << text.toStdString();
        EXPECT_TRUE(mentions(text, QStringLiteral("damaged"))) << text.toStdString();
        EXPECT_TRUE(mentions(text, QStringLiteral("backup copy"))) << text.toStdString();
    }
    // The rest of the store still reads.
    Table kl(db, clientTable());
    kl.open();
    EXPECT_EQ(kl.recordCount(), 0);
}

// A driver may refuse without a word (a connection it found closed, a
// statement on a store it no longer has open): the user still reads what
// happened instead of an empty box.
TEST(StoreRefusalText, ARefusalWithoutWordsStillSaysSomething)
{
    Database db(QStringLiteral("BrX_Wordless"));
    const std::pair<const char *, std::function<StoreError()>> cases[] = {
        {"an error made without a text", [] { return StoreError(QString()); }},
        {"an error made with blanks only", [] { return StoreError(QStringLiteral(" \n")); }},
        {"a refusal the engine gave no words", [&] { return db.refusal(QSqlError()); }},
    };
    for (const auto &[name, make] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(make().text().trimmed().isEmpty());
    }
}
