#include "widgets/DBGrid.h"

#include "store/Table.h"
#include "widgets/DBGridModel.h"
#include "widgets/DataSource.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <limits>

namespace brx {

// Cell editors that put the record into edit state at the user's first
// change, and keep what the user typed when the row is repainted meanwhile.
// A text the record refuses stays in its editor (see DBGrid::closeEditor).
class DBGridCellDelegate : public QStyledItemDelegate {
public:
    DBGridCellDelegate(DataSource &source, DBGridModel &model, QObject *parent)
        : QStyledItemDelegate(parent), m_source(source), m_model(model)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        // The box would cut a longer text (a memo) to its default limit, and
        // the cut text would be stored; a text too long for its field is
        // refused when it is handed over, and kept here.
        editor->setMaxLength(std::numeric_limits<int>::max());
        Q_UNUSED(option);
        Q_UNUSED(index);
        connect(editor, &QLineEdit::textEdited, editor, [this] { m_source.run([this] { m_source.beginEdit(); }); });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && line->isModified())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        const QString text = line->text();
        // One action of the user may offer the same text twice (the editor
        // loses the focus to the grid, then the row is left): it is refused
        // and said once.
        if (m_refused == editor && m_refusedText == text && m_sameAction)
            return;
        if (model->setData(index, text, Qt::EditRole) || index.row() != m_model.currentRow()) {
            // Taken, or a row that is no longer the record's: there is no
            // buffer left to take it.
            m_refused = nullptr;
            return;
        }
        m_refused = editor;
        m_refusedText = text;
        m_sameAction = true;
        auto *self = const_cast<DBGridCellDelegate *>(this);
        QMetaObject::invokeMethod(self, [self] { self->m_sameAction = false; }, Qt::QueuedConnection);
    }

    // The last text this editor offered was refused.
    bool refused(const QWidget *editor) const { return editor && m_refused == editor; }

    // Enter hands the text to the record at once rather than on the next pass
    // of the event loop, so that what follows the key sees it there.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataSource &m_source;
    DBGridModel &m_model;
    mutable QPointer<QWidget> m_refused;
    mutable QString m_refusedText;
    mutable bool m_sameAction = false;
};

DBGrid::DBGrid(DataSource &source, QWidget *parent)
    : QTableView(parent), m_source(source), m_model(new DBGridModel(source, this)),
      m_delegate(new DBGridCellDelegate(source, *m_model, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_model, &DBGridModel::synced, this, [this] {
        if (!m_moving)
            syncToTable();
    });
    connect(&m_source, &DataSource::typingToCommit, this, [this](bool &taken) {
        if (!commitTyping())
            taken = false;
    });
    connect(&m_source, &DataSource::typingToDrop, this, &DBGrid::dropTyping);
    // A user types straight after an insert (the navigator's buttons take no
    // focus): the keys go to the new row, wherever the focus was before.
    connect(&m_source, &DataSource::stateChanged, this, [this] {
        if (m_source.table().state() != store::TableState::Insert || !isVisible())
            return;
        syncToTable();
        if (!m_ownInsert && m_insertColumn >= 0 && m_insertColumn < m_model->columnCount() && currentIndex().isValid() &&
            currentIndex().column() != m_insertColumn && !openEditor()) {
            m_column = m_insertColumn;
            const QModelIndex first = m_model->index(currentIndex().row(), m_column);
            m_syncing = true;
            selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
            m_syncing = false;
            scrollTo(first);
        }
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
    });
    syncToTable();
}

DBGrid::~DBGrid() = default;

void DBGrid::setColumns(const std::vector<DBGridColumn> &columns)
{
    m_model->setColumns(columns);
    m_ownWidths.clear();
    for (const DBGridColumn &c : columns)
        m_ownWidths.push_back(c.width);
    showOwnWidths();
    fitColumns();
    syncToTable();
}

void DBGrid::setColumnsFillWidth(bool on, int fromWidth)
{
    m_fillWidth = on;
    m_fillFrom = std::max(0, fromWidth);
    if (on)
        fitColumns();
    else
        showOwnWidths();
}

