/*
 * Shows one radio button per DBRadioItem in a column and keeps their checks in step with the bound
 * field of the shown record. load reads the field and checks the first item whose value equals the
 * stored text; it runs on each source signal and after setField, setItems and each choice. A click
 * goes to setItemIndex, which writes the value through DataSource::setText inside run, so a
 * refused value shows an error and load puts back the record's picture.
 */
#include "widgets/DBRadioGroup.h"

#include "store/Table.h"
#include "widgets/DataSource.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace brx {

DBRadioGroup::DBRadioGroup(DataSource &source, QWidget *parent)
    : QGroupBox(parent), m_source(source), m_column(new QVBoxLayout(this))
{
    connect(&m_source, &DataSource::currentChanged, this, &DBRadioGroup::load);
    connect(&m_source, &DataSource::stateChanged, this, &DBRadioGroup::load);
    connect(&m_source, &DataSource::recordsChanged, this, &DBRadioGroup::load);
    load();
}

void DBRadioGroup::setField(const QString &field)
{
    m_field = field;
    load();
}

void DBRadioGroup::setItems(const std::vector<DBRadioItem> &items)
{
    for (QRadioButton *b : m_buttons)
        delete b;
    m_buttons.clear();
    m_items = items;
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto *b = new QRadioButton(m_items[i].caption, this);
        // The record decides which one is checked, so a group with none
        // checked is possible.
        b->setAutoExclusive(false);
        const int index = int(i);
        // The lambda holds the index, not the item, and dies with its button when setItems deletes
        // it.
        connect(b, &QRadioButton::clicked, this, [this, index] { setItemIndex(index); });
        m_column->addWidget(b);
        m_buttons.push_back(b);
    }
    load();
}

QRadioButton *DBRadioGroup::button(int index) const
{
    // Negative or past the end gives null, which setItemIndex takes as nothing to choose.
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

int DBRadioGroup::itemIndex() const
{
    // load leaves at most one button checked, so the first checked one found is the choice.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return int(i);
    return -1;
}

void DBRadioGroup::setItemIndex(int index)
{
    if (!button(index))
        return;
    m_source.run([&] { m_source.setText(m_field, m_items[size_t(index)].value); });
    // The buttons show what the record holds, also when the store refused.
    load();
}

void DBRadioGroup::load()
{
    const store::Table &t = m_source.table();
    const bool hasRecord = m_source.hasRecord();
    int checked = -1;
    if (hasRecord && !m_field.isEmpty()) {
        try {
            if (!t.isNull(m_field)) {
                const QString stored = t.asString(m_field);
                // The first match wins: with values "A", "B", "A" and "A" stored, index 0 is
                // checked.
                for (size_t i = 0; i < m_items.size() && checked < 0; ++i)
                    if (m_items[i].value == stored)
                        checked = int(i);
            }
        } catch (const std::exception &) {
            // A wrong field name shows up when the user chooses.
        }
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setChecked(int(i) == checked);
        // Without a record a choice would have nothing to write into.
        m_buttons[i]->setEnabled(hasRecord);
    }
}

} // namespace brx
