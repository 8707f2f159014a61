#include "store/AddedTables.h"

#include "store/Problems.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlError>

namespace brx::store {

namespace {

// The columns the table has; none when it is not there.
QSet<QString> columnsOf(const TableDef &def, const Dialect &dialect,
                        const std::function<QSqlQuery(const QString &)> &run)
{
    QSqlQuery q = run(dialect.columnsQuery(def.name));
    QSet<QString> columns;
    while (q.next())
        columns.insert(q.value(0).toString().toLower());
    return columns;
}

// The first field of the table that the columns lack; empty when none.
QString lackedField(const TableDef &def, const QSet<QString> &columns)
{
    QStringList needed{keyColumn(def)};
    for (const FieldDef &f : def.fields)
        needed << f.name;
    for (const QString &name : needed)
        if (!columns.contains(name.toLower()))
            return name;
    return {};
}

// Makes the tables in one transaction; the engine's words when it cannot.
QString makeTables(QSqlDatabase &db, const Dialect &dialect, const QList<const TableDef *> &tables)
{
    if (!db.transaction())
        return engineText(db.lastError());
    QSqlQuery q(db);
    for (const TableDef *def : tables)
        for (const QString &sql : dialect.createStatements(*def))
            if (!q.exec(sql)) {
                const QString why = engineText(q.lastError());
                q.finish();
                db.rollback();
                return why;
            }
    if (!db.commit()) {
        const QString why = engineText(db.lastError());
        db.rollback();
        return why;
    }
    return {};
}

// Whether the table is there. A server lists the columns only of the tables
// its user has some right on, so there the catalogue is asked instead.
bool exists(const TableDef &def, const Dialect &dialect, const std::function<QSqlQuery(const QString &)> &run)
{
    if (dialect.engine() != Engine::Postgres)
        return !columnsOf(def, dialect, run).isEmpty();
    QSqlQuery q = run(QStringLiteral("SELECT to_regclass(%1) IS NOT NULL").arg(literal(quoted(def.name))));
    return q.next() && q.value(0).toBool();
}

bool allowed(const std::function<QSqlQuery(const QString &)> &run, const TableDef &def, const char *rights)
{
    QStringList checks;
    for (const QString &right : QString::fromLatin1(rights).split(QLatin1Char(' ')))
        checks << QStringLiteral("has_table_privilege(%1, '%2')").arg(literal(quoted(def.name)), right);
    QSqlQuery q = run(QStringLiteral("SELECT ") + checks.join(QStringLiteral(" AND ")));
    return q.next() && q.value(0).toBool();
}

} // namespace

AddedTablesState addMissingTables(QSqlDatabase &db, const Dialect &dialect, const QString &shown, const QString &user,
                                  const std::function<QSqlQuery(const QString &)> &run)
{
    AddedTablesState state;
    const TableDef &workshop = workshopTable();
    QList<const TableDef *> missing;
    for (const TableDef *def : addedTables())
        if (!exists(*def, dialect, run))
            missing << def;
    if (!missing.isEmpty()) {
        const QString why = makeTables(db, dialect, missing);
        // Another workplace may have added them meanwhile: what counts is
        // whether they are there now.
        if (!why.isEmpty() && !exists(workshop, dialect, run)) {
            state.notice = problem::tableNotAdded(shown, workshop.name, why);
            return state;
        }
    }
    const bool server = dialect.engine() == Engine::Postgres;
    // A table added by another user of the server belongs to that user:
    // this one may have been given less on it than on the others, and
    // without the right to read it its fields cannot even be listed.
    if (server && !allowed(run, workshop, "SELECT")) {
        state.notice = problem::tableNotReadable(shown, user, workshop.name);
        return state;
    }
    const QString lacked = lackedField(workshop, columnsOf(workshop, dialect, run));
    if (!lacked.isEmpty()) {
        state.notice = problem::tableUnusable(
            shown, workshop.name, QCoreApplication::translate("Store", "it has no field %1").arg(lacked));
        return state;
    }
    state.access = !server || allowed(run, workshop, "INSERT UPDATE DELETE") ? WorkshopAccess::ReadWrite
                                                                            : WorkshopAccess::ReadOnly;
    return state;
}

} // namespace brx::store
