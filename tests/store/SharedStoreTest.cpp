// Two workplaces on one store on a PostgreSQL server: each sees what the other
// posts without losing its own place or edit, a record written by both is
// never overwritten unseen, and a server that goes away and comes back costs
// no more than the action that found it gone.

#include "StoreTestSupport.h"

#include "store/Record.h"
#include "store/ThreadWaiter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <algorithm>

using namespace brx::store;
using namespace brx::store::test;

namespace {

// Whether the socket has something to read within `ms`.
bool readable(std::intptr_t socket, int ms)
{
#ifdef Q_OS_WIN
    WSAPOLLFD wanted{SOCKET(socket), POLLRDNORM, 0};
    return WSAPoll(&wanted, 1, ms) == 1;
#else
    pollfd wanted{int(socket), POLLIN, 0};
    return ::poll(&wanted, 1, ms) == 1;
#endif
}

const QString NrAvto = clients::NrAvto;
const QString Car = clients::Car;
const QString Odometr = visits::Odometr;

// One program's view of the store: its own session and its own tables.
struct Workplace {
    explicit Workplace(const QString &name) : db(name) {}
    void open(const QString &folder)
    {
        db.open(folder);
        kl.open();
        visits.open();
        et.open();
    }
    Database db;
    Table kl{db, clientTable()};
    Table visits{db, visitTable()};
    Table et{db, etalonTable()};
};

// Waits for the server's notice to reach `spy`'s session (it comes over the
// connection's socket, so the event loop must run).
bool noticed(QSignalSpy &spy, int count = 1) { return spy.size() >= count || QTest::qWaitFor([&] { return spy.size() >= count; }, 10000); }

class SharedStore : public StoreTest {
protected:
    Engine engine() const override { return Engine::Postgres; }

    void SetUp() override
    {
        StoreTest::SetUp();
        db.close();
        // One workplace waits for the server as the program does, the other
        // where it calls: notices reach both ways.
        a.db.setWaiter(&waiter);
        a.open(folder);
        b.open(folder);
    }

    void TearDown() override
    {
        a.db.close();
        b.db.close();
        StoreTest::TearDown();
    }

    ThreadWaiter waiter;
    Workplace a{QStringLiteral("BrX_Desk")};
    Workplace b{QStringLiteral("BrX_Bay")};
};

} // namespace

TEST_F(SharedStore, APostElsewhereShowsHereKeepingTheCurrentRecordAndAnEditInProgress)
{
    addClients(a.kl, {QStringLiteral("B"), QStringLiteral("D")});
    a.kl.setRecNo(2); // D
    int scrolls = 0;
    a.kl.afterScroll = [&](Table &) { ++scrolls; };
    QSignalSpy heard(&a.db, &Database::changedElsewhere);

    addClients(b.kl, {QStringLiteral("A")});
    ASSERT_TRUE(noticed(heard));
    EXPECT_EQ(heard.first().first().toString(), QStringLiteral("dt_klient"));
    EXPECT_EQ(walk(a.kl, NrAvto), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    a.kl.setRecNo(3);
    EXPECT_EQ(a.kl.asString(NrAvto), QStringLiteral("D"));

    // Here an edit is under way when the other workplace posts: it stays
    // untouched, and the list catches up once the edit is posted.
    scrolls = 0;
    a.kl.edit();
    a.kl.setString(Car, QStringLiteral("Wagon"));
    addClients(b.kl, {QStringLiteral("C")});
    ASSERT_TRUE(noticed(heard, 2));
    EXPECT_EQ(a.kl.state(), TableState::Edit);
    EXPECT_EQ(a.kl.asString(Car), QStringLiteral("Wagon"));
    EXPECT_EQ(a.kl.recordCount(), 3);
    a.kl.post();
    EXPECT_EQ(a.kl.recordCount(), 4);
    EXPECT_EQ(a.kl.asString(NrAvto), QStringLiteral("D"));
    EXPECT_EQ(a.kl.recNo(), 4);
    EXPECT_EQ(a.kl.asString(Car), QStringLiteral("Wagon"));
    EXPECT_EQ(scrolls, 0) << "the current record never changed";

    // The other workplace sees the stored edit as well.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        b.kl.setRecNo(4);
        return b.kl.asString(Car) == QLatin1String("Wagon");
    }, 10000));
}

