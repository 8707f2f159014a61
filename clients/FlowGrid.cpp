#include "clients/FlowGrid.h"

#include "store/Table.h"
#include "widgets/Make.h"
#include "widgets/Messages.h"
#include "widgets/StringGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace brx {

namespace {

constexpr int kChannels = 6;
constexpr int kColumnWidth = 45;
constexpr int kRowHeight = 24;

// The visit fields of a grid row: before cleaning in row 1, after in row 2.
QString flowField(int row, int channel)
{
    return row == 1 ? store::visits::flowBefore(channel) : store::visits::flowAfter(channel);
}

bool blank(QChar c) { return c.unicode() <= ' '; }

} // namespace

namespace flow {

QString cellText(int value) { return value == 0 ? QString() : QString::number(value); }

CellValue parseCell(const QString &text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    if (first == text.end())
        return {0, {}};
    // The fixed wording of the program, not one of our translated messages.
    const CellValue refused{std::nullopt, QStringLiteral("'%1' is not a valid integer value").arg(text)};
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    if (i == text.size())
        return refused;
    // Up to one past the largest magnitude, so that no digit string overflows.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return refused;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return refused;
    }
    return {int(negative ? -magnitude : magnitude), {}};
}

bool editAllowed(const QDateTime &visitDate, const QDate &today, bool pastDatesAllowed)
{
    return pastDatesAllowed || (visitDate.isValid() && visitDate.date() == today);
}

void drawCell(QPainter &p, const QPalette &palette, const QRect &rect, int row, int column, bool selected,
              const QString &text)
{
    const bool fixed = row == 0 || column == 0;
    QColor textColour = Qt::black;
    if (fixed) {
        p.fillRect(rect, palette.color(QPalette::Active, QPalette::Button));
        textColour = palette.color(QPalette::Active, QPalette::WindowText);
    } else if (selected) {
        p.fillRect(rect, QColor(0x80, 0x80, 0x80));
        textColour = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        p.fillRect(rect, row == 1 ? palette.color(QPalette::Active, QPalette::Base) : QColor(0xEA, 0xEA, 0xEA));
    }
    if (fixed) {
        // Raised one pixel: light above and at the left, shadow below and at the right.
        p.setPen(palette.color(QPalette::Active, QPalette::Light));
        p.drawLine(rect.left(), rect.top(), rect.right() - 1, rect.top());
        p.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom() - 1);
        p.setPen(palette.color(QPalette::Active, QPalette::Dark));
        p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    if (text.isEmpty())
        return;
    const QFontMetrics fm(p.font());
    // Whole pixels, the odd one to the left and top (integer halves cut toward zero).
    const int left = rect.left() + (rect.width() - fm.horizontalAdvance(text)) / 2;
    const int top = rect.top() + (rect.height() - fm.height()) / 2;
    p.setPen(textColour);
    p.drawText(QPoint(left, top + fm.ascent()), text);
}

} // namespace flow

FlowGrid::FlowGrid(QWidget *page, store::Table &visits, Messages &messages, std::function<bool()> pastDatesAllowed,
                   QObject *parent)
    : QObject(parent), m_visits(visits), m_messages(messages), m_pastDatesAllowed(std::move(pastDatesAllowed))
{
    setObjectName(QStringLiteral("FlowGrid"));

    StringGrid1 = makeChild<StringGrid>(page, "StringGrid1", {560, 300, 0, 0});
    // Just the cells inside the frame: no scroll bars ever, and no empty strip.
    const int frame = 2 * StringGrid1->frameWidth();
    StringGrid1->resize((kChannels + 1) * kColumnWidth + frame, 3 * kRowHeight + frame);
    StringGrid1->setRowCount(3);
    StringGrid1->setColumnCount(kChannels + 1);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c <= kChannels; ++c)
            StringGrid1->setCell(r, c, QString());
    // The heading: injectors 1..6 across, before and after cleaning down.
    for (int c = 1; c <= kChannels; ++c)
        StringGrid1->setCell(0, c, QString::number(c));
    StringGrid1->setCell(1, 0, QStringLiteral("до"));
    StringGrid1->setCell(2, 0, QStringLiteral("после"));
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(1);
    StringGrid1->setEditable(true);
    StringGrid1->setCurrentCell(1, 1);
    StringGrid1->drawCell = [grid = StringGrid1](QPainter &p, const QRect &rect, int row, int column, bool selected) {
        p.setFont(grid->font());
        flow::drawCell(p, grid->palette(), rect, row, column, selected, grid->cell(row, column));
    };
    connect(StringGrid1, &StringGrid::keyReleased, this, [this] { guarded(m_messages, [this] { storeFlows(); }); });
    // The cells are a copy of the visit's flows: another workplace may have
    // changed them (also when it refused a post of ours for that).
    connect(&m_visits, &store::Table::readAgain, this, [this] { guarded(m_messages, [this] { visitSelection(); }); });
}

bool FlowGrid::hasVisit() const
{
    return m_visits.isActive() && (!m_visits.isEmpty() || m_visits.state() == store::TableState::Insert);
}

void FlowGrid::visitSelection()
{
    // Without a visit there is nothing to store flows into: the cells take
    // no typing at all rather than keep it unstored.
    StringGrid1->setEditable(hasVisit());
    if (!hasVisit()) {
        m_editAllowed = false;
        for (int row = 1; row <= 2; ++row)
            for (int c = 1; c <= kChannels; ++c)
                StringGrid1->setCell(row, c, QString());
        return;
    }
    m_editAllowed = flow::editAllowed(m_visits.asDateTime(store::visits::Date), today(),
                                      m_pastDatesAllowed && m_pastDatesAllowed());
    for (int row = 1; row <= 2; ++row)
        for (int c = 1; c <= kChannels; ++c)
            StringGrid1->setCell(row, c, flow::cellText(m_visits.asInteger(flowField(row, c))));
}

void FlowGrid::storeFlows()
{
    if (!m_editAllowed || !hasVisit())
        return;
    m_visits.edit();
    for (int row = 1; row <= 2; ++row)
        for (int c = 1; c <= kChannels; ++c) {
            const flow::CellValue cell = flow::parseCell(StringGrid1->cell(row, c));
            if (!cell.value)
                throw std::runtime_error(cell.error.toStdString());
            m_visits.setInteger(flowField(row, c), *cell.value);
        }
    m_visits.post();
    StringGrid1->viewport()->update();
    emit flowsStored();
}

} // namespace brx
