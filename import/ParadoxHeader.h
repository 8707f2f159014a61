#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

class QIODevice;

namespace brx::import {

// The field types of a Paradox table, as its header codes them.
enum class ParadoxType : unsigned char {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    MemoBlob = 0x0C,
    Blob = 0x0D,
    FmtMemoBlob = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// What a table file's header says of its records' fields, read from the
// file's own bytes.
struct ParadoxHeader {
    struct Field {
        QString name;
        ParadoxType type;
        int length = 0;   // bytes in a record
        int decimals = 0; // a BCD number's digits after the point
    };
    std::vector<Field> fields;
    int recordSize = 0;
    int codePage = 0;       // 0: the header names none
    qint64 autoIncrement = 0; // the last number the table's counter gave
};

// Reads the header of the table file `file` (open for reading). Returns an
// empty text when it is sound: every field of a type and length the tables
// have, the fields filling a record; else why not, as words that follow
// "cannot be read: ".
QString readParadoxHeader(QIODevice &file, ParadoxHeader &header);

} // namespace brx::import
