/*
 * Wraps one connection of SQLite's C API on a file and closes it when the object goes. `open`,
 * `exec` and `value` report failure by returning false and storing the engine's code and message
 * through `takeError`. `handleOf` reaches the SQLite connection behind a Qt driver session.
 * `writeProblem` sorts a result code into the cases a user writing a file needs to hear about.
 */
#include "store/SqliteFile.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace brx::store::sqlite {

File::~File() { close(); }

bool File::open(const QString &path, Mode mode)
{
    // Opening again first drops any connection already held.
    close();
    int flags = SQLITE_OPEN_READONLY;
    if (mode == Mode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == Mode::Create)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite can hand back a connection even when opening fails, so its message is read before
    // `close` frees it.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        m_code = rc;
        m_message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return false;
    }
    // Extended result codes are turned off, so `code()` holds primary codes.
    sqlite3_extended_result_codes(m_db, 0);
    // Another program's lock on a file being checked is waited for a while.
    sqlite3_busy_timeout(m_db, 5000);
    return true;
}

void File::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void File::takeError()
{
    // Without a connection there is nothing to ask, so the refusal is reported as misuse.
    m_code = m_db ? sqlite3_errcode(m_db) : SQLITE_MISUSE;
    m_message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(m_code));
}

bool File::exec(const QString &sql)
{
    if (m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    takeError();
    return false;
}

// An empty result, or a NULL in the first column, gives an empty string with `ok` true.
QString File::value(const QString &sql, bool *ok)
{
    QString out;
    bool good = false;
    sqlite3_stmt *st = nullptr;
    if (m_db && sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            if (const unsigned char *text = sqlite3_column_text(st, 0))
                out = QString::fromUtf8(reinterpret_cast<const char *>(text));
            good = true;
        } else {
            good = rc == SQLITE_DONE;
        }
    }
    if (!good)
        takeError();
    // Finalising comes after `takeError`, so the message is the failing step's. Finalising a null
    // statement does nothing.
    sqlite3_finalize(st);
    if (ok)
        *ok = good;
    return out;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    // Any other driver's handle gives null.
    if (!type || qstrcmp(type, "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

WriteProblem writeProblem(int code)
{
    // Only the low eight bits are compared, so an extended code is sorted by its primary code.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return WriteProblem::NoRoom;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return WriteProblem::NotWritable;
    default:
        return WriteProblem::Other;
    }
}

} // namespace brx::store::sqlite
