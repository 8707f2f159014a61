#include "report/ReportTemplate.h"

#include "report/PdfJpeg.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <stdexcept>

namespace brx::report {

namespace {

struct Placed {
    const char *name;
    ObjectKind kind;
    double left, top, width, height;
    const char *text; // fixed texts; the others hold their own name
};

// The page as the workshop's report has always looked.
constexpr Placed kObjects[] = {
    {"NrAvto", ObjectKind::Text, 6.46, 11.25, 94.49, 18.90, nullptr},
    {"Car", ObjectKind::Text, 111.24, 12.05, 147.49, 18.90, nullptr},
    {"Memo1", ObjectKind::Text, 294.00, 12.00, 52.49, 18.90, "Пробег"},
    {"Odometr", ObjectKind::Text, 350.00, 13.00, 94.49, 18.90, nullptr},
    {"Privat", ObjectKind::Text, 721.24, 11.68, 309.49, 84.90, nullptr},
    {"Injector", ObjectKind::Text, 9.00, 37.00, 94.49, 18.90, nullptr},
    {"Date", ObjectKind::Text, 9.00, 75.00, 94.49, 18.90, nullptr},
    {"Memo5", ObjectKind::Text, 2.00, 111.00, 94.49, 18.90, "Графики тока"},
    {"Memo4", ObjectKind::Text, 581.00, 113.00, 188.49, 18.90, "Расход до и после чистки, ml"},
    {"Picture2", ObjectKind::Picture, 581.00, 136.00, 447.49, 336.90, nullptr},
    {"Picture1", ObjectKind::Picture, 3.96, 137.96, 546.06, 364.57, nullptr},
    // The comment leaves the lower right to the injectors' diagnosis under
    // the flow chart, and the tolerances it was judged by.
    {"Comment", ObjectKind::Text, 4.00, 517.00, 566.00, 161.90, nullptr},
    {"Diagnosis", ObjectKind::Table, 581.00, 424.00, 447.49, 128.00, nullptr},
    {"Tolerances", ObjectKind::Text, 581.00, 556.00, 447.49, 56.00, nullptr},
};

constexpr int kJpegQuality = 95;

// The most characters a frame can show: every glyph of a 10 pt text is at
// least a point wide, and a line at least 10 pt high. What lies beyond is
// never laid out, so a text of any length is drawn at once.
qsizetype shownCharacters(const QRectF &frame)
{
    const double points = 72.0 / kUnitsPerInch;
    return qsizetype(frame.height() * points / 10.0 + 2) * qsizetype(frame.width() * points + 2);
}

// The last line that fits, ending in an ellipsis: the line's own text when
// there is room for it, else as much of it as leaves room.
QString withEllipsis(QString line, const QFont &font, QPaintDevice *device, double width)
{
    const QChar ellipsis(0x2026);
    while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator))
        line.chop(1);
    const QFontMetricsF metrics(font, device);
    if (metrics.horizontalAdvance(line + ellipsis) <= width)
        return line + ellipsis;
    return metrics.elidedText(line + ellipsis, Qt::ElideRight, width);
}

void paintText(QPainter &painter, const ReportObject &object, double scale)
{
    const QRectF frame(object.frame.topLeft() * scale, object.frame.size() * scale);
    const QFont font(reportFont(), painter.device());
    QString text = layoutText(object.text);
    const qsizetype shown = shownCharacters(object.frame);
    bool more = text.size() > shown;
    if (more)
        text.truncate(shown);
    QTextLayout layout(text, font, painter.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // Only whole lines are drawn: a line that would reach below the frame is
    // not drawn at all (its glyphs would be cut), and no hidden text lands in
    // the file. The first line is drawn however low the frame.
    double y = 0;
    int fitting = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(frame.width());
        line.setPosition(QPointF(0, y));
        if (fitting > 0 && y + line.height() > frame.height()) {
            more = true;
            break;
        }
        ++fitting;
        y += line.height();
    }
    layout.endLayout();

    painter.save();
    painter.setClipRect(frame);
    painter.setPen(Qt::black);
    for (int i = 0; i < fitting; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.textLength() == 0)
            continue;
        if (!more || i + 1 < fitting) {
            line.draw(&painter, frame.topLeft());
            continue;
        }
        // The text goes on beyond the frame: its last line says so.
        QTextLayout last(withEllipsis(text.mid(line.textStart(), line.textLength()), font, painter.device(),
                                      frame.width()),
                         font, painter.device());
        last.beginLayout();
        QTextLine drawn = last.createLine();
        drawn.setPosition(line.position());
        last.endLayout();
        last.draw(&painter, frame.topLeft());
    }
    painter.restore();
}

