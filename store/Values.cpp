/*
 * Converts field values between three forms: the stored ("raw") form, the engine's form, and the
 * typed values that callers give or ask for. The readers (typed, toText, toInteger, toFloat,
 * toDateTime) need only a FieldType, because they interpret a value that is already stored. The
 * writers need the whole FieldDef, because they check sizes and produce the stored form. Any value
 * headed for a text field passes through fromText, and any stamp passes through fromDateTime, so
 * length limits and stamp formatting are enforced in one place. Every refusal throws
 * ConversionError through refuse(), with translated text that leaves naming the field to the
 * caller.
 */
#include "store/Values.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <limits>

namespace brx::store::values {

namespace {

// The bounds are widened to qlonglong so that a parsed 64-bit number can be compared with int's
// range before it is narrowed. For example, 3000000000 is above kIntMax (2147483647), so it is
// refused rather than wrapped.
constexpr qlonglong kIntMin = std::numeric_limits<int>::min();
constexpr qlonglong kIntMax = std::numeric_limits<int>::max();

[[noreturn]] void refuse(const QString &why) { throw ConversionError(why); }

[[noreturn]] void notAnInteger(const QString &text)
{
    refuse(QCoreApplication::translate("Values", "\"%1\" is not a valid integer.").arg(text));
}

[[noreturn]] void notANumber(const QString &text)
{
    refuse(QCoreApplication::translate("Values", "\"%1\" is not a valid number.").arg(text));
}

[[noreturn]] void notADateTime(const QString &text)
{
    refuse(QCoreApplication::translate("Values", "\"%1\" is not a valid date-time.").arg(text));
}

[[noreturn]] void blobAsText() { refuse(QCoreApplication::translate("Values", "a blob cannot be read as text.")); }

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }
bool isStamp(FieldType t) { return t == FieldType::Date || t == FieldType::DateTime; }
// An invalid variant, or text that is only blanks, counts as no value. The readers use this so
// that "  " reads as 0 or as an invalid date-time instead of failing to parse.
bool holdsNothing(const QVariant &raw) { return !raw.isValid() || raw.toString().trimmed().isEmpty(); }

} // namespace

QDateTime cutToSecond(const QDateTime &v)
{
    // The value is moved to local time first; the time is then rebuilt from hour, minute and
    // second alone, which drops the milliseconds. For example, 12:30:45.678 becomes 12:30:45.
    const QDateTime local = v.toLocalTime();
    const QTime t = local.time();
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDateTime parseStamp(const QString &text)
{
    const QString s = text.trimmed();
    // The full date-time format is tried first. Only when that fails is the date-only format
    // tried, which gives that day at 00:00. Any other text gives an invalid QDateTime.
    QDateTime dt = QDateTime::fromString(s, kDateTimeFormat);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, kDateFormat);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

bool parseInteger(const QString &text, qlonglong &out)
{
    bool ok = false;
    out = text.trimmed().toLongLong(&ok);
    return ok;
}

bool parseFloat(const QString &text, double &out)
{
    bool ok = false;
    // The C locale is tried first, so a decimal point works under any system language. The system
    // locale is the fallback, so "1,5" still reads as 1.5 where the comma is the decimal sign.
    out = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        out = QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

QVariant fromEngine(FieldType type, const QVariant &engineValue)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        // The engine's integer, which may be 64-bit, is narrowed to int, the stored form for both
        // Integer and AutoInc.
        return int(engineValue.toLongLong());
    case FieldType::Float:
        return engineValue.toDouble();
    case FieldType::Blob:
        return engineValue.toByteArray();
    default:
        return engineValue.toString();
    }
}

QVariant typed(FieldType type, const QVariant &raw)
{
    if (!raw.isValid())
        return {};
    switch (type) {
    case FieldType::Date:
        // A Date comes back as a QDate parsed from its stored text. Text in any other format gives
        // an invalid QDate rather than an error.
        return QDate::fromString(raw.toString(), kDateFormat);
    case FieldType::DateTime:
        return parseStamp(raw.toString());
    default:
        return raw;
    }
}

