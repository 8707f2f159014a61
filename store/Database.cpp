#include "store/Database.h"

#include "store/Problems.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <utility>

namespace brx::store {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kPostgres = QStringLiteral("QPSQL");

QString shownFolder(const QString &folder) { return QDir::toNativeSeparators(folder); }

// Runs one statement of the checks at open; a refusal is reported as what it
// means for the user.
QSqlQuery checked(QSqlDatabase &db, const QString &file, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw problem::fromEngine(file, q.lastError());
    return q;
}

// Checks that every table and field the program reads is there. `run` runs a
// statement of the checks, `missing` says what it means when one is not.
template <class Run, class Missing>
void verifySchema(Run &&run, const Dialect &dialect, Missing &&missing)
{
    for (const TableDef *def : allTables()) {
        QSqlQuery q = run(dialect.columnsQuery(def->name));
        QSet<QString> columns;
        while (q.next())
            columns.insert(q.value(0).toString().toLower());
        if (columns.isEmpty())
            throw missing(QCoreApplication::translate("Store", "there is no table %1").arg(def->name));
        QStringList needed;
        needed << keyColumn(*def);
        for (const FieldDef &f : def->fields)
            needed << f.name;
        for (const QString &name : needed)
            if (!columns.contains(name.toLower()))
                throw missing(QCoreApplication::translate("Store", "table %1 has no field %2").arg(def->name, name));
    }
}

template <class Run>
bool hasSettingsRow(Run &&run)
{
    QSqlQuery q = run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoted(settingsTable().name)));
    return q.next() && q.value(0).toBool();
}

// Whether the database already holds a store of ours (its settings table).
bool holdsStore(QSqlDatabase &db, const Dialect &dialect)
{
    QSqlQuery q(db);
    return q.exec(dialect.columnsQuery(settingsTable().name)) && q.next();
}

