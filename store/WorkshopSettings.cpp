/*
 * Reads and writes the workshop's named settings, one row of name and value each, through the
 * store's Database. Reading gives an empty map when this workplace has no access to the table, so
 * callers keep their defaults. Writing first checks write access and the length of every name and
 * text against the table's field sizes, so nothing reaches the server when one fails. It then
 * upserts every pair, runs the dialect's notification if it has one, and commits, all inside
 * db.await, and keeps only the first failure to throw as the store's refusal once the wait is
 * over.
 */
#include "store/WorkshopSettings.h"

#include "store/Database.h"
#include "store/Record.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace brx::store {

QMap<QString, QString> readWorkshopSettings(Database &db)
{
    QMap<QString, QString> settings;
    if (db.workshopAccess() == WorkshopAccess::None)
        return settings;
    // A name stored twice would keep the later record's value, since QMap::insert replaces.
    for (const Record &r : readRecords(db, workshopTable()))
        settings.insert(r.asString(workshop::Name), r.asString(workshop::Value));
    return settings;
}

void writeWorkshopSettings(Database &db, const QList<QPair<QString, QString>> &settings)
{
    const TableDef &def = workshopTable();
    // Read-only access also throws here, before any length check or connection.
    if (db.workshopAccess() != WorkshopAccess::ReadWrite)
        throw StoreError(QCoreApplication::translate("Store", "The workshop settings of the store %1 cannot be "
                                                              "changed from this workplace: its user may not change "
                                                              "the table %2.")
                             .arg(db.shownName(), def.name));
    // Both the name and the value are checked against their own field's size. With a size of 40, a
    // 41-character text throws and names the setting.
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
    QSqlQuery q(sql);
    // Only statements in the wait: what a refusal means is told here.
    std::optional<QSqlError> refused;
    db.await([&] {
        // Keeps only the first error, so a later failure such as a failed commit never hides the
        // cause. It returns `done` so that each step can gate the next.
        const auto ok = [&](bool done, const QSqlError &error) {
            if (!done && !refused)
                refused = error;
            return done;
        };
        bool done = sql.transaction();
        // No transaction began, so there is nothing to roll back.
        if (!ok(done, sql.lastError()))
            return;
        // Prepared once and run for each pair. ON CONFLICT on the name makes an existing name take
        // the new value instead of failing on the unique name.
        done = q.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) ON CONFLICT (%2) DO UPDATE SET %3 = "
                                        "excluded.%3")
                             .arg(quoted(def.name), quoted(workshop::Name), quoted(workshop::Value)));
        // Stops at the first failed insert. That error is still in q.lastError() for the check
        // below.
        for (auto it = settings.begin(); done && it != settings.end(); ++it) {
            q.addBindValue(it->first);
            q.addBindValue(it->second);
            done = q.exec();
        }
        // The notification runs only after every insert succeeded, and an empty statement skips
        // it.
        if (const QString notify = db.dialect().notifyStatement(def.name); done && !notify.isEmpty())
            done = q.exec(notify);
        if (ok(done, q.lastError())) {
            done = sql.commit();
            ok(done, sql.lastError());
        }
        // This covers a failed prepare, insert, notification or commit alike.
        if (!done)
            sql.rollback();
    });
    // Thrown after await has returned, from this function rather than from inside the work.
    if (refused)
        throw db.refusal(*refused);
}

} // namespace brx::store
