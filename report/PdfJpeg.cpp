/*
 * Rewrites the JPEG image streams of a PDF at a chosen quality and patches every byte offset that
 * the new stream sizes shift. A regex walk pairs the nth image object with drawn[n] and checks its
 * width and height. It then finds the object's separate length object and records two edits: the
 * stream bytes and the length digits. Cross-reference entries of in-use objects and the startxref
 * value are recomputed through moved() against the edits recorded so far. All edits are then
 * applied in one pass in offset order, and any layout that does not match returns the input
 * unchanged.
 */
#include "report/PdfJpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace brx::report {

namespace {

// A stretch of the file replaced by other bytes.
struct Edit {
    // Offset in the original PDF, not in the output: every edit and every moved() call works in
    // original coordinates.
    qsizetype at;
    qsizetype length;
    QByteArray bytes;
};

// Encodes the picture in memory after converting it to RGB32; nullopt when the writer fails, which
// makes the caller keep the PDF as it was.
std::optional<QByteArray> jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return std::nullopt;
    return bytes;
}

// The place of `off` once the edits before it are made.
qsizetype moved(qsizetype off, const std::vector<Edit> &edits)
{
    // Only edits that end at or before `off` shift it, each by its change in size, so the order of
    // `edits` does not matter. Example: an edit at 100 of length 50 replaced by 80 bytes moves
    // offset 200 to 230, while an edit at 300 leaves it at 200.
    for (const Edit &e : edits)
        if (e.at + e.length <= off)
            off += e.bytes.size() - e.length;
    return off;
}

} // namespace

QByteArray withJpegQuality(const QByteArray &pdf, const QList<QImage> &drawn, int quality)
{
    // An image object: its dictionary names its size, its length object and
    // the JPEG filter; the stream follows at once.
    static const QRegularExpression imageObject(
        QStringLiteral("\\n\\d+ 0 obj\\n<<\\n/Type /XObject\\n/Subtype /Image\\n/Width (\\d+)\\n/Height (\\d+)\\n"
                       "/BitsPerComponent 8\\n/ColorSpace /DeviceRGB\\n/Length (\\d+) 0 R\\n/Filter /DCTDecode\\n"
                       ">>\\nstream\\n"));
    const QString text = QString::fromLatin1(pdf); // one character per byte: offsets stay byte offsets
    std::vector<Edit> edits;
    int index = 0;
    for (auto it = imageObject.globalMatch(text); it.hasNext(); ++index) {
        const auto m = it.next();
        // More image objects than pictures drawn means the file is not laid out as expected, so
        // nothing is changed.
        if (index >= drawn.size())
            return pdf;
        const QImage &image = drawn[index];
        if (m.captured(1).toInt() != image.width() || m.captured(2).toInt() != image.height())
            return pdf;
        // The stream's length is an object of its own, written after it.
        const QRegularExpression lengthObject(QStringLiteral("\\n%1 0 obj\\n(\\d+)\\nendobj\\n").arg(m.captured(3)));
        // Searched only from the end of this image's dictionary, since the writer puts the length
        // object after the stream.
        const auto length = lengthObject.match(text, m.capturedEnd());
        if (!length.hasMatch())
            return pdf;
        const qsizetype start = m.capturedEnd();
        const qsizetype size = length.captured(1).toLongLong();
        // The stream must end exactly `size` bytes later with "\nendstream"; otherwise the length
        // object does not describe this stream.
        if (start + size > pdf.size() || pdf.mid(start + size, 10) != "\nendstream")
            return pdf;
        const auto bytes = jpeg(image, quality);
        if (!bytes)
            return pdf;
        // Both edits use original offsets: the whole stream, then the digits of the length object,
        // which may grow or shrink in count.
        edits.push_back({start, size, *bytes});
        edits.push_back({length.capturedStart(1), length.capturedLength(1), QByteArray::number(bytes->size())});
    }
    // Fewer image objects than pictures drawn also leaves the file untouched.
    if (index != drawn.size())
        return pdf;

    // The cross-reference table: one section from object 0, twenty bytes an entry.
    static const QRegularExpression table(QStringLiteral("\\nxref\\n0 (\\d+)\\n"));
    static const QRegularExpression start(QStringLiteral("\\nstartxref\\n(\\d+) ?\\n%%EOF\\s*$"));
    const auto startxref = start.match(text);
    if (!startxref.hasMatch())
        return pdf;
    const qsizetype xrefAt = startxref.captured(1).toLongLong();
    // The pattern begins with the newline before "xref", so the search starts one byte early and
    // the match must begin exactly there, or startxref does not point at the table.
    const auto xref = table.match(text, xrefAt - 1);
    if (!xref.hasMatch() || xref.capturedStart() != xrefAt - 1)
        return pdf;
    const int count = xref.captured(1).toInt();
    const qsizetype entries = xref.capturedEnd();
    // Each entry is a ten-digit offset, a space, a five-digit generation, a space, the type letter
    // at index 17 and a two-byte line end; for example "0000000123 00000 n\r\n".
    if (entries + qsizetype(count) * 20 > pdf.size())
        return pdf;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = entries + qsizetype(i) * 20;
        // Free entries keep their text.
        if (pdf.at(at + 17) != 'n')
            continue;
        const qsizetype off = pdf.mid(at, 10).toLongLong();
        // Zero-padded to ten digits so the entry stays twenty bytes long; example: offset 123
        // moved by 400 becomes "0000000523".
        const QByteArray place = QByteArray::number(moved(off, edits)).rightJustified(10, '0');
        edits.push_back({at, 10, place});
    }
    // Only edits before the table move its offset; the number of digits may change, but no offset
    // lies after it.
    edits.push_back({startxref.capturedStart(1), startxref.capturedLength(1), QByteArray::number(moved(xrefAt, edits))});

    // Applied in original order: the unchanged bytes between edits are copied, then each edit's
    // bytes take the place of its stretch.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype from = 0;
    for (const Edit &e : edits) {
        out += pdf.mid(from, e.at - from);
        out += e.bytes;
        from = e.at + e.length;
    }
    // The tail after the last edit, ending with %%EOF.
    out += pdf.mid(from);
    return out;
}

} // namespace brx::report
