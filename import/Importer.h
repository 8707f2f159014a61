#pragma once

#include "import/SourceTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace brx::store {
class Database;
}

namespace brx::import {

// A change the import made to the old data, or something it could not carry
// over, with the records (1-based, as in the old file) it concerns.
struct ImportNote {
    QString file;
    QString field;      // empty: the whole table
    QString reason;
    QList<int> records; // in file order
    QStringList values; // the old value of each record, where the reason names one
};

struct TableCount {
    QString file;
    int records = 0; // read from the old file
    int added = 0;   // new records in the store
};

struct ImportSummary {
    TableCount clients, visits, etalons, settings;
    int mergedClients = 0;     // registration numbers already in the store
    qint64 numberShift = 0;    // added to every old client number (a filled store only)
    qint64 nextClientNumber = 0;
    QList<ImportNote> notes;
};

// Brings the old tables into an open store, in one transaction: either all
// of it is there afterwards or, after any refusal, nothing.
//
// Clients keep their numbers, so that every visit still belongs to its
// client, and the store numbers new clients after the highest number the old
// data used (clients, visits, and the old table's own counter, so that a
// client deleted long ago does not hand its visits to a new one). Into a store
// that already holds data (allowed only with setIntoFilled) the old numbers are
// moved up past every number used there, and a client whose registration
// number is already in the store gets the old visits added to it.
//
// Values that do not fit the store's fields are changed as little as
// possible and listed in the summary: a text longer than its field is cut to
// the field's length (the whole old text is in the summary), a fraction in a
// whole-number field is rounded, a time of day in a day-only field dropped.
// Memo line breaks become the store's single line feeds.
class Importer {
public:
    using Progress = std::function<void(const QString &file, int done, int total)>;

    explicit Importer(store::Database &db);

    void setIntoFilled(bool on) { m_intoFilled = on; }
    // Called every `every` records of a table and once at its end.
    void setProgress(Progress progress, int every = 1000);

    // Throws ImportError (or StoreError) when an old table is damaged, the
    // store refuses a record or the store is filled; the store is then as it
    // was.
    ImportSummary run(OldTables &old);

private:
    store::Database &m_db;
    bool m_intoFilled = false;
    Progress m_progress;
    int m_every = 1000;
};

} // namespace brx::import
