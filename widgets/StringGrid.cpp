#include "widgets/StringGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace brx {

class StringGridDelegate : public QStyledItemDelegate {
public:
    explicit StringGridDelegate(StringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row(), col = index.column();
        const bool fixed = m_grid->isFixed(row, col);
        StringGrid::CellLook look;
        if (m_grid->cellLook)
            look = m_grid->cellLook(row, col);
        QColor fill = look.fill;
        if (!fill.isValid())
            fill = m_grid->palette().color(QPalette::Active, fixed ? QPalette::Button : QPalette::Base);
        p->fillRect(option.rect, fill);
        if (fixed) {
            // Heading style: a raised edge like a button face.
            p->setPen(m_grid->palette().color(QPalette::Light));
            p->drawLine(option.rect.topLeft(), option.rect.topRight());
            p->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
        }
        // A grid that takes no clicks still reads like an enabled one.
        p->setPen(m_grid->palette().color(QPalette::Active, QPalette::Text));
        p->setFont(option.font);
        const QRect textRect = option.rect.adjusted(look.margin, 0, -look.margin, 0);
        p->drawText(textRect, int(look.align) | Qt::TextSingleLine, index.data().toString());
    }

private:
    StringGrid *m_grid;
};

StringGrid::StringGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setItemDelegate(new StringGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
}

void StringGrid::setFixedRows(int n)
{
    m_fixedRows = n;
    refreshFlags();
}

void StringGrid::setFixedCols(int n)
{
    m_fixedCols = n;
    refreshFlags();
}

void StringGrid::refreshFlags()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                it->setFlags(cellFlags(r, c));
    viewport()->update();
}

Qt::ItemFlags StringGrid::cellFlags(int row, int column) const
{
    // Fixed cells are headings: a click on one neither selects it nor moves
    // the current cell there.
    if (isFixed(row, column))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void StringGrid::setCell(int row, int column, const QString &text)
{
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem(text);
        it->setFlags(cellFlags(row, column));
        setItem(row, column, it);
    } else if (it->text() != text) {
        it->setText(text);
    }
}

QString StringGrid::cell(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

} // namespace brx