TEST_F(SharedStore, AVisitOrEtalonPostedElsewhereJoinsTheListsHere)
{
    a.visits.setFilter(QStringLiteral("Nr=7"));
    a.visits.setFiltered(true);
    addVisit(a.visits, 7, QStringLiteral("first"));
    QSignalSpy heard(&a.db, &Database::changedElsewhere);

    addVisit(b.visits, 7, QStringLiteral("second"));
    addVisit(b.visits, 8, QStringLiteral("another client's"));
    b.et.insert();
    b.et.setString(etalons::Injector, QStringLiteral("From the bay"));
    b.et.post();
    ASSERT_TRUE(noticed(heard, 3));

    // The filter stays: the other client's visit is not listed.
    EXPECT_EQ(walk(a.visits, Odometr), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(walk(a.et, etalons::Injector), QStringList{QStringLiteral("From the bay")});
}

TEST_F(SharedStore, TheLaterPostOfARecordEditedOnBothIsRefusedAndShowsWhatIsStored)
{
    addClients(a.kl, {QStringLiteral("A"), QStringLiteral("B")});
    b.kl.refresh();
    a.kl.setRecNo(1);
    b.kl.setRecNo(1);
    a.kl.edit();
    a.kl.setString(Car, QStringLiteral("Sedan"));
    b.kl.edit();
    b.kl.setString(Car, QStringLiteral("Wagon"));
    b.kl.post();

    const QString text = errorOf([&] { a.kl.post(); });
    EXPECT_TRUE(text.contains(QLatin1String("Another workplace has changed this record"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Car: \"Wagon\""))) << text.toStdString();
    EXPECT_EQ(a.kl.state(), TableState::Browse);
    EXPECT_EQ(a.kl.asString(NrAvto), QStringLiteral("A"));
    EXPECT_EQ(a.kl.asString(Car), QStringLiteral("Wagon"));
    EXPECT_EQ(rawValue(b.db, QStringLiteral("SELECT \"Car\" FROM dt_klient WHERE \"NrAvto\" = 'A'")).toString(),
              QStringLiteral("Wagon"));

    // Made again on what is stored now, the change goes through.
    a.kl.edit();
    a.kl.setString(Car, QStringLiteral("Sedan"));
    a.kl.post();
    EXPECT_EQ(rawValue(b.db, QStringLiteral("SELECT \"Car\" FROM dt_klient WHERE \"NrAvto\" = 'A'")).toString(),
              QStringLiteral("Sedan"));

    // A record deleted elsewhere while edited here.
    a.kl.setRecNo(2);
    a.kl.edit();
    a.kl.setString(Car, QStringLiteral("Coupe"));
    b.kl.refresh();
    b.kl.setRecNo(2);
    b.kl.remove();
    const QString gone = errorOf([&] { a.kl.post(); });
    EXPECT_TRUE(gone.contains(QLatin1String("Another workplace has deleted this record"))) << gone.toStdString();
    EXPECT_EQ(a.kl.state(), TableState::Browse);
    EXPECT_EQ(walk(a.kl, NrAvto), QStringList{QStringLiteral("A")});
}

// A store on a server of the test's own, which the test stops, freezes and
// starts again; one client "A" is stored, the workplace `here` is open on it.
class SharedStoreServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        ASSERT_TRUE(server.createDatabase(QStringLiteral("brx_own")));
        folder = tmp.filePath(QStringLiteral("Base"));
        ASSERT_TRUE(writeServerConfig(folder, server.configFor(QStringLiteral("brx_own"))));
        Database::create(folder);
        here.open(folder);
        here.kl.insert();
        here.kl.setString(NrAvto, QStringLiteral("A"));
        here.kl.post();
    }

    // What the user is told while the server is away: that it cannot be
    // reached and which it is, and the record being typed stays as it was.
    void expectRefusedKeeping(const QString &number)
    {
        const QString text = errorOf([&] { here.kl.post(); });
        EXPECT_TRUE(text.contains(QLatin1String("cannot be reached"))) << text.toStdString();
        EXPECT_TRUE(text.contains(server.socketFolder() + QStringLiteral(":5432, brx_own"))) << text.toStdString();
        EXPECT_EQ(here.kl.state(), TableState::Insert);
        EXPECT_EQ(here.kl.asString(NrAvto), number);
    }

    brx::test::PgServer server;
    QTemporaryDir tmp;
    QString folder;
    Workplace here{QStringLiteral("BrX_Here")};
};

