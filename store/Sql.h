#pragma once

#include <QString>

#include <cstdint>

class QSqlDatabase;
class QSqlError;

namespace brx::store {

// An identifier as SQL text: table and field names are always quoted, so a
// name that is also an SQL word (Date, Comment) needs no special care.
QString quoted(const QString &identifier);

// A text as an SQL string literal, quotes inside it doubled.
QString literal(const QString &text);

// The engine's own words for a refusal, or Qt's where the engine said nothing,
// or that nobody said anything: never empty.
QString engineText(const QSqlError &e);

// The engine's result code of a refusal (extended where the engine gave one),
// 0 where there is none, e.g. when the driver itself refused.
int engineCode(const QSqlError &e);

// The socket of an open server connection (for the statement watch and the
// driver's notifier); -1 when there is none or the driver does not show it.
std::intptr_t serverSocket(const QSqlDatabase &db);

} // namespace brx::store
