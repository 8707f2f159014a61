#pragma once

#include "store/AddedTables.h"
#include "store/Connecting.h"
#include "store/Dialect.h"
#include "store/StatementWatch.h"
#include "store/Waiter.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlError;

namespace brx::store {

// File name of the store inside the database folder (Base/).
inline constexpr const char *kStoreFileName = "brx-store.sqlite";

// The one named connection ("session") to the store of a database folder:
// the SQLite file in that folder, or the PostgreSQL database that the
// folder's brx-server.ini names. Opening never creates anything. Every
// refusal is a StoreError whose text names the store and says what the user
// can do (see Problems.h).
class Database : public QObject {
    Q_OBJECT
public:
    // How long a statement waits by default for another program's lock on the
    // file before the store counts as in use.
    static constexpr int kDefaultLockWaitMs = 5000;

    explicit Database(QString sessionName = QStringLiteral("BrX_Session"));
    ~Database() override;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the store and makes sure it can be worked with, so that problems
    // show at start rather than when the positions are saved on closing.
    // Tables an older store lacks are added, all in one transaction or none
    // (see openNotice()).
    // Throws StoreError when the store is missing, in use by another program,
    // damaged (not a store, or lacking a table or field the program needs),
    // without its settings row, or cannot be written (a read-only file or
    // folder, a full disk); on a server also when it cannot be reached, the
    // login is refused or the user may not change the tables.
    void open(const QString &databaseFolder);
    void close();
    bool isOpen() const;

    // What this workplace may do with the workshop settings table, which
    // opening adds to an older store (AddedTables.h).
    WorkshopAccess workshopAccess() const { return m_added.access; }
    // What the user is to be told once after opening (the workshop settings
    // table could not be added or read, so its settings keep their
    // defaults); empty when all is well.
    QString openNotice() const { return m_added.notice; }

    // Takes effect on the next open.
    void setLockWaitMs(int milliseconds) { m_lockWaitMs = milliseconds; }
    // How long a statement waits for the server's answer before the server
    // counts as not reachable (15 s unless set); making a connection gives up
    // after as long, but after 10 s at most. Takes effect with the next
    // statement and the next connection.
    void setAnswerWaitMs(int milliseconds) { m_watch.setLimitMs(milliseconds); }

    QString folder() const { return m_folder; }
    QString filePath() const;
    // What the user's messages call the store of a database folder: the
    // file's path, or the server and its database.
    static QString shownName(const QString &databaseFolder);
    QString shownName() const { return shownName(m_folder); }
    const Dialect &dialect() const { return m_dialect; }
    // Whether other programs may work on the same store at the same time.
    bool isShared() const { return m_dialect.engine() == Engine::Postgres; }
    QSqlDatabase &sql() { return m_db; }

    // What a refusal of the engine means for the user. A lost connection to
    // the server is remembered, so that the next statement connects again.
    StoreError refusal(const QSqlError &e);
    // Before a statement: a session that lost its server, or whose
    // connection the server closed meanwhile, connects again (throws when the
    // server still cannot be reached).
    void ensureConnected();
    // While the returned scope lives, a server that leaves the statement
    // unanswered past the answer wait is cut off (a store file needs no such
    // watch: it has its lock wait).
    StatementWatch::Scope watchStatement() { return isShared() ? StatementWatch::Scope(m_watch) : StatementWatch::Scope(); }
    // Whether the server was cut off because it did not answer, so that
    // connecting again at once would only wait once more.
    bool gaveUpWaiting() const { return m_watch.cutOff(); }
    // Connects to the server again, subscribes to the other sessions' notices
    // again and, once the current action is over, has every table read anew.
    void reconnect();

    // Who waits for the server: the work that waits on it (a statement, a
    // new connection) goes through `waiter` (null: it runs where it is
    // called). The waiter outlives the store's use of it. A store file needs
    // none: its waits are bounded by the lock wait.
    void setWaiter(Waiter *waiter) { m_waiter = waiter; }
    // Runs `work`, which uses the connection and waits on the server, through
    // the waiter. Giving up the wait cuts the connection under it, so that it
    // fails at once as on a lost connection (refusal() then says the wait was
    // given up); `cancel`, when given, gives it up instead. Throws StoreError
    // when another wait is still under way.
    void await(const std::function<void()> &work, const std::function<void()> &cancel = {});
    // Whether a wait for the server is under way: nothing else may use the
    // connection meanwhile (a timer's work waits for a later turn).
    bool isWaiting() const { return m_waiting; }

    // The store file of a database folder.
    static QString fileIn(const QString &databaseFolder);
    // A connection of its own to the server the database folder names, under
    // `connectionName` (the caller removes it), for work beside the session
    // such as a backup. Throws StoreError when the server cannot be reached.
    static QSqlDatabase connectToServer(const QString &databaseFolder, const QString &connectionName);

    // Creates a new, empty store with its single settings row (base colours,
    // positions 0): the SQLite file, or the tables in the server's database
    // when the folder names one. Throws StoreError if the store already exists
    // or cannot be made. This is a set-up step of its own; the program never
    // calls it.
    static void create(const QString &databaseFolder);
    static bool exists(const QString &databaseFolder);

signals:
    // Another program changed records of this table (shared stores only).
    void changedElsewhere(const QString &table);

private:
    void openFile(const QString &databaseFolder);
    void openServer(const QString &databaseFolder);
    void connectServer();
    // Waits for the attempt to connect that is under way (`m_connecting`);
    // false when the user gave up waiting.
    bool awaitConnecting();
    void listen();
    // Another session's change, told now or, during a wait, once it is over.
    void tell(const QString &table);
    void releaseNotices();
    // A second wait during one would use the connection twice at once.
    void refuseWhileWaiting() const;

    QString m_session;
    QString m_folder;
    QSqlDatabase m_db;
    Dialect m_dialect;
    ServerConfig m_server;
    QString m_serverFolder; // the database folder whose settings file names it
    bool m_open = false;
    bool m_lost = false;
    QMetaObject::Connection m_notifications;
    int m_lockWaitMs = kDefaultLockWaitMs;
    StatementWatch m_watch;
    AddedTablesState m_added;
    Waiter *m_waiter = nullptr;
    bool m_waiting = false;
    bool m_cancelled = false;  // the user gave up the last wait
    QStringList m_heldNotices; // changes told during a wait
    // An attempt to connect, kept while it is under way (also after the user
    // gave up waiting for it: the connection is not touched until it ends).
    std::unique_ptr<Connecting> m_connecting;
};

} // namespace brx::store
