#include "store/Sql.h"

#include <QCoreApplication>
#include <QSqlError>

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

} // namespace brx::store