// A write transaction that rewrites the store's version number with the value
// it has. It finds at start what would otherwise show only at the first save,
// often the one on closing, when the saved positions would be lost: a
// read-only file or folder, a full disk, another program's lock.
void probeWrite(QSqlDatabase &db, const QString &file)
{
    QSqlQuery version = checked(db, file, QStringLiteral("PRAGMA user_version"));
    const int value = version.next() ? version.value(0).toInt() : 0;
    version.finish();
    checked(db, file, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        checked(db, file, QStringLiteral("PRAGMA user_version = %1").arg(value));
        checked(db, file, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void exec(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw StoreError(engineText(q.lastError()));
}

void pointAtServer(QSqlDatabase &db, const ServerConfig &config, int answerWaitMs = StatementWatch::kDefaultLimitMs)
{
    db.setHostName(config.host);
    db.setPort(config.port);
    db.setDatabaseName(config.database);
    db.setUserName(config.user);
    // A server that does not answer, or a network that went away under an
    // open connection, must not hold the program for minutes: a connection
    // is given up after at most 10 s, an open one after about 15 s without
    // an answer. A server whose processes hang is cut off by the statement
    // watch instead: its system still answers the keep-alives.
    const int connectSeconds = std::clamp((answerWaitMs + 999) / 1000, 2, 10);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;keepalives_interval=3;"
                                        "keepalives_count=3;tcp_user_timeout=15000;application_name=BrX-Terminal")
                             .arg(connectSeconds));
}

// Runs `work` on a short-lived connection of its own to the server. Returns
// why it could not connect or why `work` failed; empty when all went well.
QString onServer(const ServerConfig &config, const std::function<void(QSqlDatabase &)> &work)
{
    const QString connection = QStringLiteral("brx_server_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kPostgres, connection);
        pointAtServer(db, config);
        if (!db.open()) {
            failure = engineText(db.lastError());
        } else {
            try {
                work(db);
            } catch (const StoreError &e) {
                failure = e.text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return failure;
}

} // namespace

QSqlDatabase Database::connectToServer(const QString &databaseFolder, const QString &connectionName)
{
    const ServerConfig config = readServerConfig(databaseFolder);
    QSqlDatabase db = QSqlDatabase::addDatabase(kPostgres, connectionName);
    pointAtServer(db, config);
    if (!db.open())
        throw problem::serverUnreachable(config.shown(), engineText(db.lastError()));
    return db;
}

Database::Database(QString sessionName) : m_session(std::move(sessionName)) {}

Database::~Database() { close(); }

QString Database::fileIn(const QString &databaseFolder)
{
    return QDir(databaseFolder).filePath(QString::fromLatin1(kStoreFileName));
}

QString Database::filePath() const { return fileIn(m_folder); }

QString Database::shownName(const QString &databaseFolder)
{
    return hasServerConfig(databaseFolder) ? readServerConfig(databaseFolder).shown()
                                           : QDir::toNativeSeparators(QFileInfo(fileIn(databaseFolder)).absoluteFilePath());
}

bool Database::exists(const QString &databaseFolder)
{
    if (!hasServerConfig(databaseFolder))
        return QFileInfo(fileIn(databaseFolder)).isFile();
    // On a server: whether its database already holds our settings table.
    bool found = false;
    (void)onServer(readServerConfig(databaseFolder),
                   [&](QSqlDatabase &db) { found = holdsStore(db, Dialect(Engine::Postgres)); });
    return found;
}

void Database::open(const QString &databaseFolder)
{
    close();
    try {
        if (hasServerConfig(databaseFolder))
            openServer(databaseFolder);
        else
            openFile(databaseFolder);
    } catch (...) {
        close();
        throw;
    }
    m_folder = databaseFolder;
    m_open = true;
}

void Database::openFile(const QString &databaseFolder)
{
    m_dialect = Dialect(Engine::Sqlite);
    const QString path = fileIn(databaseFolder);
    if (!QFileInfo(databaseFolder).isDir())
        throw problem::folderMissing(path);
    if (!QFileInfo(path).isFile())
        throw problem::fileMissing(path);

    if (QSqlDatabase::contains(m_session))
        throw StoreError(QCoreApplication::translate(
                             "Store", "The store file \"%1\" cannot be opened: a session named %2 is already open.")
                             .arg(QDir::toNativeSeparators(path), m_session));
    m_db = QSqlDatabase::addDatabase(kDriver, m_session);
    if (!m_db.isValid())
        throw problem::noDriver(QDir::toNativeSeparators(path), kDriver);
    // mode=rw makes the engine refuse to create the file, so a store that
    // vanished between the check above and here is not silently made anew.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockWaitMs));
    m_db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                         + QStringLiteral("?mode=rw"));
    if (!m_db.open())
        throw problem::fromEngine(path, m_db.lastError());
    const auto run = [&](const QString &sql) { return checked(m_db, path, sql); };
    verifySchema(run, m_dialect, [&](const QString &why) { return problem::damaged(path, why); });
    if (!hasSettingsRow(run))
        throw problem::noSettingsRow(path);
    checked(m_db, path, QStringLiteral("PRAGMA synchronous=OFF"));
    probeWrite(m_db, path);
    // Each post is its own transaction; FULL makes it survive a crash or power cut.
    checked(m_db, path, QStringLiteral("PRAGMA synchronous=FULL"));
    m_added = addMissingTables(m_db, m_dialect, shownName(databaseFolder), QString(), run);
}

void Database::openServer(const QString &databaseFolder)
{
    m_dialect = Dialect(Engine::Postgres);
    m_server = readServerConfig(databaseFolder);
    m_serverFolder = databaseFolder;
    const QString shown = m_server.shown();
    if (QSqlDatabase::contains(m_session))
        throw StoreError(QCoreApplication::translate(
                             "Store", "The store %1 cannot be opened: a session named %2 is already open.")
                             .arg(shown, m_session));
    m_db = QSqlDatabase::addDatabase(kPostgres, m_session);
    if (!m_db.isValid())
        throw problem::noDriver(shown, kPostgres);
    connectServer();

    // The whole answer arrives with the statement (not row by row), so the
    // watch need only cover that.
    const auto run = [&](const QString &sql) {
        const StatementWatch::Scope watch = watchStatement();
        QSqlQuery q(m_db);
        bool done = false;
        await([&] { done = q.exec(sql); });
        if (!done)
            throw refusal(q.lastError());
        return q;
    };
    verifySchema(run, m_dialect, [&](const QString &why) { return problem::notAStore(shown, why, databaseFolder); });
    // Reading is not enough: every table is written by some screen.
    for (const TableDef *def : allTables()) {
        QSqlQuery rights = run(QStringLiteral("SELECT has_table_privilege(%1, 'INSERT') AND "
                                              "has_table_privilege(%1, 'UPDATE') AND "
                                              "has_table_privilege(%1, 'DELETE') AND "
                                              "has_table_privilege(%1, 'SELECT')")
                                   .arg(literal(quoted(def->name))));
        if (!rights.next() || !rights.value(0).toBool())
            throw problem::notAllowed(shown, m_db.userName(), def->name);
    }
    if (!hasSettingsRow(run))
        throw problem::serverWithoutSettingsRow(shown, databaseFolder);
    {
        // The whole addition is watched, its transaction included.
        const StatementWatch::Scope watch = watchStatement();
        m_added = addMissingTables(m_db, m_dialect, shown, m_db.userName(), run);
    }
    listen();
}

void Database::connectServer()
{
    // A shorter answer wait also shortens the wait for a connection.
    pointAtServer(m_db, m_server, m_watch.limitMs());
    m_connecting = std::make_unique<Connecting>(m_db);
    if (!awaitConnecting())
        throw problem::serverUnreachable(m_server.shown(), problem::waitGivenUp());
    const bool opened = m_connecting->opened();
    m_connecting.reset();
    if (opened) {
        m_lost = false;
        m_watch.follow(serverSocket(m_db));
        return;
    }
    const QSqlError e = m_db.lastError();
    const QString reason = engineText(e);
    // libpq tells a refused login only in words.
    for (const char *login : {"password authentication failed", "no password supplied", "no pg_hba.conf entry",
                              "role \"", "authentication failed", "permission denied for database"})
        if (reason.contains(QLatin1String(login)))
            throw problem::loginRefused(m_server.shown(), m_server.user, reason);
    if (reason.contains(QLatin1String("database \"")) && reason.contains(QLatin1String("does not exist")))
        throw problem::noDatabase(m_server.shown(), m_server.database, m_serverFolder);
    throw problem::serverUnreachable(m_server.shown(), reason);
}

void Database::listen()
{
    QSqlDriver *driver = m_db.driver();
    if (!driver->hasFeature(QSqlDriver::EventNotifications))
        return;
    disconnect(m_notifications);
    const StatementWatch::Scope watch = watchStatement();
    m_notifications = connect(driver, &QSqlDriver::notification, this,
                              [this](const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload) {
                                  if (source == QSqlDriver::OtherSource
                                      && name == QLatin1String(Dialect::kChangeChannel))
                                      tell(payload.toString());
                              });
    driver->subscribeToNotification(QString::fromLatin1(Dialect::kChangeChannel));
}

StoreError Database::refusal(const QSqlError &e)
{
    if (!isShared())
        return problem::fromEngine(filePath(), e);
    if (m_watch.cutOff()) {
        m_lost = true;
        if (m_cancelled)
            return problem::connectionLost(m_server.shown(), problem::waitGivenUp());
        return problem::serverNotAnswering(m_server.shown(), m_watch.limitMs());
    }
    // A connection the driver found closed refuses every statement without
    // a word of the engine.
    if (m_dialect.connectionLost(e) || !m_db.isOpen()) {
        m_lost = true;
        return problem::connectionLost(m_server.shown(), e.type() == QSqlError::NoError
                                                             ? problem::closedByServer()
                                                             : engineText(e));
    }
    return StoreError(engineText(e));
}

void Database::ensureConnected()
{
    // The driver may have found the connection closed by itself, between two
    // actions, when the server restarted.
    refuseWhileWaiting();
    // A connection still being made is not asked whether it is open.
    if (isShared() && (m_lost || m_connecting || !m_db.isOpen()))
        reconnect();
}

void Database::reconnect()
{
    refuseWhileWaiting();
    // Until a connection is made again, every statement tries anew.
    m_lost = true;
    // An attempt the user gave up waiting for ends first.
    if (m_connecting) {
        if (!awaitConnecting())
            throw problem::serverUnreachable(m_server.shown(), problem::waitGivenUp());
        m_connecting.reset();
    }
    m_watch.follow(-1);
    m_db.close();
    connectServer();
    listen();
    // What other programs changed while this one was cut off is read anew,
    // once the action that found the connection gone is over.
    QMetaObject::invokeMethod(this, [this] { tell(QString()); }, Qt::QueuedConnection);
}

void Database::close()
{
    // An attempt to connect that the user gave up waiting for still uses the
    // connection: it ends within its time limit, the windows drawing meanwhile.
    if (m_connecting) {
        Connecting &attempt = *m_connecting;
        attempt.resume();
        try {
            await([&] { attempt.waitUntilOver(); }, [] {});
        } catch (const StoreError &) {
            // Closed during another wait: the attempt is waited for here.
        }
        m_connecting.reset();
    }
    // Only a connection this object added is removed: another session of the
    // same name belongs to someone else.
    if (m_db.isValid()) {
        disconnect(m_notifications);
        m_watch.follow(-1);
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_session);
    }
    m_folder.clear();
    m_open = false;
    m_lost = false;
    m_added = {};
}

// A server connection that was lost still belongs to an open store: the next
// statement connects again.
bool Database::isOpen() const { return m_open && m_db.isValid(); }

namespace {

// The tables and the settings row, in one transaction on an open connection.
void makeTables(QSqlDatabase &db, const Dialect &dialect)
{
    QSqlQuery q(db);
    if (!db.transaction())
        throw StoreError(engineText(db.lastError()));
    try {
        for (const auto *tables : {&allTables(), &addedTables()})
            for (const TableDef *def : *tables)
                for (const QString &sql : dialect.createStatements(*def))
                    exec(q, sql);
        const TableDef &s = settingsTable();
        // The base colours, no saved places, no workshop details.
        QStringList columns;
        for (int ch = 1; ch <= 6; ++ch)
            columns << quoted(settings::color(ch));
        for (const QString &f :
             {settings::ColorEt, settings::PosKl, settings::PosEt, settings::Privat, settings::Email})
            columns << quoted(f);
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, '', '')")
                      .arg(quoted(s.name), columns.join(QStringLiteral(", "))));
        for (int i = 0; i < 7; ++i)
            q.addBindValue(kBaseColours[i]);
        if (!q.exec())
            throw StoreError(engineText(q.lastError()));
        if (!db.commit())
            throw StoreError(engineText(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

void createOnServer(const QString &databaseFolder)
{
    const ServerConfig config = readServerConfig(databaseFolder);
    bool already = false;
    const QString failure = onServer(config, [&](QSqlDatabase &db) {
        already = holdsStore(db, Dialect(Engine::Postgres));
        if (!already)
            makeTables(db, Dialect(Engine::Postgres));
    });
    if (already)
        throw StoreError(QCoreApplication::translate("Store", "The store %1 already exists.").arg(config.shown()));
    if (!failure.isEmpty())
        throw StoreError(QCoreApplication::translate("Store", "The store %1 cannot be made: %2").arg(config.shown(), failure));
}

} // namespace

void Database::create(const QString &databaseFolder)
{
    if (hasServerConfig(databaseFolder)) {
        createOnServer(databaseFolder);
        return;
    }
    const QString path = fileIn(databaseFolder);
    if (QFileInfo::exists(path))
        throw StoreError(QCoreApplication::translate("Store", "The store file \"%1\" already exists.")
                             .arg(QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(databaseFolder))
        throw StoreError(
            QCoreApplication::translate("Store", "The folder \"%1\" cannot be made.").arg(shownFolder(databaseFolder)));

    const QString connection = QStringLiteral("brx_create_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = engineText(db.lastError());
        } else {
            try {
                QSqlQuery q(db);
                exec(q, QStringLiteral("PRAGMA synchronous=FULL"));
                makeTables(db, Dialect(Engine::Sqlite));
            } catch (const StoreError &e) {
                failure = e.text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty()) {
        // A half-made file would make the next attempt refuse with "already exists".
        QFile::remove(path);
        throw StoreError(QCoreApplication::translate("Store", "The store file \"%1\" cannot be made: %2")
                             .arg(QDir::toNativeSeparators(path), failure));
    }
}

} // namespace brx::store
