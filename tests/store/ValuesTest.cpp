// Typed values and their stored form, without a store.

#include "store/Colour.h"
#include "store/Values.h"

#include <QTimeZone>

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print a QVariant as its type name and text, or as "no value", instead of raw bytes;
// it is declared in Qt's namespace so gtest's lookup finds it for QVariant.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isValid() ? QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString()).toStdString()
                        : std::string("no value"));
}
QT_END_NAMESPACE

using namespace brx::store;
using namespace brx::store::values;

namespace {

// Definitions that stand alone, with no store behind them; the number is the width of a String
// field and 0 for the other kinds.
const FieldDef Text12{clients::NrAvto, FieldType::String, 12};
// The width of 4 lets the test check that an integer turned into text is held to the field's
// width.
const FieldDef Text4{QStringLiteral("Code"), FieldType::String, 4};
const FieldDef Memo{visits::Comment, FieldType::Memo, 0};
const FieldDef Int{visits::flowBefore(1), FieldType::Integer, 0};
const FieldDef Real{visits::Prm1, FieldType::Float, 0};
const FieldDef Day{clients::Date, FieldType::Date, 0};
const FieldDef Stamp{visits::Date, FieldType::DateTime, 0};
const FieldDef Bytes{visits::channelCurve(1).x, FieldType::Blob, 0};

// The reason a conversion gives, or "" when it gives a value.
QString refusal(const std::function<void()> &convert)
{
    // Only ConversionError is caught; any other exception escapes and fails the test. A refusal
    // must also carry a reason.
    try {
        convert();
    } catch (const ConversionError &e) {
        EXPECT_FALSE(e.text().isEmpty());
        return e.text();
    }
    return {};
}

} // namespace

TEST(StoreValues, TextBecomesTheStoredFormOfEachKindOfField)
{
    struct Case {
        const FieldDef *field;
        QString text;
        QVariant stored; // invalid: no value
    };
    // Empty text is stored as an empty string, while blank text in an integer, float or date-time
    // field becomes no value. A date field drops the time; a date-time given only a day gets
    // 00:00:00. INT_MIN is still accepted.
    const Case cases[] = {
        {&Text12, QStringLiteral("123456789012"), QStringLiteral("123456789012")}, // exactly the size, not cut
        {&Text12, QString(), QStringLiteral("")},                                  // empty text is a value
        {&Text12, QStringLiteral(" 7 "), QStringLiteral(" 7 ")},
        {&Memo, QString(5000, QLatin1Char('m')), QString(5000, QLatin1Char('m'))},
        {&Int, QStringLiteral(" 42 "), 42},
        {&Int, QStringLiteral("-2147483648"), INT_MIN},
        {&Int, QStringLiteral("  "), QVariant()},
        {&Real, QStringLiteral("0.125"), 0.125},
        {&Real, QStringLiteral(""), QVariant()},
        {&Day, QStringLiteral("2024-03-09 17:45:12"), QStringLiteral("2024-03-09")},
        {&Stamp, QStringLiteral(" 2024-03-09 "), QStringLiteral("2024-03-09 00:00:00")},
        {&Stamp, QString(), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->name.toStdString() + " <- \"" + c.text.left(20).toStdString() + "\"");
        const QVariant stored = fromText(*c.field, c.text);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(stored.isValid(), c.stored.isValid());
        // Tells "" from a null QString, which the comparison above cannot do.
        EXPECT_EQ(stored.toString().isNull(), c.stored.toString().isNull()) << "a null text would be stored as no value";
    }
}

