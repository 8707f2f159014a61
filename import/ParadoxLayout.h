#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class QIODevice;

namespace brx::import {

// Where the records of a Paradox table file lie, read from the file's own
// bytes: its header and the chain of record blocks that begins at the
// header's first block, each block naming the next.
//
// A damaged header or block can point anywhere: round a loop for ever, or
// through block after block past the end of the file. So the chain is
// walked here, each block at most once and only where the file has it, and
// a table whose counts do not fit its file is refused. The records are then
// read from the places found here.
struct ParadoxLayout {
    struct Block {
        qint64 position;  // of its first record
        qint64 firstRecord;
        int records;
    };

    int recordSize = 0;
    qint64 recordCount = 0; // as the header counts them
    // The records in blocks that the file holds; fewer than recordCount only
    // in a file cut off, where the rest are missing.
    qint64 present = 0;
    std::vector<Block> blocks; // in the order of their records

    // Where record `index` (below `present`) begins in the file.
    qint64 recordPosition(qint64 index) const;
};

// Reads the layout of the table file `file` (open for reading). Returns an
// empty text when it is sound; else why it is not, as words that follow
// "cannot be read: ".
QString readParadoxLayout(QIODevice &file, ParadoxLayout &layout);

} // namespace brx::import