// The server stops under a running session (a restart, a pulled cable) and
// comes back: the action that finds it gone says so and leaves nothing half
// written; the next one after its return works without reopening the store.
// The session may find the connection gone only with its next statement, or
// earlier, when the driver sees the socket close while the program waits.
TEST_F(SharedStoreServer, ALostServerIsReportedAndTheSessionWorksOnOnceItIsBack)
{
    struct Case {
        const char *name;
        QString number;   // typed while the server is away
        bool seenClosing; // the driver finds the connection closed before the next action
        bool backFirst;   // the server is back before that action
    };
    const Case cases[] = {
        {"found gone by the next statement", QStringLiteral("B"), false, false},
        {"found closed while waiting", QStringLiteral("C"), true, false},
        {"restarted while waiting", QStringLiteral("D"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The program waits for the user: what the last action left to do
        // (reading the tables again after connecting anew) is done.
        QCoreApplication::processEvents();
        ASSERT_TRUE(server.stop()) << server.error().toStdString();
        if (c.seenClosing) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !here.db.sql().isOpen(); }, 10000));
        }
        here.kl.insert();
        here.kl.setString(NrAvto, c.number);
        if (!c.backFirst) {
            // Every action while it is away says so and names it; what was
            // typed stays for another try.
            for (int attempt = 0; attempt < 2; ++attempt)
                expectRefusedKeeping(c.number);
        }
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        here.kl.post();
        EXPECT_EQ(here.kl.asString(NrAvto), c.number);
    }
    EXPECT_EQ(walk(here.kl, NrAvto),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));

    // A record read on its own after a restart: the store is still open.
    ASSERT_TRUE(server.stop()) << server.error().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !here.db.sql().isOpen(); }, 10000));
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    EXPECT_EQ(readRecords(here.db, clientTable()).size(), 4u);

    // Notices of other workplaces come again after the reconnection.
    Workplace other(QStringLiteral("BrX_Other"));
    other.open(folder);
    QSignalSpy heard(&here.db, &Database::changedElsewhere);
    other.kl.insert();
    other.kl.setString(NrAvto, QStringLiteral("E"));
    other.kl.post();
    ASSERT_TRUE(noticed(heard));
    EXPECT_EQ(here.kl.recordCount(), 5);
}

// A server whose processes hang keeps the connection open and answers
// nothing. The action waits no longer than the answer wait, says the server
// cannot be reached and keeps what was typed; so does the next one, which
// cannot connect; once the server answers again, the record goes in.
TEST_F(SharedStoreServer, AServerThatStopsAnsweringIsGivenUpAfterTheAnswerWait)
{
    constexpr int kAnswerWaitMs = 2000;
    here.db.setAnswerWaitMs(kAnswerWaitMs);
    here.kl.insert();
    here.kl.setString(NrAvto, QStringLiteral("B"));
    // Longer than any wait of the program, as in a real hang.
    ASSERT_TRUE(server.freeze(std::chrono::seconds(40))) << server.error().toStdString();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "the statement" : "connecting again");
        QElapsedTimer waited;
        waited.start();
        expectRefusedKeeping(QStringLiteral("B"));
        EXPECT_LT(waited.elapsed(), 4 * kAnswerWaitMs);
    }

    server.thaw();
    here.db.setAnswerWaitMs(StatementWatch::kDefaultLimitMs);
    here.kl.post();
    EXPECT_EQ(walk(here.kl, NrAvto), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// The program's way of waiting without its window: what happens once the
// wait has lasted is the test's.
class TestWaiter : public ThreadWaiter {
public:
    std::function<void()> onLongWait;

protected:
    void longWait() override
    {
        if (onLongWait)
            onLongWait();
    }
};

// The longest the event loop went without turning since this was made (a
// window is drawn, and its timers run, only while it turns).
class LoopGaps {
public:
    LoopGaps()
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { note(); });
        m_clock.start();
        m_tick.start(10);
    }
    qint64 largestMs()
    {
        note();
        return m_largest;
    }

private:
    void note() { m_largest = std::max(m_largest, m_clock.restart()); }
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_largest = 0;
};

