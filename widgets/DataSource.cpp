/*
 * Wraps a store::Table for data-aware controls: it passes on the table's three signals, tracks
 * whether the record buffer changed since an edit or insert began, and routes controls' writes
 * through beginEdit so a browsed record enters edit state first. Text that controls hold typed is
 * settled by broadcasting typingToCommit or typingToDrop before an action.
 */
#include "widgets/DataSource.h"

#include "store/Table.h"

#include <QCoreApplication>

namespace brx {

using store::TableState;

DataSource::DataSource(store::Table &table, Messages &messages, QObject *parent)
    : QObject(parent), m_table(&table), m_messages(&messages)
{
    // Every change of state starts a new record buffer, untouched so far;
    // this runs before the controls hear of the change.
    connect(m_table, &store::Table::stateChanged, this, [this] {
        // Cleared before emitting, so slots that read isModified see the new buffer as untouched.
        m_modified = false;
        emit stateChanged();
    });
    // Any later change of the buffer, by a control or by the program's code, counts.
    connect(m_table, &store::Table::currentChanged, this, [this] {
        // Moves while browsing also raise currentChanged, but only changes during edit or insert
        // count.
        if (isEditing())
            m_modified = true;
        emit currentChanged();
    });
    connect(m_table, &store::Table::recordsChanged, this, &DataSource::recordsChanged);
}

bool DataSource::isActive() const { return m_table->isActive(); }

bool DataSource::hasRecord() const
{
    // Insert state counts as a record even in an empty table.
    return m_table->isActive() && (m_table->state() == TableState::Insert || !m_table->isEmpty());
}

bool DataSource::isEditing() const
{
    const TableState s = m_table->state();
    return s == TableState::Edit || s == TableState::Insert;
}

void DataSource::beginEdit()
{
    // Edit and Insert already accept values; only Browse needs edit() first.
    if (m_table->state() == TableState::Browse)
        m_table->edit();
}

void DataSource::insert()
{
    // A beforeInsert that throws passes the error to the caller's run, and nothing is inserted.
    if (beforeInsert && !beforeInsert())
        return;
    m_table->insert();
    // currentChanged signals raised while insert() ran have set the flag already; clearing it here
    // leaves only later changes counted.
    m_modified = false;
}

void DataSource::setText(const QString &field, const QString &text)
{
    beginEdit();
    m_table->setString(field, text);
}

void DataSource::setValue(const QString &field, const QVariant &value)
{
    beginEdit();
    m_table->setValue(field, value);
}

QString DataSource::shownText(const QString &field) const
{
    if (field.isEmpty() || !hasRecord())
        return {};
    try {
        return m_table->asString(field);
    } catch (const std::exception &) {
        return {};
    }
}

bool DataSource::cancelEditing()
{
    // False lets the caller pass the key on.
    if (!isActive() || !isEditing())
        return false;
    dropTyping();
    run([this] { m_table->cancel(); });
    return true;
}

bool DataSource::commitTyping()
{
    // Starts true, so with no control connected the commit succeeds.
    bool taken = true;
    emit typingToCommit(taken);
    return taken;
}

void DataSource::dropTyping() { emit typingToDrop(); }

bool DataSource::removeAsked()
{
    // No is the default answer; declined, nothing is removed.
    if (!m_messages->confirm(QCoreApplication::translate("DataSource", "Delete record?")))
        return false;
    m_table->remove();
    return true;
}

} // namespace brx
