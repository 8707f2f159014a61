// Feeds arbitrary old table files to the old-table reader: the input is a
// table file and, after it, the blob file beside it (a damaged disk can
// leave anything in either), and every record and value of it is read.
//
// Input: [table size low][table size high][table bytes...][blob bytes...];
// a table size past the end of the input takes the rest. No blob bytes: the
// table has no blob file.
//
// Checked whatever the bytes: opening and reading end (a refusal is an
// ImportError naming the file), and every value read is of its field's kind
// or no value.

#include "import/ParadoxTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace brx::import;

[[noreturn]] void fail(const char *what, int field)
{
    std::fprintf(stderr, "invariant broken: %s (field %d)\n", what, field);
    std::abort();
}

bool write(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

QMetaType::Type typeOf(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Text:
    case SourceKind::Memo:
    case SourceKind::Decimal:
        return QMetaType::QString;
    case SourceKind::Integer:
        return QMetaType::LongLong;
    case SourceKind::Float:
        return QMetaType::Double;
    case SourceKind::Logical:
        return QMetaType::Bool;
    case SourceKind::Date:
        return QMetaType::QDate;
    case SourceKind::Time:
        return QMetaType::QTime;
    case SourceKind::Timestamp:
        return QMetaType::QDateTime;
    case SourceKind::Blob:
        return QMetaType::QByteArray;
    }
    return QMetaType::UnknownType;
}

void readAll(ParadoxTable &table)
{
    const QList<SourceField> &fields = table.fields();
    for (int index = 0; index < table.recordCount(); ++index) {
        const QVariantList values = table.record(index);
        if (values.size() != fields.size())
            fail("a record without a value per field", int(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (v.isValid() && v.typeId() != typeOf(fields[i].kind))
                fail("a value of another kind than its field", i);
            // A date or time the reader hands on is one that exists.
            if ((v.typeId() == QMetaType::QDate && !v.toDate().isValid())
                || (v.typeId() == QMetaType::QTime && !v.toTime().isValid())
                || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()))
                fail("a day or time no calendar has", i);
        }
        for (const auto &[field, why] : table.takeRemarks())
            if (field < 0 || field >= fields.size() || why.isEmpty())
                fail("a remark on no field", field);
    }
    table.lastAutoIncrement();
}

// The files are rewritten for every input: in memory where the system has a
// folder there, as a disk's file system may flush a file cut to nothing and
// written again, which would take most of the run.
QString folderTemplate()
{
    const QDir memory(QStringLiteral("/dev/shm"));
    return (memory.exists() ? memory : QDir::temp()).filePath(QStringLiteral("fuzz_paradox-XXXXXX"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder(folderTemplate());
    static const QString tablePath = QDir(folder.path()).filePath(QStringLiteral("dt_data.DB"));
    static const QString blobPath = QDir(folder.path()).filePath(QStringLiteral("dt_data.MB"));
    if (size < 2 || !folder.isValid())
        return 0;
    std::size_t tableSize = std::size_t(data[0]) | (std::size_t(data[1]) << 8);
    const std::uint8_t *body = data + 2;
    const std::size_t bodySize = size - 2;
    if (tableSize > bodySize)
        tableSize = bodySize;
    QFile::remove(blobPath);
    if (!write(tablePath, body, tableSize))
        return 0;
    if (tableSize < bodySize && !write(blobPath, body + tableSize, bodySize - tableSize))
        return 0;
    try {
        ParadoxTable table(tablePath);
        readAll(table);
    } catch (const ImportError &e) {
        if (!e.text().contains(QStringLiteral("dt_data.DB")))
            fail("a refusal that does not name the file", -1);
    }
    return 0;
}