// With the program's waiter, a server that stops answering costs the same
// wait and the same message, but the event loop keeps turning all along:
// for the statement that finds the server hung, and for the next action,
// which cannot connect.
TEST_F(SharedStoreServer, WhileTheServerDoesNotAnswerTheEventLoopKeepsTurning)
{
    constexpr int kAnswerWaitMs = 2000;
    TestWaiter waiter;
    here.db.setWaiter(&waiter);
    here.db.setAnswerWaitMs(kAnswerWaitMs);
    here.kl.insert();
    here.kl.setString(NrAvto, QStringLiteral("B"));
    ASSERT_TRUE(server.freeze(std::chrono::seconds(40))) << server.error().toStdString();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "the statement" : "connecting again");
        LoopGaps gaps;
        QElapsedTimer waited;
        waited.start();
        expectRefusedKeeping(QStringLiteral("B"));
        EXPECT_GE(waited.elapsed(), kAnswerWaitMs / 2) << "the server was waited for";
        EXPECT_LT(gaps.largestMs(), 250);
    }

    server.thaw();
    here.db.setAnswerWaitMs(StatementWatch::kDefaultLimitMs);
    here.kl.post();
    EXPECT_EQ(walk(here.kl, NrAvto), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    here.db.setWaiter(nullptr);
}

// The user gives up the wait, for the statement that finds the server hung
// and for the next action, which cannot connect: each fails at once, says
// so and keeps what was typed; meanwhile nothing else (a timer's find
// preparation, a window that reads the table to draw it) uses the
// connection. Once the server answers again, the record goes in.
TEST_F(SharedStoreServer, GivingUpTheWaitEndsItAtOnce)
{
    TestWaiter waiter;
    waiter.setNoticeAfterMs(100);
    here.db.setWaiter(&waiter);
    // Far longer than the test waits: only giving up ends the wait.
    here.db.setAnswerWaitMs(10000);
    bool prepared = true;
    QString meanwhile;
    waiter.onLongWait = [&] {
        prepared = here.kl.prepareFind({NrAvto}, {}, 10);
        meanwhile = errorOf([&] { (void)readRecords(here.db, clientTable()); });
        waiter.cancel();
    };
    here.kl.insert();
    here.kl.setString(NrAvto, QStringLiteral("B"));
    ASSERT_TRUE(server.freeze(std::chrono::seconds(40))) << server.error().toStdString();
    for (const char *step : {"the statement", "connecting again"}) {
        SCOPED_TRACE(step);
        prepared = true;
        meanwhile.clear();
        QElapsedTimer waited;
        waited.start();
        const QString text = errorOf([&] { here.kl.post(); });
        EXPECT_LT(waited.elapsed(), 2000);
        EXPECT_TRUE(text.contains(QLatin1String("the wait for its answer was cancelled"))) << text.toStdString();
        EXPECT_TRUE(text.contains(server.socketFolder() + QStringLiteral(":5432, brx_own"))) << text.toStdString();
        EXPECT_EQ(here.kl.state(), TableState::Insert);
        EXPECT_EQ(here.kl.asString(NrAvto), QStringLiteral("B"));
        EXPECT_FALSE(prepared) << "nothing is read while the post waits";
        EXPECT_TRUE(meanwhile.contains(QLatin1String("still waiting"))) << meanwhile.toStdString();
    }

    server.thaw();
    waiter.onLongWait = nullptr;
    here.kl.post();
    EXPECT_EQ(walk(here.kl, NrAvto), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    here.db.setWaiter(nullptr);
}

// Another workplace's notice that reached the connection before a wait is
// not read while the wait uses the connection: it is told once the wait is
// over, and the table is read again then.
TEST_F(SharedStoreServer, ANoticeThatCameBeforeAWaitIsToldAfterIt)
{
    TestWaiter waiter;
    waiter.setNoticeAfterMs(100);
    here.db.setWaiter(&waiter);
    QSignalSpy heard(&here.db, &Database::changedElsewhere);
    Workplace other(QStringLiteral("BrX_Other"));
    other.open(folder);
    other.kl.insert();
    other.kl.setString(NrAvto, QStringLiteral("B"));
    other.kl.post();
    // The notice waits unread at this workplace's connection.
    ASSERT_TRUE(readable(serverSocket(here.db.sql()), 10000));
    ASSERT_EQ(heard.size(), 0);

    // A third session holds the clients table, so reading it waits.
    const QString locker = QStringLiteral("brx_locker");
    {
        QSqlDatabase lock = Database::connectToServer(folder, locker);
        QSqlQuery q(lock);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(quoted(clientTable().name))));
        qsizetype heardMeanwhile = -1;
        waiter.onLongWait = [&] {
            heardMeanwhile = heard.size();
            EXPECT_TRUE(q.exec(QStringLiteral("COMMIT")));
        };
        here.kl.refresh();
        EXPECT_EQ(heardMeanwhile, 0) << "nothing is read from the connection while the wait uses it";
        lock.close();
    }
    QSqlDatabase::removeDatabase(locker);
    ASSERT_TRUE(noticed(heard));
    EXPECT_EQ(heard.first().first().toString(), clientTable().name);
    EXPECT_EQ(walk(here.kl, NrAvto), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    here.db.setWaiter(nullptr);
}

