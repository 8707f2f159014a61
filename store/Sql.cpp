#include "store/Sql.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <libpq-fe.h>

namespace brx::store {

QString quoted(const QString &identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString engineText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    // A driver may refuse without setting an error at all.
    return t.isEmpty() ? QCoreApplication::translate("Store", "the database engine gave no reason") : t;
}

int engineCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

std::intptr_t serverSocket(const QSqlDatabase &db)
{
    if (!db.driver())
        return -1;
    // The driver names the connection's type by its C name or by its alias.
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    if (type && (qstrcmp(type, "pg_conn*") == 0 || qstrcmp(type, "PGconn*") == 0))
        if (PGconn *connection = *static_cast<PGconn *const *>(handle.constData()))
            return PQsocket(connection);
    return -1;
}

} // namespace brx::store
