// The names a visit's files are given: safe on every file system the
// program's folders may lie on.

#include "clients/VisitFileNames.h"

#include <gtest/gtest.h>

namespace brx {
namespace {

TEST(VisitFileNamesTest, AnExportProposesTheRegistrationAndTheDateAsASafeFileName)
{
    const QDate day(2026, 3, 9);
    const struct {
        const char *registration;
        QDate date;
        const char *name;
    } cases[] = {
        {"А123ВС 69", day, "А123ВС 69 2026-03-09.csv"},
        {"AB/12:3*?", day, "AB_12_3__ 2026-03-09.csv"},
        {"  ..x<y>|\"z\\  ", day, "x_y___z_ 2026-03-09.csv"},
        {"", day, "2026-03-09.csv"},
        {"...", QDate(), "visit.csv"},
        {"tab\there.", QDate(), "tab here.csv"}, // blanks of any kind become one space
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(c.registration), c.date, QStringLiteral(".csv")),
                  QString::fromUtf8(c.name))
            << c.registration;
}

TEST(VisitFileNamesTest, NamesWindowsKeepsOrCutsAndNamesTooLongAreMadeSafe)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x99\x82"); // one character, two UTF-16 units, four bytes
    const struct {
        const char *what;
        QStringList parts;
        QString name;
    } cases[] = {
        {"a device name", {QStringLiteral("CON")}, QStringLiteral("CON_.pdf")},
        {"a device name in lower case", {QStringLiteral("nul")}, QStringLiteral("nul_.pdf")},
        {"a port with a dot after it", {QStringLiteral("com1.x")}, QStringLiteral("com1_.x.pdf")},
        {"a port with a superscript digit", {QString::fromUtf8("LPT\u00B9")}, QString::fromUtf8("LPT\u00B9_.pdf")},
        {"a device name followed by more", {QStringLiteral("CON"), QStringLiteral("2026-03-09")},
         QStringLiteral("CON 2026-03-09.pdf")},
        {"not a device name", {QStringLiteral("COM10")}, QStringLiteral("COM10.pdf")},
        {"trailing dots and blanks of each part", {QStringLiteral("A1. "), QStringLiteral(" .B2..")},
         QStringLiteral("A1 B2.pdf")},
        {"nothing left", {QStringLiteral(" . "), QString()}, QStringLiteral("Report.pdf")},
        // Cut from the first part, the date kept whole; the cut leaves no blank or dot at the end.
        {"too many characters", {QString(200, QLatin1Char('A')), QStringLiteral("2026-03-09")},
         QString(105, QLatin1Char('A')) + QStringLiteral(" 2026-03-09.pdf")},
        {"a cut before a dot", {QString(104, QLatin1Char('A')) + QStringLiteral(".B"), QStringLiteral("2026-03-09")},
         QString(104, QLatin1Char('A')) + QStringLiteral(" 2026-03-09.pdf")},
        {"too many bytes", {QString(100, QChar(0x20AC))}, QString(83, QChar(0x20AC)) + QStringLiteral(".pdf")},
        {"a pair of surrogates is never split", {QString(59, QLatin1Char('A')) + smile.repeated(40)},
         QString(59, QLatin1Char('A')) + smile.repeated(28) + QStringLiteral(".pdf")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = safeFileName(c.parts, QStringLiteral(".pdf"), QStringLiteral("Report"));
        EXPECT_EQ(name, c.name);
        // Each result must stay within 120 UTF-16 units and 255 UTF-8 bytes, with no lone
        // surrogate.
        EXPECT_LE(name.size(), 120);
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_TRUE(name.isValidUtf16());
    }
}

TEST(VisitFileNamesTest, AVisitsReportIsKeptUnderTheRegistrationAndTheMomentOfTheVisit)
{
    // The time is written with hyphens, since a colon is not allowed in a file name.
    const QDateTime moment(QDate(2026, 3, 9), QTime(14, 35, 12));
    const struct {
        const char *registration;
        QDateTime visit;
        const char *name;
    } cases[] = {
        {"А123ВС 69", moment, "А123ВС 69 2026-03-09 14-35-12.pdf"},
        {"A/1:2 ", moment, "A_1_2 2026-03-09 14-35-12.pdf"},
        {"", moment, "2026-03-09 14-35-12.pdf"},
        {"PRN", QDateTime(), "PRN_.pdf"},
        {"", QDateTime(), "Report.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keptReportName(QString::fromUtf8(c.registration), c.visit), QString::fromUtf8(c.name))
            << c.registration;
}

} // namespace
} // namespace brx
