#pragma once

#include <QSqlDatabase>
#include <QString>

namespace brx::store {

// File name of the store inside the database folder (Base/).
inline constexpr const char *kStoreFileName = "brx-store.sqlite";

// The one named connection ("session") to the store file in the database folder.
// Opening never creates anything. Every refusal is a StoreError whose text
// names the store file and says what the user can do (see Problems.h).
class Database {
public:
    // How long a statement waits by default for another program's lock on the
    // file before the store counts as in use.
    static constexpr int kDefaultLockWaitMs = 5000;

    explicit Database(QString sessionName = QStringLiteral("BrX_Session"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the store and makes sure it can be worked with, so that problems
    // show at start rather than when the positions are saved on closing.
    // Throws StoreError when the store is missing, in use by another program,
    // damaged (not a store, or lacking a table or field the program needs),
    // without its settings row, or cannot be written (a read-only file or
    // folder, a full disk).
    void open(const QString &databaseFolder);
    void close();
    bool isOpen() const;

    // Takes effect on the next open.
    void setLockWaitMs(int milliseconds) { m_lockWaitMs = milliseconds; }

    QString folder() const { return m_folder; }
    QString filePath() const;
    QSqlDatabase &sql() { return m_db; }

    // The store file of a database folder.
    static QString fileIn(const QString &databaseFolder);

    // Creates a new, empty store with its single settings row (base colours,
    // positions 0). Throws StoreError if the file already exists or cannot be made.
    // This is a set-up step of its own; the program never calls it.
    static void create(const QString &databaseFolder);
    static bool exists(const QString &databaseFolder);

private:
    QString m_session;
    QString m_folder;
    QSqlDatabase m_db;
    int m_lockWaitMs = kDefaultLockWaitMs;
};

} // namespace brx::store