QString toText(FieldType type, const QVariant &raw)
{
    // A blob is refused even when it holds no value, because this check comes before the validity
    // test.
    if (type == FieldType::Blob)
        blobAsText();
    if (!raw.isValid())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(raw.toInt());
    case FieldType::Float:
        // The value is printed with 15 significant digits in 'g' format, so 0.1 prints as "0.1"
        // rather than showing binary noise.
        return QString::number(raw.toDouble(), 'g', 15);
    default:
        return raw.toString();
    }
}

int toInteger(FieldType type, const QVariant &raw)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return raw.toInt();
    case FieldType::Float: {
        const double x = raw.toDouble();
        // The range is checked before qRound so that a huge double never overflows int. A value in
        // range is rounded, so 2.5 reads as 3.
        if (x < double(kIntMin) || x > double(kIntMax))
            refuse(QCoreApplication::translate("Values", "%1 is out of the integer range.").arg(x));
        return qRound(x);
    }
    case FieldType::String:
    case FieldType::Memo: {
        // Blank text in a text field reads as 0 instead of being refused.
        if (holdsNothing(raw))
            return 0;
        qlonglong n = 0;
        if (!parseInteger(raw.toString(), n) || n < kIntMin || n > kIntMax)
            notAnInteger(raw.toString());
        return int(n);
    }
    default:
        refuse(QCoreApplication::translate("Values", "the field cannot be read as an integer."));
    }
}

double toFloat(FieldType type, const QVariant &raw)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
        return raw.toDouble();
    case FieldType::String:
    case FieldType::Memo: {
        if (holdsNothing(raw))
            return 0.0;
        double x = 0;
        if (!parseFloat(raw.toString(), x))
            notANumber(raw.toString());
        return x;
    }
    default:
        refuse(QCoreApplication::translate("Values", "the field cannot be read as a number."));
    }
}

QDateTime toDateTime(FieldType type, const QVariant &raw)
{
    if (!isStamp(type) && !isText(type))
        refuse(QCoreApplication::translate("Values", "the field cannot be read as a date-time."));
    // Text fields may hold a stamp as text. Blank text reads as an invalid QDateTime, while text
    // that does not parse throws.
    if (holdsNothing(raw))
        return {};
    const QDateTime dt = parseStamp(raw.toString());
    if (!dt.isValid())
        notADateTime(raw.toString());
    return dt;
}

QVariant fromText(const FieldDef &field, const QString &text)
{
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo: {
        // Empty text is a value, not "no value": two clients with an empty
        // registration number must collide on its unique index.
        const QString value = text.isNull() ? QStringLiteral("") : text;
        // A String field is first limited by its declared size, so a size of 10 refuses 11
        // characters. Both String and Memo are then limited by largestValue.
        if (field.type == FieldType::String && value.size() > field.size)
            refuse(QCoreApplication::translate("Values", "the text \"%1\" is longer than %2 characters.")
                       .arg(value)
                       .arg(field.size));
        if (value.size() > largestValue(field))
            refuse(QCoreApplication::translate("Values", "the text is longer than %1 characters.").arg(largestValue(field)));
        return value;
    }
    case FieldType::Integer: {
        // In number and date fields, blank text means no value (an invalid QVariant), unlike in
        // text fields.
        if (text.trimmed().isEmpty())
            return {};
        qlonglong n = 0;
        if (!parseInteger(text, n) || n < kIntMin || n > kIntMax)
            notAnInteger(text);
        return int(n);
    }
    case FieldType::Float: {
        if (text.trimmed().isEmpty())
            return {};
        double x = 0;
        if (!parseFloat(text, x))
            notANumber(text);
        return x;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        if (text.trimmed().isEmpty())
            return {};
        const QDateTime dt = parseStamp(text);
        if (!dt.isValid())
            notADateTime(text);
        // The parsed stamp goes through fromDateTime so that it is moved to local time, cut to the
        // second and written in the field's own format. A Date field keeps only the date part.
        return fromDateTime(field, dt);
    }
    default:
        refuse(QCoreApplication::translate("Values", "a blob cannot be set from text."));
    }
}

