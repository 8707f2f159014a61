#pragma once

#include "report/ReportTable.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace brx::report {

// Positions on the page are in template units of 1/96 inch, measured from the
// top-left corner of the printable area (inside the margins).
inline constexpr double kUnitsPerInch = 96.0;

enum class ObjectKind { Text, Picture, Table };

// One object of the page, found by its name.
struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF frame;    // template units
    QString text;    // text objects: what they print
    QImage picture;  // picture objects: what they show (null: nothing)
    ReportTable table; // table objects: what they list (no heading: nothing)
};

// The one-page visit report: A4 landscape, 10 mm margins, objects at fixed
// places. It is plain data, so that the same page goes to the preview, the
// printer and the PDF file.
class ReportPage {
public:
    QPageLayout layout;
    QList<ReportObject> objects;

    // The object of that name, or nullptr.
    ReportObject *find(const QString &name);
    const ReportObject *find(const QString &name) const;
    // The object of that name; throws when the page has none.
    ReportObject &object(const QString &name);
};

// The stored template: each text the program fills holds its own name, the
// fixed texts hold theirs, the pictures are empty.
ReportPage visitReportTemplate();

// A visit's date as the report and its mail show it: the date only, in the
// program's language's short format (Russian, dd.MM.yyyy); nothing for no date.
QString shortDate(const QDate &date);

// The font of every text: Arial 10 pt, black.
QFont reportFont();

// Where a picture of this size is drawn in its frame: stretched to fit while
// keeping its aspect ratio, anchored at the frame's top-left corner.
QRectF pictureRect(const QRectF &frame, const QSizeF &picture);

// Text as the page prints it: line breaks of any platform become breaks of
// the text layout.
QString layoutText(QString text);

// Paints the page with the painter's origin at the printable area's top-left
// corner, on a device of `dotsPerInch`. Texts wrap at word boundaries (inside
// a word too long for the frame), align top-left and show what fits of them
// in whole lines: a line that would reach below the frame is not drawn at
// all, and the last line drawn of a text that goes on ends in "…".
void paintPage(QPainter &painter, const ReportPage &page, double dotsPerInch);

// The page's paper and margins on a printer or PDF writer.
void applyLayout(QPagedPaintDevice &device, const ReportPage &page);

// The page as a one-page PDF, made in memory, its pictures stored as JPEG of
// quality 95. Throws when the PDF writer does not start.
QByteArray pdfBytes(const ReportPage &page);
// Writes a PDF as the file, replacing the file only once the new one is
// complete. The folder is made when it is missing. Throws, naming the file,
// when it cannot be written.
void savePdf(const QByteArray &pdf, const QString &file);
// Both: the page as a PDF file.
void writePdf(const ReportPage &page, const QString &file);

} // namespace brx::report
