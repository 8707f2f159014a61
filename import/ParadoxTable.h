#pragma once

#include "import/SourceTable.h"

#include <memory>

namespace brx::import {

// A Paradox table file (.DB) with its blob file (.MB beside it, when there is
// one), read by a reader of our own: the header's fields (ParadoxHeader),
// where the records lie (ParadoxLayout), and the values, each decoded from
// its bytes. Texts and memos are turned into Unicode from the table's code
// page (CodePages): the one its header names, Windows-1251 where it names
// none, or the one given here when the header is known to be wrong.
//
// Nothing in the file is followed without a check: the chain of record
// blocks is walked once, each block at most once and only where the file
// has it; the blob file's layout is checked against its size when the table
// is opened, and each blob is read from the block its pointer in the record
// names, refused as damage when it would lie outside. A record past the end
// of a cut-off table file is refused too.
class ParadoxTable : public SourceTable {
public:
    // Throws ImportError naming the file when it cannot be opened or its
    // header, or its blob file's block layout, is damaged.
    explicit ParadoxTable(const QString &path, int codePage = 0);
    ~ParadoxTable() override;

    QString fileName() const override;
    const QList<SourceField> &fields() const override;
    int recordCount() const override;
    QVariantList record(int index) override;
    QList<std::pair<int, QString>> takeRemarks() override;
    qint64 lastAutoIncrement() const override;

    // The code page its texts are read in.
    int codePage() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// File names of the old tables. The etalons' name was always written in
// small letters; the others end in .DB.
inline constexpr const char *kOldClients = "dt_klient.DB";
inline constexpr const char *kOldVisits = "dt_data.DB";
inline constexpr const char *kOldEtalons = "dt_etalon.db";
inline constexpr const char *kOldSettings = "dt_brovo.DB";

// The four tables of an old Base folder, found by name whatever the case of
// the letters. Throws ImportError naming the folder or the missing file.
OldTables openOldBase(const QString &folder, int codePage = 0);

} // namespace brx::import