void checkBlobSize(const FieldDef &field, qint64 bytes)
{
    // The message shows megabytes as bytes / 1048576 with one decimal, so 3670016 bytes shows as
    // "3.5". The limit is shown with integer division.
    if (bytes > largestValue(field))
        refuse(QCoreApplication::translate("Values", "%1 MB is more than the %2 MB the field takes.")
                   .arg(QString::number(double(bytes) / (1024 * 1024), 'f', 1))
                   .arg(largestValue(field) / (1024 * 1024)));
}

QVariant fromInteger(const FieldDef &field, int v)
{
    switch (field.type) {
    case FieldType::Integer:
        return v;
    case FieldType::Float:
        return double(v);
    case FieldType::String:
    case FieldType::Memo:
        return fromText(field, QString::number(v));
    default:
        refuse(QCoreApplication::translate("Values", "the field cannot be set from an integer."));
    }
}

QVariant fromFloat(const FieldDef &field, double v)
{
    switch (field.type) {
    case FieldType::Float:
        return v;
    case FieldType::Integer:
        // Only whole values within int's range are accepted, with no rounding, unlike toInteger.
        // For example, 3.0 gives 3, while 3.5 is refused.
        if (v != std::floor(v) || v < double(kIntMin) || v > double(kIntMax))
            refuse(QCoreApplication::translate("Values", "%1 is not a valid integer.").arg(v));
        return int(v);
    case FieldType::String:
    case FieldType::Memo:
        return fromText(field, QString::number(v, 'g', 15));
    default:
        refuse(QCoreApplication::translate("Values", "the field cannot be set from a number."));
    }
}

QVariant fromDateTime(const FieldDef &field, const QDateTime &v)
{
    if (!isStamp(field.type) && !isText(field.type))
        refuse(QCoreApplication::translate("Values", "the field cannot be set from a date-time."));
    if (!v.isValid())
        return {};
    const QDateTime cut = cutToSecond(v);
    if (field.type == FieldType::Date)
        return cut.date().toString(kDateFormat);
    if (field.type == FieldType::DateTime)
        return cut.toString(kDateTimeFormat);
    // A text field gets the stamp in date-time format, then passes through fromText's length
    // checks.
    return fromText(field, cut.toString(kDateTimeFormat));
}

QVariant fromVariant(const FieldDef &field, const QVariant &v)
{
    // The case is chosen by the value's runtime type. A Bool goes through toInt, so it is stored
    // as 0 or 1.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return fromInteger(field, v.toInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // The 64-bit and unsigned kinds are range-checked before they are narrowed. For example, a
        // UInt of 4294967295 is refused rather than wrapped.
        if (!ok || n < kIntMin || n > kIntMax)
            refuse(QCoreApplication::translate("Values", "%1 is out of the integer range.").arg(v.toString()));
        return fromInteger(field, int(n));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return fromFloat(field, v.toDouble());
    case QMetaType::QDateTime:
        return fromDateTime(field, v.toDateTime());
    case QMetaType::QDate:
        return fromDateTime(field, QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QByteArray:
        // The bytes are decoded as UTF-8 and then handled like any other text.
        return fromText(field, QString::fromUtf8(v.toByteArray()));
    default:
        return fromText(field, v.toString());
    }
}

QVariant forComparison(const FieldDef &field, const QVariant &v)
{
    if (v.isNull())
        return {};
    if (field.type != FieldType::AutoInc)
        return fromVariant(field, v);
    // The AutoInc field is copied as Integer, because fromInteger refuses AutoInc. This lets a
    // caller pick records by the engine's numbers.
    FieldDef number = field;
    number.type = FieldType::Integer;
    return fromVariant(number, v);
}

} // namespace brx::store::values