// What a workplace is told when the server named in brx-server.ini cannot
// give it the store: the server, and the reason in the words of the server.
TEST(SharedStoreOpen, ARefusalNamesTheServerAndWhatToDo)
{
    QString why;
    brx::test::PgServer *server = brx::test::PgServer::shared(&why);
    ASSERT_NE(server, nullptr) << why.toStdString();
    QTemporaryDir nowhere; // a socket folder no server listens in
    ASSERT_TRUE(server->createDatabase(QStringLiteral("brx_empty")));
    // Whole stores that still cannot be worked with: one without its settings
    // row, one a user may only read.
    QTemporaryDir stores;
    const QString noRow = pointAtNewServerDatabase(stores.filePath(QStringLiteral("norow")));
    const QString readOnly = pointAtNewServerDatabase(stores.filePath(QStringLiteral("readonly")));
    ASSERT_FALSE(noRow.isEmpty() || readOnly.isEmpty());
    Database::create(stores.filePath(QStringLiteral("norow")));
    Database::create(stores.filePath(QStringLiteral("readonly")));
    ASSERT_TRUE(server->exec(noRow, QStringLiteral("DELETE FROM dt_brovo"))) << server->error().toStdString();
    const QString reader = QStringLiteral("reader_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    ASSERT_TRUE(server->exec(readOnly, QStringLiteral("CREATE ROLE %1 LOGIN").arg(reader)));
    ASSERT_TRUE(server->exec(readOnly, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(reader)));

    struct Case {
        const char *name;
        QString host, database, user;
        QStringList said;
    };
    const Case cases[] = {
        {"no server", nowhere.path(), QStringLiteral("brx"), QStringLiteral("postgres"),
         {QStringLiteral("cannot be reached"), nowhere.path() + QStringLiteral(":5432, brx")}},
        {"unknown user", server->socketFolder(), QStringLiteral("brx_empty"), QStringLiteral("stranger"),
         {QStringLiteral("refused the login of the user \"stranger\""), QStringLiteral("brx_empty")}},
        {"no such database", server->socketFolder(), QStringLiteral("brx_none"), QStringLiteral("postgres"),
         {QStringLiteral("has no database \"brx_none\""), QStringLiteral("brx-makestore")}},
        {"an empty database", server->socketFolder(), QStringLiteral("brx_empty"), QStringLiteral("postgres"),
         {QStringLiteral("holds no whole store"), QStringLiteral("brx-makestore")}},
        {"no settings row", server->socketFolder(), noRow, QStringLiteral("postgres"),
         {QStringLiteral("has no settings row"), noRow}},
        {"a user who may only read", server->socketFolder(), readOnly, reader,
         {QStringLiteral("The user \"%1\" may not change the table").arg(reader), readOnly}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        ServerConfig config;
        config.host = c.host;
        config.database = c.database;
        config.user = c.user;
        ASSERT_TRUE(writeServerConfig(tmp.path(), config));
        Database db(QStringLiteral("BrX_Refused"));
        const QString text = errorOf([&] { db.open(tmp.path()); });
        for (const QString &part : c.said)
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("BrX_Refused"))) << "the refused session is gone";
    }
    for (const QString &name : {QStringLiteral("brx_empty"), noRow, readOnly})
        server->dropDatabase(name);
    server->exec(QStringLiteral("postgres"), QStringLiteral("DROP ROLE %1").arg(reader));
}
