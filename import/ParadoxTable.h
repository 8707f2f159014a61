#pragma once

#include "import/SourceTable.h"

#include <memory>

namespace brx::import {

// A Paradox table file (.DB) with its blob file (.MB beside it, when there is
// one), read through pxlib. Texts and memos are turned into Unicode from the
// table's code page: the one its header names, Windows-1251 where it names
// none, or the one given here when the header is known to be wrong.
//
// pxlib reads the table file: its header, fields, records and values. The
// blob file it is not given: pxlib 0.6.8 aborts the process (stack smashing)
// when it opens a blob file whose size is a whole number of 4 KiB blocks,
// which is what every blob file of the tables' own engine is. So the
// blob file's blocks are read here: its layout is checked against its size
// when the table is opened, and each blob is read from the block its pointer
// in the record names, refused as damage when it would lie outside. A record
// past the end of a cut-off table file, which pxlib reads without a word, is
// refused too.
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
