#pragma once

#include "store/Schema.h"
#include "store/StoreError.h"

#include <QString>
#include <QStringList>

class QSqlError;

namespace brx::store {

enum class Engine { Sqlite, Postgres };

// The settings file in the database folder that names a PostgreSQL server;
// without it the store is the SQLite file in that folder.
inline constexpr const char *kServerConfigName = "brx-server.ini";

// Where a PostgreSQL store is. The password is never kept here: libpq's own
// password file or its environment give it.
struct ServerConfig {
    QString host = QStringLiteral("localhost"); // a name, an address, or a socket folder
    int port = 5432;
    QString database = QStringLiteral("brx");
    QString user;
    QString file; // the settings file it was read from

    // "host:port, database name", for the user's messages.
    QString shown() const;
};

// The server the database folder names, or nothing when it names none.
bool hasServerConfig(const QString &databaseFolder);
ServerConfig readServerConfig(const QString &databaseFolder);
// Makes the database folder name that server (for set-up tools and tests).
// False when the file cannot be written.
bool writeServerConfig(const QString &databaseFolder, const ServerConfig &config);

// Everything in which the two engines differ, in one place: column types,
// record numbers, text order, how a record's version and the columns of a
// table are read, how other sessions hear of a change, and what a refusal
// means for the user. The table engine above it is the same for both.
class Dialect {
public:
    explicit Dialect(Engine engine = Engine::Sqlite) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    QString columnType(const FieldDef &f) const;
    // The statements that make the table and its indexes in an empty store.
    // Text compares and sorts by its bytes on both engines.
    QStringList createStatements(const TableDef &def) const;
    // A query of one row per column of the table, the column's name first.
    QString columnsQuery(const QString &table) const;
    // A query of one row per column of the table: its name, and the width it
    // declares (NULL where it declares none, as a plain text column).
    QString columnWidthsQuery(const QString &table) const;

    // Statements after which the engine numbers the next record of the table
    // (its AutoInc field) above `last` and above every number in the table,
    // never lower than it would have anyway: for records brought in with
    // their numbers kept.
    QStringList continueNumberingAfter(const TableDef &def, qint64 last) const;

    // An expression that changes whenever another session writes the record
    // (empty where only one program works on the store at a time).
    QString rowVersion() const;

    // The channel on which sessions tell each other of a change, and the
    // statement that does it inside a write (empty: the engine has none).
    static constexpr const char *kChangeChannel = "brx_store";
    QString notifyStatement(const QString &table) const;

    // Whether the engine refused a value of a field with a unique index
    // because another record holds it already.
    bool keyTaken(const QSqlError &e) const;

    // Whether the engine's refusal means the connection to the server is gone
    // (the server stopped, the network failed), so that the session must
    // connect again.
    bool connectionLost(const QSqlError &e) const;

private:
    Engine m_engine;
};

} // namespace brx::store
