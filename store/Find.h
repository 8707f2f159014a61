#pragma once

#include <QString>
#include <QStringMatcher>
#include <QVariant>

#include <unordered_map>
#include <vector>

namespace brx::store {

// A column a find looks in; a registration number (`plate`) is compared
// without its blanks and with its look-alike letters made one.
struct FindColumn {
    int field = -1;
    bool plate = false;
    bool operator==(const FindColumn &) const = default;
};

// Texts as a find compares them: case folded (Cyrillic as well as Latin),
// so that a text and a record's field agree whatever their case.
QString foldedForFind(const QString &text);
// A registration number as a find compares it: folded, its blanks left out,
// and each Cyrillic letter that Russian plates use made its Latin look-alike
// (А/A, В/B, Е/E, К/K, М/M, Н/H, О/O, Р/P, С/C, Т/T, У/Y, Х/X), so that a
// number typed in either alphabet is found.
QString foldedPlate(const QString &text);

// What a find looks for: the text folded for the plain columns and for the
// plate columns.
struct FindText {
    explicit FindText(const QString &text);
    QString plain;
    QString plate;
    // Made once for the many records a find goes through.
    QStringMatcher plainMatcher;
    QStringMatcher plateMatcher;
};

// The folded texts of a table's records in the columns a find looks in, kept
// in memory: the engines' own case folding depends on the server's locale
// (SQLite's folds ASCII only) and their pattern matching over every record
// is far slower than this. The table keeps it up to date with its own
// writes and drops it when records changed elsewhere.
//
// It may be filled in parts, in the order of the records' ids, ahead of the
// first keystroke: while it is being filled it holds the records up to
// `readUpTo()` and every record written here since it started.
class FindIndex {
public:
    // Whether it holds these columns' texts of every record.
    bool holds(const std::vector<FindColumn> &columns) const { return m_valid && columns == m_columns; }
    bool isValid() const { return m_valid; }
    // Whether it is being filled with these columns' texts.
    bool filling(const std::vector<FindColumn> &columns) const { return m_filling && columns == m_columns; }
    // Whether the table's writes must reach it (it is whole or being filled).
    bool isKept() const { return m_valid || m_filling; }
    const std::vector<FindColumn> &columns() const { return m_columns; }
    // The highest id read while filling (0: none yet).
    qint64 readUpTo() const { return m_readUpTo; }
    // Starts again, empty, to be filled with these columns' texts in parts.
    void startFilling(const std::vector<FindColumn> &columns);
    // A part was read up to the record `id`.
    void readTo(qint64 id) { m_readUpTo = id; }
    // Every record was read.
    void complete();
    // A record's texts: its plain columns and its plate columns, each as
    // one text of a line per column.
    void put(qint64 id, const QString &plain, const QString &plates);
    void drop(qint64 id) { m_texts.erase(id); }
    void invalidate();
    // Whether the record holds the text in one of the columns.
    bool matches(qint64 id, const FindText &text) const;

private:
    struct Texts {
        QString plain; // the plain columns, folded, one a line
        QString plate; // the plate columns, folded, one a line
    };
    std::vector<FindColumn> m_columns;
    std::unordered_map<qint64, Texts> m_texts;
    bool m_valid = false;
    bool m_filling = false;
    qint64 m_readUpTo = 0;
};

} // namespace brx::store
