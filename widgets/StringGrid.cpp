#include "widgets/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace brx {

class StringGridDelegate : public QStyledItemDelegate {
public:
    explicit StringGridDelegate(StringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row(), col = index.column();
        if (m_grid->drawCell) {
            p->save();
            m_grid->drawCell(*p, option.rect, row, col, option.state.testFlag(QStyle::State_Selected));
            p->restore();
            return;
        }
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

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // Each change goes into the cell at once: whoever reads the cell
            // while the editor is open reads what the user sees.
            auto *self = const_cast<StringGridDelegate *>(this);
            connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
        }
        // The grid hears the editor's key releases as its own.
        editor->installEventFilter(m_grid);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cell changed because the editor wrote it: setting the same text
        // back would only move the cursor to the end.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->text() == index.data().toString())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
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

void StringGrid::setEditable(bool on)
{
    // An editor open now closes; what it holds is in its cell already.
    if (!on && state() == QAbstractItemView::EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editable = on;
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    refreshFlags();
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    m_pressed.insert(event->key());
    QTableWidget::keyPressEvent(event);
}

void StringGrid::keyReleaseEvent(QKeyEvent *event)
{
    // While a cell is edited the releases are the editor's, heard through the
    // event filter; one that the editor passes on here was heard already.
    if (state() != QAbstractItemView::EditingState)
        reportKeyRelease(event->key());
    QTableWidget::keyReleaseEvent(event);
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && watched != viewport()) {
        if (event->type() == QEvent::KeyPress)
            m_pressed.insert(static_cast<QKeyEvent *>(event)->key());
        else if (event->type() == QEvent::KeyRelease)
            reportKeyRelease(static_cast<QKeyEvent *>(event)->key());
    }
    return QTableWidget::eventFilter(watched, event);
}

void StringGrid::reportKeyRelease(int key)
{
    // Only a key that went down here: the Enter that closed a message box
    // comes up in the grid, and taking it would open the box again at once.
    if (!m_pressed.remove(key))
        return;
    // Heard once the key event is over: a handler may open a modal box, whose
    // focus change closes and deletes the cell editor; inside the editor's
    // event dispatch that would leave Qt walking a deleted widget.
    QMetaObject::invokeMethod(this, [this, key] { emit keyReleased(key); }, Qt::QueuedConnection);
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
    if (m_editable)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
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
