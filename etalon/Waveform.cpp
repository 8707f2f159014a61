/*
 * Moves curves between a table's pair of blob fields and Curve objects. readCurve sizes both reads
 * to the whole points the pair holds, readBytes gathers the bytes, and decodeCurve turns them into
 * doubles through the waveform codec. writeCurve encodes each coordinate list and replaces its
 * field through a BlobWriter.
 */
#include "etalon/Waveform.h"

#include "etalon/WaveformCodec.h"
#include "store/Table.h"

#include <algorithm>

namespace brx {

namespace {

QByteArray readBytes(store::BlobReader &reader, qint64 count)
{
    // The array is sized for the full count first. It is truncated to what the reader gave once a
    // read returns zero or less, so a short field yields fewer bytes rather than uninitialised
    // ones.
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

void writeValues(store::Table &table, const QString &field, const double *values, std::size_t count)
{
    QByteArray bytes(qsizetype(count * waveform::kValueBytes), Qt::Uninitialized);
    waveform::encodeValues(values, count, reinterpret_cast<unsigned char *>(bytes.data()));
    store::BlobWriter writer(table, field);
    writer.write(bytes.constData(), bytes.size());
    writer.close();
}

} // namespace

Curve decodeCurve(const QByteArray &xBlob, const QByteArray &yBlob)
{
    // Both decodes read only n values, so neither runs past its blob. For example, an X blob of 20
    // bytes and a Y blob of 16 give 2 points.
    const std::size_t n = waveform::pointCount(std::size_t(xBlob.size()), std::size_t(yBlob.size()));
    Curve curve;
    curve.x.resize(n);
    curve.y.resize(n);
    waveform::decodeValues(reinterpret_cast<const unsigned char *>(xBlob.constData()), n, curve.x.data());
    waveform::decodeValues(reinterpret_cast<const unsigned char *>(yBlob.constData()), n, curve.y.data());
    return curve;
}

Curve readCurve(const store::Table &table, const QString &xField, const QString &yField)
{
    store::BlobReader xs(table, xField);
    store::BlobReader ys(table, yField);
    // Only as much as whole points take; a reader that gives less than it
    // announced yields the points it did give.
    const std::size_t n = waveform::pointCount(std::size_t(xs.size()), std::size_t(ys.size()));
    const qint64 bytes = qint64(n * waveform::kValueBytes);
    return decodeCurve(readBytes(xs, bytes), readBytes(ys, bytes));
}

void writeCurve(store::Table &table, const QString &xField, const QString &yField, const Curve &curve)
{
    // When the lists differ in length, both fields are written up to the shorter one, so they hold
    // equally many values and read back as the same points.
    const std::size_t n = std::min(curve.x.size(), curve.y.size());
    writeValues(table, xField, curve.x.data(), n);
    writeValues(table, yField, curve.y.data(), n);
}

} // namespace brx