TEST(StoreValues, AValueThatDoesNotFitItsFieldIsRefusedWithTheReason)
{
    struct Case {
        const char *name;
        std::function<void()> convert;
        const char *reason; // a piece of it
    };
    // 2147483648 is INT_MAX+1 and 4e9 is past the int range. 2024-02-30 is no real day. 12345
    // needs five characters, but Text4 holds four.
    const Case cases[] = {
        {"text one longer than the field", [] { fromText(Text12, QStringLiteral("1234567890123")); }, "longer than 12"},
        {"integer text with letters", [] { fromText(Int, QStringLiteral("12a")); }, "\"12a\" is not a valid integer"},
        {"integer text past the range", [] { fromText(Int, QStringLiteral("2147483648")); }, "2147483648"},
        {"number text", [] { fromText(Real, QStringLiteral("1,2,3")); }, "not a valid number"},
        {"date text", [] { fromText(Stamp, QStringLiteral("2024-02-30")); }, "not a valid date-time"},
        {"text into a blob", [] { fromText(Bytes, QStringLiteral("x")); }, "blob"},
        {"fraction into an integer", [] { fromFloat(Int, 2.5); }, "2.5 is not a valid integer"},
        {"float past the integer range", [] { fromFloat(Int, 4e9); }, "not a valid integer"},
        {"long integer past the range", [] { fromVariant(Int, QVariant(qlonglong(INT_MAX) + 1)); }, "out of the integer range"},
        {"number into a date", [] { fromInteger(Day, 20240309); }, "cannot be set from an integer"},
        {"date-time into a number", [] { fromDateTime(Int, QDateTime::currentDateTime()); }, "from a date-time"},
        {"number turned text, too long", [] { fromInteger(Text4, 12345); }, "longer than 4"},
        {"stored text read as integer", [] { toInteger(FieldType::Memo, QStringLiteral("12a")); }, "12a"},
        {"stored float out of the integer range", [] { toInteger(FieldType::Float, 1e12); }, "out of the integer range"},
        {"stored text read as number", [] { toFloat(FieldType::String, QStringLiteral("abc")); }, "abc"},
        {"stored text read as date-time", [] { toDateTime(FieldType::String, QStringLiteral("soon")); }, "soon"},
        {"date read as integer", [] { toInteger(FieldType::Date, QStringLiteral("2024-03-09")); }, "as an integer"},
        {"integer read as date-time", [] { toDateTime(FieldType::Integer, 5); }, "as a date-time"},
        {"blob read as text", [] { toText(FieldType::Blob, QByteArray("x")); }, "blob"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString why = refusal(c.convert);
        EXPECT_FALSE(why.isEmpty()) << "no refusal";
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
    }
}

TEST(StoreValues, StoredValuesReadAsEachKind)
{
    // No value reads as nothing of the kind asked for, also in a text field.
    EXPECT_EQ(toText(FieldType::Integer, QVariant()), QString());
    EXPECT_EQ(toInteger(FieldType::Memo, QVariant()), 0);
    EXPECT_EQ(toInteger(FieldType::String, QStringLiteral("  ")), 0);
    EXPECT_EQ(toFloat(FieldType::String, QVariant()), 0.0);
    EXPECT_FALSE(toDateTime(FieldType::DateTime, QVariant()).isValid());
    EXPECT_FALSE(typed(FieldType::Date, QVariant()).isValid());

    // Numbers as text: no float noise, whole numbers without a point.
    EXPECT_EQ(toText(FieldType::Float, 0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(toText(FieldType::Float, 2.0), QStringLiteral("2"));
    EXPECT_EQ(toText(FieldType::Integer, -7), QStringLiteral("-7"));
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(toInteger(FieldType::Float, 2.5), 3);
    EXPECT_EQ(toInteger(FieldType::Float, -2.5), -3);
    EXPECT_EQ(toFloat(FieldType::Memo, QStringLiteral(" 1.5 ")), 1.5);

    // Dates come back typed; text of a date reads as midnight of that day.
    EXPECT_EQ(typed(FieldType::Date, QStringLiteral("2024-03-09")), QVariant(QDate(2024, 3, 9)));
    EXPECT_EQ(typed(FieldType::DateTime, QStringLiteral("2024-03-09 17:45:12")),
              QVariant(QDateTime(QDate(2024, 3, 9), QTime(17, 45, 12))));
    EXPECT_EQ(toDateTime(FieldType::Memo, QStringLiteral("2024-03-09")), QDateTime(QDate(2024, 3, 9), QTime(0, 0)));

    // The engine hands integers back as 64-bit; the stored form is int.
    EXPECT_EQ(fromEngine(FieldType::AutoInc, QVariant(qlonglong(17))).metaType().id(), QMetaType::Int);
    EXPECT_EQ(fromEngine(FieldType::Float, QVariant(qlonglong(3))), QVariant(3.0));
}

TEST(StoreValues, TimeStampsAreStoredAsLocalTimeCutToTheSecond)
{
    const QDateTime moment(QDate(2024, 3, 9), QTime(17, 45, 12, 999));
    // 12.999 seconds are cut to 12, not rounded up to 13.
    EXPECT_EQ(fromDateTime(Stamp, moment), QVariant(QStringLiteral("2024-03-09 17:45:12")));
    EXPECT_EQ(fromDateTime(Day, moment), QVariant(QStringLiteral("2024-03-09")));
    // A memo field takes the full date-time text.
    EXPECT_EQ(fromDateTime(Memo, moment), QVariant(QStringLiteral("2024-03-09 17:45:12")));
    EXPECT_FALSE(fromDateTime(Stamp, QDateTime()).isValid());

    // The same moment given in another zone is the same local stamp.
    EXPECT_EQ(fromDateTime(Stamp, moment.toTimeZone(QTimeZone(9 * 3600))),
              QVariant(QStringLiteral("2024-03-09 17:45:12")));
    EXPECT_EQ(fromVariant(Day, QDate(2024, 3, 9)), QVariant(QStringLiteral("2024-03-09")));

    // cutToSecond also turns a UTC moment into local time.
    const QDateTime cut = cutToSecond(moment.toUTC());
    EXPECT_EQ(cut, QDateTime(QDate(2024, 3, 9), QTime(17, 45, 12)));
    EXPECT_EQ(cut.timeSpec(), Qt::LocalTime);
}

TEST(StoreValues, AnyValueIsStoredByItsKind)
{
    struct Case {
        const char *name;
        const FieldDef *field;
        QVariant given;
        QVariant stored;
    };
    // true is stored as 1. A byte array becomes text by UTF-8. A date-time at 23:59:59 keeps only
    // its day in a date field.
    const Case cases[] = {
        {"bool", &Int, true, 1},
        {"unsigned within range", &Int, QVariant(uint(7)), 7},
        {"float into an integer", &Int, QVariant(3.0), 3},
        {"integer into a float", &Real, QVariant(2), 2.0},
        {"integer into text", &Text12, QVariant(-15), QStringLiteral("-15")},
        {"float into text", &Memo, QVariant(0.1 + 0.2), QStringLiteral("0.3")},
        {"bytes into text, as UTF-8", &Text12, QVariant(QByteArray("\xD0\x90\xD0\x91")), QStringLiteral("АБ")},
        {"date-time into a date", &Day, QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)), QStringLiteral("2024-03-09")},
        {"text into a date-time", &Stamp, QStringLiteral("2024-03-09"), QStringLiteral("2024-03-09 00:00:00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromVariant(*c.field, c.given), c.stored);
    }
}

TEST(StoreValues, AColourValueHoldsRedInItsLowestByteAndNothingInItsHighest)
{
    const struct {
        int value;
        Rgb colour;
    } cases[] = {
        {0x0000FF, {255, 0, 0}}, {0x00FF00, {0, 255, 0}}, {0xFF0000, {0, 0, 255}}, {0x123456, {0x56, 0x34, 0x12}},
        {0, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rgbFromValue(c.value), c.colour) << c.value;
        EXPECT_EQ(valueFromRgb(c.colour), c.value) << c.value;
    }
    // The highest byte, 0x7F, is ignored when the colour is read.
    EXPECT_EQ(rgbFromValue(0x7F0000FF), (Rgb{255, 0, 0}));
}
