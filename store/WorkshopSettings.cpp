#include "store/WorkshopSettings.h"

#include "store/Database.h"
#include "store/Record.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace brx::store {

QMap<QString, QString> readWorkshopSettings(Database &db)
{
    QMap<QString, QString> settings;
    if (db.workshopAccess() == WorkshopAccess::None)
        return settings;
    for (const Record &r : readRecords(db, workshopTable()))
        settings.insert(r.asString(workshop::Name), r.asString(workshop::Value));
    return settings;
}

void writeWorkshopSettings(Database &db, const QList<QPair<QString, QString>> &settings)
{
    const TableDef &def = workshopTable();
    if (db.workshopAccess() != WorkshopAccess::ReadWrite)
        throw StoreError(QCoreApplication::translate("Store", "The workshop settings of the store %1 cannot be "
                                                              "changed from this workplace: its user may not change "
                                                              "the table %2.")
                             .arg(db.shownName(), def.name));
    for (const auto &[name, value] : settings)
        for (const auto &[field, text] : {QPair{workshop::Name, name}, QPair{workshop::Value, value}})
            if (text.size() > def.field(field)->size)
                throw StoreError(QCoreApplication::translate("Store", "The workshop setting \"%1\" is longer than "
                                                                      "the %2 characters the store keeps.")
                                     .arg(name)
                                     .arg(def.field(field)->size));

    db.ensureConnected();
    const StatementWatch::Scope watch = db.watchStatement();
    QSqlDatabase &sql = db.sql();
    if (!sql.transaction())
        throw db.refusal(sql.lastError());
    try {
        QSqlQuery q(sql);
        const auto run = [&](bool ok) {
            if (!ok)
                throw db.refusal(q.lastError());
        };
        run(q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) ON CONFLICT (%2) DO UPDATE SET %3 = "
                                     "excluded.%3")
                          .arg(quoted(def.name), quoted(workshop::Name), quoted(workshop::Value))));
        for (const auto &[name, value] : settings) {
            q.addBindValue(name);
            q.addBindValue(value);
            run(q.exec());
        }
        if (const QString notify = db.dialect().notifyStatement(def.name); !notify.isEmpty())
            run(q.exec(notify));
        if (!sql.commit())
            throw db.refusal(sql.lastError());
    } catch (...) {
        sql.rollback();
        throw;
    }
}

} // namespace brx::store
