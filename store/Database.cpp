#include "store/Database.h"

#include "store/Schema.h"
#include "store/Sql.h"
#include "store/StoreError.h"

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

[[noreturn]] void missing(const QString &folder, const QString &why)
{
    throw StoreError(QStringLiteral("The store in folder \"%1\" is missing: %2").arg(shownFolder(folder), why));
}

[[noreturn]] void damaged(const QString &folder, const QString &why)
{
    throw StoreError(QStringLiteral("The store in folder \"%1\" is damaged: %2").arg(shownFolder(folder), why));
}

// Checks that every table and field the program reads is there. Any failing
// query on a file that is not a database reports the engine's own reason.
void verifySchema(QSqlDatabase &db, const QString &folder)
{
    for (const TableDef *def : allTables()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(def->name)))
            damaged(folder, engineText(q.lastError()));
        QSet<QString> columns;
        while (q.next())
            columns.insert(q.value(1).toString().toLower());
        if (columns.isEmpty())
            damaged(folder, QStringLiteral("there is no table %1.").arg(def->name));
        QStringList needed;
        needed << keyColumn(*def);
        for (const FieldDef &f : def->fields)
            needed << f.name;
        for (const QString &name : needed)
            if (!columns.contains(name.toLower()))
                damaged(folder, QStringLiteral("table %1 has no field %2.").arg(def->name, name));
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

QString Database::filePath() const { return QDir(m_folder).filePath(QString::fromLatin1(kStoreFileName)); }

bool Database::exists(const QString &databaseFolder)
{
    return QFileInfo(QDir(databaseFolder).filePath(QString::fromLatin1(kStoreFileName))).isFile();
}

void Database::open(const QString &databaseFolder)
{
    close();
    const QFileInfo dir(databaseFolder);
    if (!dir.isDir())
        missing(databaseFolder, QStringLiteral("the folder does not exist."));
    const QString path = QDir(databaseFolder).filePath(QString::fromLatin1(kStoreFileName));
    if (!QFileInfo(path).isFile())
        missing(databaseFolder, QStringLiteral("there is no file %1.").arg(QString::fromLatin1(kStoreFileName)));

    if (QSqlDatabase::contains(m_session))
        throw StoreError(QStringLiteral("The store in folder \"%1\" cannot be opened: a session named %2 is already open.")
                             .arg(shownFolder(databaseFolder), m_session));
    m_db = QSqlDatabase::addDatabase(kDriver, m_session);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_session);
        throw StoreError(QStringLiteral("The store in folder \"%1\" cannot be opened: the SQLite driver is not available.")
                             .arg(shownFolder(databaseFolder)));
    }
    // mode=rw makes the engine refuse to create the file, so a store that
    // vanished between the check above and here is not silently made anew.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    m_db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                         + QStringLiteral("?mode=rw"));
    if (!m_db.open()) {
        const QString why = engineText(m_db.lastError());
        close();
        damaged(databaseFolder, why);
    }
    try {
        verifySchema(m_db, databaseFolder);
        QSqlQuery q(m_db);
        // Each post is its own transaction; FULL makes it survive a crash or power cut.
        if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")))
            damaged(databaseFolder, engineText(q.lastError()));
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
    const QString path = QDir(databaseFolder).filePath(QString::fromLatin1(kStoreFileName));
    if (QFileInfo::exists(path))
        throw StoreError(QStringLiteral("The store in folder \"%1\" already exists: %2")
                             .arg(shownFolder(databaseFolder), QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(databaseFolder))
        throw StoreError(QStringLiteral("The folder \"%1\" cannot be made.").arg(shownFolder(databaseFolder)));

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
                q.prepare(QStringLiteral("INSERT INTO \"%1\" (\"Color1\", \"Color2\", \"Color3\", \"Color4\", "
                                         "\"Color5\", \"Color6\", \"ColorEt\", \"PosKl\", \"PosEt\", \"Privat\", "
                                         "\"Email\") VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, '', '')")
                              .arg(s.name));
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
        throw StoreError(QStringLiteral("The store in folder \"%1\" cannot be made: %2")
                             .arg(shownFolder(databaseFolder), failure));
    }
}

} // namespace brx::store