void paintPicture(QPainter &painter, const ReportObject &object, double scale)
{
    if (object.picture.isNull())
        return;
    const QRectF target = pictureRect(object.frame, object.picture.size());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(target.topLeft() * scale, target.size() * scale), object.picture);
    painter.restore();
}

QString shownPath(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

[[noreturn]] void cannotWrite(const QString &file, const QString &why)
{
    throw std::runtime_error(QCoreApplication::translate("VisitReport", "The report cannot be written to \"%1\": %2")
                                 .arg(shownPath(file), why)
                                 .toStdString());
}

} // namespace

ReportObject *ReportPage::find(const QString &name)
{
    for (ReportObject &o : objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

const ReportObject *ReportPage::find(const QString &name) const
{
    return const_cast<ReportPage *>(this)->find(name);
}

ReportObject &ReportPage::object(const QString &name)
{
    if (ReportObject *o = find(name))
        return *o;
    throw std::runtime_error(
        QCoreApplication::translate("VisitReport", "The report has no object \"%1\".").arg(name).toStdString());
}

ReportPage visitReportTemplate()
{
    ReportPage page;
    page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                              QPageLayout::Millimeter);
    for (const Placed &p : kObjects) {
        ReportObject o;
        o.name = QString::fromLatin1(p.name);
        o.kind = p.kind;
        o.frame = QRectF(p.left, p.top, p.width, p.height);
        if (p.kind == ObjectKind::Text)
            o.text = p.text ? QString::fromUtf8(p.text) : o.name;
        page.objects.push_back(o);
    }
    return page;
}

QString shortDate(const QDate &date)
{
    // The program speaks Russian whatever the system's language: its short
    // date, as the visit grid shows it.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QFont reportFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QRectF pictureRect(const QRectF &frame, const QSizeF &picture)
{
    if (picture.isEmpty())
        return QRectF(frame.topLeft(), QSizeF(0, 0));
    return QRectF(frame.topLeft(), picture.scaled(frame.size(), Qt::KeepAspectRatio));
}

QString layoutText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

void paintPage(QPainter &painter, const ReportPage &page, double dotsPerInch)
{
    const double scale = dotsPerInch / kUnitsPerInch;
    for (const ReportObject &o : page.objects) {
        if (o.kind == ObjectKind::Text)
            paintText(painter, o, scale);
        else if (o.kind == ObjectKind::Table)
            paintTable(painter, o.table, QRectF(o.frame.topLeft() * scale, o.frame.size() * scale));
        else
            paintPicture(painter, o, scale);
    }
}

void applyLayout(QPagedPaintDevice &device, const ReportPage &page)
{
    device.setPageLayout(page.layout);
}

QByteArray pdfBytes(const ReportPage &page)
{
    // Made in memory first: the pictures are then stored as JPEG of quality
    // 95, which the writer does not offer.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        applyLayout(writer, page);
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error(
                QCoreApplication::translate("VisitReport", "The report cannot be made: the PDF writer did not start.")
                    .toStdString());
        paintPage(painter, page, writer.resolution());
        painter.end();
    }
    QList<QImage> pictures;
    for (const ReportObject &o : page.objects)
        if (o.kind == ObjectKind::Picture && !o.picture.isNull())
            pictures << o.picture;
    return withJpegQuality(pdf, pictures, kJpegQuality);
}

void savePdf(const QByteArray &pdf, const QString &file)
{
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        cannotWrite(file, QCoreApplication::translate("VisitReport", "its folder cannot be made."));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        cannotWrite(file, out.errorString());
    if (!out.commit())
        cannotWrite(file, out.errorString());
}

void writePdf(const ReportPage &page, const QString &file)
{
    savePdf(pdfBytes(page), file);
}

} // namespace brx::report
