#pragma once

#include <QString>

struct sqlite3;
class QSqlDatabase;

namespace brx::store::sqlite {

// One connection of the engine's own API on a file, closed when it goes: for
// the copies made page by page and for checking a file away from the
// program's session.
class File {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    File() = default;
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // False with `code()` and `message()` set when the file cannot be opened.
    bool open(const QString &path, Mode mode);
    void close();
    sqlite3 *handle() const { return m_db; }

    // Runs statements without rows; false with `code()` and `message()` set.
    bool exec(const QString &sql);
    // The first column of the first row; `ok` false on a refusal.
    QString value(const QString &sql, bool *ok = nullptr);

    int code() const { return m_code; }
    QString message() const { return m_message; }
    // Takes the last refusal of the connection.
    void takeError();

private:
    sqlite3 *m_db = nullptr;
    int m_code = 0;
    QString m_message;
};

// The engine's connection behind a session of Qt's driver on a store file,
// or null.
sqlite3 *handleOf(const QSqlDatabase &db);

// What a result code means for the user of a file being written: no room,
// no permission, or else the engine's words.
enum class WriteProblem { NoRoom, NotWritable, Other };
WriteProblem writeProblem(int code);

} // namespace brx::store::sqlite
