#pragma once

#include <QString>

class QSqlError;

namespace brx::store {

// An identifier as SQL text: table and field names are always quoted, so a
// name that is also an SQL word (Date, Comment) needs no special care.
QString quoted(const QString &identifier);

// The engine's own words for a refusal, or Qt's where the engine said nothing.
QString engineText(const QSqlError &e);

} // namespace brx::store
