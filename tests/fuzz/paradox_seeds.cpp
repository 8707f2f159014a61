// Writes the seed inputs of fuzz_paradox into the folder given: sound old
// tables as the test writer makes them, each packed as the fuzz target reads
// its input (see fuzz_paradox.cpp): the table's size, the table, its blob file.
//
//   paradox_seeds OUTPUT_DIR

#include "ParadoxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <functional>

namespace {

using brx::test::ParadoxWriter;
using brx::test::PxField;

// A file that cannot be opened reads as empty, which seed then treats as a failure.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reproducible filler that differs by seed: byte i is i * 31 + seed cut to a char, so seed 1 gives
// 1, 32, 63 and so on.
QByteArray bytes(int size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 31 + seed);
    return b;
}

// Writes one table with `fill` and packs it into OUTPUT_DIR/name.
bool seed(const QDir &out, const char *name, const QList<PxField> &fields, bool withBlobFile,
          const std::function<void(ParadoxWriter &)> &fill)
{
    // The temporary folder and the table written into it go away when seed returns.
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("t.DB"));
    {
        ParadoxWriter w(path, fields, 1251, withBlobFile);
        // The writer exists only inside this block, so it is gone before the table file is read
        // back.
        fill(w);
    }
    const QByteArray table = readFile(path);
    const QByteArray blobs = withBlobFile ? readFile(ParadoxWriter::blobFileOf(path)) : QByteArray();
    // The table's size must fit the two-byte prefix, so 0xFFFF bytes at most; an empty table means
    // nothing was written.
    if (table.isEmpty() || table.size() > 0xFFFF)
        return false;
    QFile f(out.filePath(QLatin1String(name)));
    // Low byte first, as the fuzz target reads it: a table of 2048 bytes gives 0x00 then 0x08.
    const char size[2] = {char(table.size() & 0xFF), char(table.size() >> 8)};
    // The blob file follows with no length of its own; for a table without one nothing follows,
    // which the fuzz target reads as no blob file.
    return f.open(QIODevice::WriteOnly) && f.write(size, 2) == 2 && f.write(table) == table.size()
           && f.write(blobs) == blobs.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: paradox_seeds OUTPUT_DIR\n");
        // Exit code 2 marks wrong usage, 1 a folder or seed that could not be written.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    // One timestamp, with milliseconds, shared by the visits and kinds seeds; visits also uses it
    // shifted back 400 days.
    const QDateTime stamp(QDate(2013, 5, 6), QTime(7, 8, 9, 750), Qt::UTC);
    // Combining with &= still writes every later seed after one fails, and the exit code reports
    // that any of them failed.
    bool ok = true;
    ok &= seed(out, "clients", {{"NrAvto", pxfAlpha, 12}, {"Nr", pxfAutoInc, 4}, {"Car", pxfAlpha, 25}, {"Date", pxfDate, 4}},
               false, [](ParadoxWriter &w) {
                   w.add({QStringLiteral("А123ВС77"), 3, QStringLiteral("Лада"), QDate(2011, 3, 4)});
                   w.add({QStringLiteral("B777OP"), 7, QVariant(), QVariant()});
                   // The counter is set above the highest number stored here (7).
                   w.setLastAutoIncrement(40);
               });
    // Blobs kept in the record, sharing a block, and in blocks of their own.
    ok &= seed(out, "visits",
               {{"Nr", pxfLong, 4}, {"Date", pxfTimestamp, 8}, {"Comment", pxfMemoBLOb, 20}, {"Data_X", pxfBLOb, 10},
                {"Photo", pxfGraphic, 10}},
               true, [&](ParadoxWriter &w) {
                   w.add({7, stamp, QStringLiteral("Замена фильтра.\r\nПромывка."), bytes(5, 1), bytes(300, 2)});
                   // The second visit leaves its date and photo without a value.
                   w.add({3, QVariant(), QStringLiteral("ок"), bytes(5000, 3), QVariant()});
                   w.add({5, stamp.addDays(-400), QVariant(), bytes(100, 4), bytes(2049, 5)});
               });
    ok &= seed(out, "kinds",
               {{"S", pxfShort, 2}, {"L", pxfLong, 4}, {"N", pxfNumber, 8}, {"C", pxfCurrency, 8}, {"B", pxfLogical, 1},
                {"D", pxfDate, 4}, {"T", pxfTime, 4}, {"TS", pxfTimestamp, 8}},
               false, [&](ParadoxWriter &w) {
                   w.add({-3, -70000, 2.75, 12.5, true, QDate(1, 1, 1), QTime(12, 34, 56, 789), stamp});
                   // A record added with an empty list of values.
                   w.add({});
               });
    // Three blocks of records.
    ok &= seed(out, "blocks", {{"Name", pxfAlpha, 20}, {"Nr", pxfLong, 4}}, false, [](ParadoxWriter &w) {
        for (int i = 0; i < 200; ++i)
            w.add({QStringLiteral("record %1").arg(i + 1), i + 1});
    });
    // A table with no records at all.
    ok &= seed(out, "empty", {{"Name", pxfAlpha, 20}}, false, [](ParadoxWriter &) {});
    return ok ? 0 : 1;
}
