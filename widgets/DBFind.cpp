/*
 * A find box that filters a DataSource's table as the text changes, through Table::setFind.
 * readAhead adds a timer that calls Table::prepareFind in parts of kAheadRows each tick. The timer
 * runs only while the box is shown and the table is active, and it restarts whenever the table's
 * records or state change. Esc and Enter are handled here before the line edit sees them.
 */
#include "widgets/DBFind.h"

#include "platform/Timer.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "widgets/DataSource.h"

#include <QKeyEvent>
#include <QShortcut>

namespace brx {

DBFind::DBFind(DataSource &source, const QStringList &fields, const QStringList &plateFields, QWidget *parent)
    : QLineEdit(parent), m_source(&source), m_fields(fields), m_plateFields(plateFields)
{
    setClearButtonEnabled(true);
    // The shortcut belongs to the window the field is in; a hidden field (its
    // page not shown) does not take it, so each page's field answers on its
    // own page.
    m_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), parent ? parent : this);
    // WindowShortcut makes Ctrl+F answer anywhere in the window, not only when this box has the
    // focus.
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &DBFind::focusFind);
    // Every change of the text, Esc's clear() included, filters the table again.
    connect(this, &QLineEdit::textChanged, this, &DBFind::find);
}

DBFind::~DBFind() = default;

void DBFind::readAhead(TimerFactory &timers, const std::string &warmName)
{
    // One tick every 5 ms.
    m_ahead = timers.create(warmName, kAheadMs);
    m_ahead->onTimeout = [this] { readAheadPart(); };
    store::Table &table = m_source->table();
    connect(&table, &store::Table::recordsChanged, this, &DBFind::aheadNeeded);
    connect(&table, &store::Table::stateChanged, this, &DBFind::aheadNeeded);
    aheadNeeded();
}

void DBFind::aheadNeeded()
{
    // Nothing happens before readAhead has created the timer.
    if (m_ahead && isVisible() && m_source->table().isActive())
        m_ahead->setEnabled(true);
}

void DBFind::readAheadPart()
{
    store::Table &table = m_source->table();
    bool done = true;
    if (isVisible() && table.isActive()) {
        try {
            // Returns true once nothing is left to read; until then, each tick reads up to 1000
            // records.
            done = table.prepareFind(m_fields, m_plateFields, kAheadRows);
        } catch (const store::StoreError &) {
            // Nothing the user asked for failed; the next keystroke reads
            // again and tells what the store says.
            done = true;
        }
    }
    // Hidden, closed, finished or failed all stop the timer, and aheadNeeded restarts it.
    if (done)
        m_ahead->setEnabled(false);
}

void DBFind::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    aheadNeeded();
}

void DBFind::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    if (m_ahead)
        m_ahead->setEnabled(false);
}

void DBFind::focusFind()
{
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void DBFind::find(const QString &text)
{
    store::Table &table = m_source->table();
    // An empty find on a closed table is skipped.
    if (!table.isActive() && text.trimmed().isEmpty())
        return;
    m_source->run([&] { table.setFind(text, m_fields, m_plateFields); });
}

void DBFind::keyPressEvent(QKeyEvent *event)
{
    // Esc clears only a non-empty box. On an empty box, Esc passes on to the line edit.
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
    // Enter is always consumed, even when the table is closed or empty and no move is made.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        store::Table &table = m_source->table();
        m_source->run([&] {
            if (table.isActive() && !table.isEmpty())
                table.first();
        });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace brx