void DBGrid::showOwnWidths()
{
    for (size_t i = 0; i < m_ownWidths.size(); ++i)
        setColumnWidth(int(i), m_ownWidths[i]);
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void DBGrid::fitColumns()
{
    if (!m_fillWidth)
        return;
    qint64 own = 0;
    for (const int w : m_ownWidths)
        own += w;
    const qint64 room = m_fillFrom > 0 ? own + std::max(0, width() - m_fillFrom) : viewport()->width();
    if (own <= 0 || room <= own) {
        showOwnWidths();
        return;
    }
    // Each column ends where its share of the room ends, so the rounding
    // never adds up and the last one ends at the edge.
    qint64 before = 0;
    for (size_t i = 0; i < m_ownWidths.size(); ++i) {
        const qint64 start = before * room / own;
        before += m_ownWidths[i];
        setColumnWidth(int(i), int(before * room / own - start));
    }
}

void DBGrid::syncToTable()
{
    const int row = m_model->currentRow();
    const QModelIndex now = currentIndex();
    if (row < 0 || m_model->columnCount() == 0 || (now.isValid() && now.row() == row))
        return;
    const int column = std::clamp(now.isValid() ? now.column() : m_column, 0, m_model->columnCount() - 1);
    const QModelIndex target = m_model->index(row, column);
    m_syncing = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    scrollTo(target);
}

QWidget *DBGrid::openEditor() const
{
    if (state() != EditingState)
        return nullptr;
    QWidget *editor = indexWidget(currentIndex());
    return editor && !editor->isHidden() ? editor : nullptr; // a closed one waits hidden for its deletion
}

bool DBGrid::commitTyping()
{
    QWidget *editor = openEditor();
    if (!editor)
        return true;
    commitData(editor);
    if (m_delegate->refused(editor))
        return false;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DBGrid::dropTyping()
{
    if (QWidget *editor = openEditor())
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused text stays in its editor with the message, to be put right,
    // until Esc drops it: what was typed is never thrown away.
    if (hint != QAbstractItemDelegate::RevertModelCache && m_delegate->refused(editor))
        return;
    QTableView::closeEditor(editor, hint);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class hands an open cell editor's text to the record first.
    m_moving = true;
    QTableView::currentChanged(current, previous);
    m_moving = false;
    if (previous.isValid() && m_delegate->refused(indexWidget(previous))) {
        // Refused: the grid stays on the cell, whose editor keeps the text.
        m_syncing = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
        return;
    }
    if (current.isValid())
        m_column = current.column();
    if (m_syncing || !current.isValid())
        return;
    if (current.row() != m_model->currentRow())
        moveTableTo(current.row());
    syncToTable();
}

void DBGrid::moveTableTo(int row)
{
    m_moving = true;
    m_source.run([&] {
        store::Table &t = m_source.table();
        const int recNo = m_model->recNoOfRow(row);
        if (m_model->insertRow() >= 0) {
            // Leaving an inserted record stores it, unless nothing was put into it.
            if (m_source.isModified())
                t.post();
            else
                t.cancel();
        }
        // Leaving an edited record stores it; a refusal keeps it current.
        t.setRecNo(recNo);
    });
    m_moving = false;
}

void DBGrid::insertRecord(bool append)
{
    // The key may come from an open editor that passed it on: its text
    // belongs to the record that the insert stores.
    if (!commitTyping())
        return;
    m_model->setAppendNext(append);
    m_ownInsert = true;
    m_source.run([this] { m_source.insert(); });
    m_ownInsert = false;
    m_model->setAppendNext(false);
    syncToTable();
}

bool DBGrid::isLastRow() const
{
    const int rows = m_model->rowCount();
    return rows == 0 || currentIndex().row() == rows - 1;
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool active = m_source.isActive();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier && currentIndex().isValid() && state() != EditingState) {
            edit(currentIndex());
            return;
        }
        break;
    case Qt::Key_Escape:
        if (mods == Qt::NoModifier && m_source.cancelEditing()) {
            syncToTable();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier && active) {
            if (m_editingOption)
                insertRecord(false);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::ControlModifier && active) {
            m_source.run([this] { m_source.removeAsked(); });
            syncToTable();
            return;
        }
        break;
    case Qt::Key_Down:
        if (mods == Qt::NoModifier && active && isLastRow()) {
            // Past the last row a new record is appended, once the one being
            // appended has something in it.
            const bool untouchedInsert = m_model->insertRow() >= 0 && !m_source.isModified();
            if (m_editingOption && !untouchedInsert)
                insertRecord(true);
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

} // namespace brx
