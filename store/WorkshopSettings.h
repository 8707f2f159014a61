#pragma once

// The workshop's further settings (table dt_workshop): named texts that
// every workplace of the store shares, beyond the settings row.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace brx::store {

class Database;

// Every stored setting by its name; none when this workplace cannot read the
// table (Database::workshopAccess()), so that every setting keeps its default.
QMap<QString, QString> readWorkshopSettings(Database &db);

// Stores the settings, each in place of the one of its name, all in one
// transaction; the other workplaces of a shared store hear of the change.
// Throws StoreError when this workplace may not change them, a name or text
// is longer than the table keeps, or the store refuses.
void writeWorkshopSettings(Database &db, const QList<QPair<QString, QString>> &settings);

} // namespace brx::store
