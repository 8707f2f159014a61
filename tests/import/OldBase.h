/*
 * Writes, with ParadoxWriter, the four old tables the import tests read: clients, visits, etalons
 * and settings, each from its own field list and a few records chosen to reach the import's edge
 * cases. write() empties the folder and then writes each table in turn, the clients in code page
 * 1251 and with a last auto-increment value set. Visit records are padded to their full width by
 * visit() and then filled by the field places kTestA1, kPrm1 and curveField. Curve and photo blobs
 * come from series, timeAxis, current and jpegPhoto.
 */
#pragma once

#include "ParadoxWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTime>

#include <cmath>
#include <cstring>

extern "C" {
#include <paradox.h>
}

namespace brx::import::test {

using brx::test::ParadoxWriter;
using brx::test::PxField;

// One series of a waveform blob pair: 8-byte little-endian doubles.
inline QByteArray series(int points, double (*f)(int))
{
    // Every byte is set in the loop below, so the array need not be initialized first.
    QByteArray bytes(points * 8, Qt::Uninitialized);
    for (int i = 0; i < points; ++i) {
        const double x = f(i);
        // The double's bits are copied into an integer and emitted lowest byte first, so the bytes
        // are little-endian whatever the host's byte order.
        quint64 bits = 0;
        std::memcpy(&bits, &x, 8);
        for (int b = 0; b < 8; ++b)
            bytes[i * 8 + b] = char(bits >> (8 * b));
    }
    return bytes;
}

// Points 0.004 apart, so point 250 lies at 1.0.
inline QByteArray timeAxis(int points) { return series(points, [](int i) { return i * 0.004; }); }
// A sine of amplitude 1.5 plus i % 7 thousandths, e.g. point 10 gives 1.5 * sin(0.25) + 0.003.
inline QByteArray current(int points) { return series(points, [](int i) { return 1.5 * std::sin(i / 40.0) + i % 7 * 1e-3; }); }

inline QByteArray jpegPhoto()
{
    // A 64 by 48 picture with one colour per row, red rising by 5 a row to 235 at row 47 while
    // green falls to 20, saved as JPEG at quality 90 into memory.
    QImage image(64, 48, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < 48; ++y)
        p.fillRect(0, y, 64, 1, QColor(y * 5, 255 - y * 5, 128));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The four old tables, field by field as they were made, with a few
// records each: Cyrillic texts in code page 1251, memos with the old line
// breaks, 2500-point curves and a photo in the blob files, visits whose
// client numbers are not their clients' places, a visit of a client deleted
// long ago, and a client counter past every number still in use.
struct OldBase {
    // Registration numbers in file order; "B777OP" is third in the file but
    // first in the store's order.
    static inline const QString kReg1 = QStringLiteral("А123ВС77");
    static inline const QString kReg2 = QStringLiteral("№№№№№№№№№№№№"); // 12 signs of three UTF-8 bytes each
    static inline const QString kReg3 = QStringLiteral("B777OP");
    // Higher than every client number in the file (3, 12, 7), so the next free number, 41, must
    // come from this counter and not from the records.
    static constexpr int kLastAutoInc = 40;

    static QList<PxField> clientFields()
    {
        return {{"NrAvto", pxfAlpha, 12}, {"Nr", pxfAutoInc, 4},    {"Car", pxfAlpha, 25},
                {"Injector", pxfAlpha, 25}, {"Email", pxfAlpha, 30}, {"Comment", pxfAlpha, 80},
                {"Date", pxfDate, 4}};
    }

    static QList<PxField> visitFields()
    {
        // 34 fields in all: four leading ones, six TestA and six TestB channels, Prm1 and Prm2,
        // then an X and a Y blob for each of eight curves.
        QList<PxField> f{{"Nr", pxfLong, 4}, {"Date", pxfTimestamp, 8}, {"Odometr", pxfAlpha, 20}, {"Comment", pxfMemoBLOb, 20}};
        for (int ch = 1; ch <= 6; ++ch)
            f.append({QByteArray("TestA_") + QByteArray::number(ch), pxfShort, 2});
        for (int ch = 1; ch <= 6; ++ch)
            f.append({QByteArray("TestB_") + QByteArray::number(ch), pxfLong, 4});
        f.append({"Prm1", pxfNumber, 8});
        f.append({"Prm2", pxfNumber, 8});
        for (const char *c : {"Data1", "Data2", "Data3", "Data4", "Data5", "Data6", "DataEt", "DataPoint"}) {
            f.append({QByteArray(c) + "_X", pxfBLOb, 10});
            f.append({QByteArray(c) + "_Y", pxfBLOb, 10});
        }
        return f;
    }

    static QList<PxField> etalonFields()
    {
        return {{"Injector", pxfAlpha, 40}, {"Car", pxfAlpha, 40},      {"Engine", pxfAlpha, 40},
                {"Date", pxfTimestamp, 8},  {"Comment", pxfMemoBLOb, 30}, {"InjType", pxfShort, 2},
                {"Photo", pxfBLOb, 10}, {"SeriesEtalonX", pxfBLOb, 10},
                {"SeriesEtalonY", pxfBLOb, 10}};
    }

    static QList<PxField> settingsFields()
    {
        QList<PxField> f;
        for (int i = 1; i <= 6; ++i)
            f.append({QByteArray("Color") + QByteArray::number(i), pxfLong, 4});
        f.append({"ColorEt", pxfLong, 4});
        f.append({"PosKl", pxfLong, 4});
        f.append({"PosEt", pxfLong, 4});
        f.append({"Privat", pxfMemoBLOb, 20});
        f.append({"Email", pxfAlpha, 60});
        return f;
    }

    static QVariantList visit(int client, const QDateTime &date, const QVariant &odometr, const QVariant &comment)
    {
        QVariantList v{client, date, odometr, comment};
        // Pads the four given values with 30 nulls (12 test channels, 2 parameters, 16 curve
        // blobs) to match visitFields.
        for (int i = 0; i < 12 + 2 + 16; ++i)
            v << QVariant();
        return v;
    }

    // Places of fields in a visit record.
    static constexpr int kTestA1 = 4, kTestB1 = 10, kPrm1 = 16, kPrm2 = 17, kData1X = 18;
    // E.g. curve 6 (etalon) Y is 18 + 12 + 1 = 31, and curve 7 Y is 33, the last field.
    static int curveField(int curve, bool y) { return kData1X + curve * 2 + (y ? 1 : 0); } // 0..5 channels, 6 etalon, 7 points

    static QList<QVariantList> clients()
    {
        // Client numbers 3, 12 and 7 are out of file order; the second client fills Car to all 25
        // characters and has no other values.
        return {
            {kReg1, 3, QStringLiteral("Лада Самара"), QStringLiteral("Форсунка М-20"), QStringLiteral("ivanov@example.org"),
             QStringLiteral("Клиент с 2009 года, звонить после 18:00"), QDate(2011, 3, 4)},
            {kReg2, 12, QStringLiteral("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"), QVariant(), QVariant(), QVariant(), QVariant()},
            {kReg3, 7, QStringLiteral("Volga"), QVariant(), QVariant(), QVariant(), QDate(2012, 12, 31)},
        };
    }

    static QList<QVariantList> visits()
    {
        // Visit 1 has a stamp with 750 ms, CR LF breaks in its memo, all twelve channels, and
        // curves 0, 6 and 7 of 2500, 10 and 3 points.
        QVariantList v1 = visit(7, QDateTime(QDate(2013, 5, 6), QTime(7, 8, 9, 750), Qt::UTC), QStringLiteral("123456"),
                                QStringLiteral("Замена фильтра.\r\nПромывка форсунок: 40 мин."));
        for (int ch = 0; ch < 6; ++ch) {
            v1[kTestA1 + ch] = 10 * (ch + 1);
            v1[kTestB1 + ch] = 11 + ch;
        }
        v1[kPrm1] = 1.5;
        v1[kPrm2] = -0.25;
        v1[curveField(0, false)] = timeAxis(2500);
        v1[curveField(0, true)] = current(2500);
        v1[curveField(6, false)] = timeAxis(10);
        v1[curveField(6, true)] = current(10);
        v1[curveField(7, false)] = timeAxis(3);
        v1[curveField(7, true)] = current(3);
        QVariantList v2 = visit(3, QDateTime(QDate(2014, 1, 1), QTime(0, 0), Qt::UTC), QVariant(), QStringLiteral("ок"));
        // Visit 3 names client 5, who is not in the client table.
        QVariantList v3 = visit(5, QDateTime(QDate(2009, 2, 3), QTime(23, 59, 59), Qt::UTC), QStringLiteral("99"), QVariant());
        QVariantList v4 = visit(7, QDateTime(QDate(2015, 6, 7), QTime(8, 9, 10), Qt::UTC), QStringLiteral("130000"), QVariant());
        v4[curveField(1, false)] = timeAxis(2500);
        v4[curveField(1, true)] = current(2500);
        return {v1, v2, v3, v4};
    }

    static QList<QVariantList> etalons()
    {
        // The second etalon has only its name; every other field is null.
        return {
            {QStringLiteral("ЗМЗ-406 форсунка"), QStringLiteral("ГАЗель"), QStringLiteral("2,3 л"),
             QDateTime(QDate(2010, 10, 10), QTime(10, 10, 10, 999), Qt::UTC), QStringLiteral("Эталон\r\nвторая строка"), 3,
             jpegPhoto(), timeAxis(2500), current(2500)},
            {QStringLiteral("Пустой"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        };
    }

    static QVariantList settings()
    {
        // Eleven values in the order of settingsFields: seven colours, PosKl 3, PosEt 2, the
        // Privat memo with CR LF breaks, and Email.
        return {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0x808080, 0x123456, 3, 2,
                QStringLiteral("ООО «Ромашка»\r\nг. Тула, ул. Ленина, 1\r\nтел. 8-800-000-00-00"),
                QStringLiteral("service@example.org")};
    }

    // Writes the four tables into `folder` under the given file names.
    static void write(const QString &folder, const QStringList &names = {QStringLiteral("dt_klient.DB"),
                                                                          QStringLiteral("dt_data.DB"),
                                                                          QStringLiteral("dt_etalon.db"),
                                                                          QStringLiteral("dt_brovo.DB")})
    {
        // Removing the folder first means a repeated write starts from no files.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QDir dir(folder);
        {
            // Each writer lives in its own block, so its destructor runs before the next table is
            // begun; the last auto-increment is set only after all clients are added.
            ParadoxWriter w(dir.filePath(names[0]), clientFields(), 1251, false);
            for (const QVariantList &r : clients())
                w.add(r);
            w.setLastAutoIncrement(kLastAutoInc);
        }
        {
            ParadoxWriter w(dir.filePath(names[1]), visitFields());
            for (const QVariantList &r : visits())
                w.add(r);
        }
        {
            ParadoxWriter w(dir.filePath(names[2]), etalonFields());
            for (const QVariantList &r : etalons())
                w.add(r);
        }
        {
            ParadoxWriter w(dir.filePath(names[3]), settingsFields());
            w.add(settings());
        }
    }
};

} // namespace brx::import::test
