#pragma once

#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace brx::store {

// Typed field values and their stored form, without the engine.
//
// The stored ("raw") form of a value is what the record buffer and the row
// cache keep: int for Integer and AutoInc, double for Float, QString for
// String, Memo, Date (yyyy-MM-dd) and DateTime (yyyy-MM-dd HH:mm:ss),
// QByteArray for Blob, and an invalid QVariant for a field without a value.

// The text forms of dates in the store.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A value that does not fit the field. Its text says why, without naming the
// field: the table adds that.
class ConversionError : public StoreError {
public:
    using StoreError::StoreError;
};

namespace values {

// Local date and time cut to the whole second, as every time stamp is stored.
QDateTime cutToSecond(const QDateTime &v);
// A stored date or date-time (surrounding blanks allowed); invalid when the
// text is neither.
QDateTime parseStamp(const QString &text);
// A whole number of any size, or a decimal number with a point (or the
// decimal sign of the system's language); false when the text is not one.
bool parseInteger(const QString &text, qlonglong &out);
bool parseFloat(const QString &text, double &out);

// The stored form of a non-null value as the engine hands it back.
QVariant fromEngine(FieldType type, const QVariant &engineValue);

// Reading a stored value. No value reads as empty text, 0, or an invalid
// date-time; a value of another kind is converted where that makes sense.
// The rest throws ConversionError.
QVariant typed(FieldType type, const QVariant &raw); // int, double, QString, QDate, QDateTime, QByteArray
QString toText(FieldType type, const QVariant &raw);
int toInteger(FieldType type, const QVariant &raw);
double toFloat(FieldType type, const QVariant &raw);
QDateTime toDateTime(FieldType type, const QVariant &raw);

// The stored form of a value given for a field; throws ConversionError when
// it does not fit (not a number, out of range, too long, wrong kind). Empty
// text is a value in a text field but no value in a number or date field; an
// invalid date-time is no value. Blob fields take no value from these.
QVariant fromText(const FieldDef &field, const QString &text);
QVariant fromInteger(const FieldDef &field, int v);
QVariant fromFloat(const FieldDef &field, double v);
QVariant fromDateTime(const FieldDef &field, const QDateTime &v);
// A blob of `bytes` fits the field (largestValue); throws ConversionError
// when it does not.
void checkBlobSize(const FieldDef &field, qint64 bytes);
// By the kind of the value: bool and integer types, floating types, QDateTime,
// QDate, QByteArray (as UTF-8 text); anything else as its text. Not for null
// values, which clear the field.
QVariant fromVariant(const FieldDef &field, const QVariant &v);
// The stored form of a value that records are picked by, as fromVariant()
// gives it; the engine's own numbers (AutoInc) compare as integers, and a null
// value is no value, which no record holds.
QVariant forComparison(const FieldDef &field, const QVariant &v);

} // namespace values

} // namespace brx::store
