#pragma once

// The tables that came after the first stores were made (Schema.h
// addedTables()): an older store gets them when it is opened, all of them in
// one transaction or none. A store on a server whose user may not make
// tables, or may not read them, still opens: what those tables keep takes
// its defaults, and the user is told once.

#include "store/Dialect.h"

#include <QSqlQuery>
#include <QString>

#include <functional>

namespace brx::store {

// What this workplace may do with the workshop settings table.
enum class WorkshopAccess {
    ReadWrite,
    ReadOnly, // read, but changes are refused
    None,     // neither: the settings keep their defaults
};

struct AddedTablesState {
    WorkshopAccess access = WorkshopAccess::None;
    QString notice; // what to tell the user once; empty when all is well
};

// `run` runs one statement of the check and throws StoreError when the
// engine refuses it; `shown` names the store, `user` the server user (empty
// for a file).
AddedTablesState addMissingTables(QSqlDatabase &db, const Dialect &dialect, const QString &shown, const QString &user,
                                  const std::function<QSqlQuery(const QString &)> &run);

} // namespace brx::store
