#pragma once

#include "scope/Curve.h"

#include <QByteArray>
#include <QString>

namespace brx {

namespace store { class Table; }

// A curve from its stored form, an X blob and a Y blob: only the points
// present whole in both, in stored order, without sorting or merging.
Curve decodeCurve(const QByteArray &xBlob, const QByteArray &yBlob);

// The curve held in a field pair of the current record (X field, Y field),
// read as decodeCurve reads it; a field without a value gives no points.
Curve readCurve(const store::Table &table, const QString &xField, const QString &yField);
// Replaces the field pair's content with the curve (the record must be in edit
// or insert state; it is stored when the record is posted).
void writeCurve(store::Table &table, const QString &xField, const QString &yField, const Curve &curve);

} // namespace brx
