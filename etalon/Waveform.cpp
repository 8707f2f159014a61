#include "etalon/Waveform.h"

#include "etalon/WaveformCodec.h"
#include "store/Table.h"
#include "widgets/Chart.h"

#include <QByteArray>

namespace brx {

namespace {

QByteArray readBytes(store::BlobReader &reader, qint64 count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 got = 0;
    while (got < count) {
        const qint64 n = reader.read(bytes.data() + got, count - got);
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

void writeValues(store::Table &table, const QString &field, const double *values, qsizetype count)
{
    QByteArray bytes(count * qsizetype(waveform::kValueBytes), Qt::Uninitialized);
    waveform::encodeValues(values, std::size_t(count), reinterpret_cast<unsigned char *>(bytes.data()));
    store::BlobWriter writer(table, field);
    writer.write(bytes.constData(), bytes.size());
    writer.close();
}

} // namespace

Curve readCurve(const store::Table &table, const QString &xField, const QString &yField)
{
    store::BlobReader xs(table, xField);
    store::BlobReader ys(table, yField);
    const std::size_t n = waveform::pointCount(std::size_t(xs.size()), std::size_t(ys.size()));
    const qint64 bytes = qint64(n * waveform::kValueBytes);
    const QByteArray xBytes = readBytes(xs, bytes);
    const QByteArray yBytes = readBytes(ys, bytes);
    // A reader that gave less than it announced yields the points it did give.
    const std::size_t whole = waveform::pointCount(std::size_t(xBytes.size()), std::size_t(yBytes.size()));
    Curve curve;
    curve.x.resize(qsizetype(whole));
    curve.y.resize(qsizetype(whole));
    waveform::decodeValues(reinterpret_cast<const unsigned char *>(xBytes.constData()), whole, curve.x.data());
    waveform::decodeValues(reinterpret_cast<const unsigned char *>(yBytes.constData()), whole, curve.y.data());
    return curve;
}

void writeCurve(store::Table &table, const QString &xField, const QString &yField, const Curve &curve)
{
    const qsizetype n = std::min(curve.x.size(), curve.y.size());
    writeValues(table, xField, curve.x.constData(), n);
    writeValues(table, yField, curve.y.constData(), n);
}

Curve curveOf(const ChartSeries &series)
{
    Curve curve;
    const int n = series.count();
    curve.x.resize(n);
    curve.y.resize(n);
    for (int i = 0; i < n; ++i) {
        curve.x[i] = series.x(i);
        curve.y[i] = series.y(i);
    }
    return curve;
}

void showCurve(const Curve &curve, ChartSeries &series)
{
    series.clear();
    series.setPoints(curve.x.constData(), curve.y.constData(), curve.size());
}

void readCurve(const store::Table &table, const QString &xField, const QString &yField, ChartSeries &series)
{
    showCurve(readCurve(table, xField, yField), series);
}

void writeCurve(store::Table &table, const QString &xField, const QString &yField, const ChartSeries &series)
{
    writeCurve(table, xField, yField, curveOf(series));
}

} // namespace brx
