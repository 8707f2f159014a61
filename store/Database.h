#pragma once

#include <QSqlDatabase>
#include <QString>

namespace brx::store {

// File name of the store inside the database folder (Base/).
inline constexpr const char *kStoreFileName = "brx-store.sqlite";

// The one named connection ("session") to the store file in the database folder.
// Opening never creates anything: a missing or damaged store is an error whose
// text names the folder.
class Database {
public:
    explicit Database(QString sessionName = QStringLiteral("BrX_Session"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Throws StoreError when the file is missing, is not a store, or lacks a
    // table or field the program needs.
    void open(const QString &databaseFolder);
    void close();
    bool isOpen() const;

    QString folder() const { return m_folder; }
    QString filePath() const;
    QSqlDatabase &sql() { return m_db; }

    // Creates a new, empty store with its single settings row (base colours,
    // positions 0). Throws StoreError if the file already exists or cannot be made.
    // This is a set-up step of its own; the program never calls it.
    static void create(const QString &databaseFolder);
    static bool exists(const QString &databaseFolder);

private:
    QString m_session;
    QString m_folder;
    QSqlDatabase m_db;
};

} // namespace brx::store
