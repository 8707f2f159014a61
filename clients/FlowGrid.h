#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QPalette;
class QRect;
class QWidget;

namespace brx {

class Messages;
class StringGrid;
namespace store { class Table; }

namespace flow {

// What a data cell shows for a stored flow: the value in decimal, nothing for
// 0 (not measured).
QString cellText(int value);

// A cell read back: the value, or the text of the error that stops storing.
struct CellValue {
    std::optional<int> value;
    QString error;
};
// Blank (spaces and control characters only) reads as 0. Anything else must
// be a decimal integer in 32 bits with an optional sign; blanks before it are
// skipped, anything after it (a blank too) makes it no integer.
CellValue parseCell(const QString &text);

// Flows may be typed for a visit of today, or of any day while the user allows it.
bool editAllowed(const QDateTime &visitDate, const QDate &today, bool pastDatesAllowed);

// How a cell of the grid is painted: the heading raised like a button, the
// chosen cell grey, "before" on the window colour, "after" on a light grey,
// the text centred.
void drawCell(QPainter &p, const QPalette &palette, const QRect &rect, int row, int column, bool selected,
              const QString &text);

} // namespace flow

// The flow measurements of the current visit on the Client page: the grid
// StringGrid1 (six channels across, before and after cleaning down), in which
// the flows are typed and stored into the visit at every key release.
class FlowGrid : public QObject {
    Q_OBJECT
public:
    // `pastDatesAllowed` tells whether flows may be typed for a visit of an
    // earlier day (the page's check box); it is asked at each visit selection.
    FlowGrid(QWidget *page, store::Table &visits, Messages &messages, std::function<bool()> pastDatesAllowed,
             QObject *parent = nullptr);

    StringGrid *StringGrid1;

    // The current visit changed: whether its flows may be typed, and its flows
    // in the grid. With no visit the cells are empty and open no editor.
    void visitSelection();
    // The typed flows into the current visit, which is then posted. Runs at
    // every key release in the grid; with no current visit, or while typing
    // is not allowed, it does nothing. A cell that is no integer throws, with
    // the fields before it set in the visit's pending edit and nothing posted.
    void storeFlows();

    bool isEditAllowed() const { return m_editAllowed; }

signals:
    // The flows were stored into the visit and posted.
    void flowsStored();

public:
    // Today's date, for deciding whether a visit is of today.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

private:
    bool hasVisit() const;

    store::Table &m_visits;
    Messages &m_messages;
    std::function<bool()> m_pastDatesAllowed;
    bool m_editAllowed = false;
};

} // namespace brx
