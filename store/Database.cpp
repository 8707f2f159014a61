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
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace brx::store {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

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

// Checks that every table and field the program reads is there.
void verifySchema(QSqlDatabase &db, const QString &file)
{
    for (const TableDef *def : allTables()) {
        QSqlQuery q = checked(db, file, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(def->name)));
        QSet<QString> columns;
        while (q.next())
            columns.insert(q.value(1).toString().toLower());
        if (columns.isEmpty())
            throw problem::damaged(file, QCoreApplication::translate("Store", "there is no table %1").arg(def->name));
        QStringList needed;
        needed << keyColumn(*def);
        for (const FieldDef &f : def->fields)
            needed << f.name;
        for (const QString &name : needed)
            if (!columns.contains(name.toLower()))
                throw problem::damaged(
                    file, QCoreApplication::translate("Store", "table %1 has no field %2").arg(def->name, name));
    }
}

void verifySettingsRow(QSqlDatabase &db, const QString &file)
{
    QSqlQuery q = checked(db, file, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(quoted(settingsTable().name)));
    if (!q.next() || !q.value(0).toBool())
        throw problem::noSettingsRow(file);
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

} // namespace

Database::Database(QString sessionName) : m_session(std::move(sessionName)) {}

Database::~Database() { close(); }

QString Database::fileIn(const QString &databaseFolder)
{
    return QDir(databaseFolder).filePath(QString::fromLatin1(kStoreFileName));
}

QString Database::filePath() const { return fileIn(m_folder); }

bool Database::exists(const QString &databaseFolder) { return QFileInfo(fileIn(databaseFolder)).isFile(); }

void Database::open(const QString &databaseFolder)
{
    close();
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
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_session);
        throw StoreError(QCoreApplication::translate(
                             "Store", "The store file \"%1\" cannot be opened: the database driver is not available.")
                             .arg(QDir::toNativeSeparators(path)));
    }
    // mode=rw makes the engine refuse to create the file, so a store that
    // vanished between the check above and here is not silently made anew.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockWaitMs));
    m_db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                         + QStringLiteral("?mode=rw"));
    try {
        if (!m_db.open())
            throw problem::fromEngine(path, m_db.lastError());
        verifySchema(m_db, path);
        verifySettingsRow(m_db, path);
        checked(m_db, path, QStringLiteral("PRAGMA synchronous=OFF"));
        probeWrite(m_db, path);
        // Each post is its own transaction; FULL makes it survive a crash or power cut.
        checked(m_db, path, QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        close();
        throw;
    }
    m_folder = databaseFolder;
}

void Database::close()
{
    // Only a connection this object added is removed: another session of the
    // same name belongs to someone else.
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_session);
    }
    m_folder.clear();
}

bool Database::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

void Database::create(const QString &databaseFolder)
{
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
                if (!db.transaction())
                    throw StoreError(engineText(db.lastError()));
                for (const TableDef *def : allTables())
                    for (const QString &sql : createStatements(*def))
                        exec(q, sql);

                const TableDef &s = settingsTable();
                q.prepare(QStringLiteral("INSERT INTO %1 (\"Color1\", \"Color2\", \"Color3\", \"Color4\", "
                                         "\"Color5\", \"Color6\", \"ColorEt\", \"PosKl\", \"PosEt\", \"Privat\", "
                                         "\"Email\") VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, '', '')")
                              .arg(quoted(s.name)));
                for (int i = 0; i < 7; ++i)
                    q.addBindValue(kBaseColours[i]);
                if (!q.exec())
                    throw StoreError(engineText(q.lastError()));
                if (!db.commit())
                    throw StoreError(engineText(db.lastError()));
            } catch (const StoreError &e) {
                db.rollback();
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
