#include "widgets/DBFieldBinding.h"

#include "widgets/DataSource.h"

#include <QKeyEvent>

namespace brx {

DBFieldBinding::DBFieldBinding(DataSource &source, QObject &control) : m_source(source)
{
    const auto reload = [this] { load(); };
    QObject::connect(&m_source, &DataSource::currentChanged, &control, reload);
    QObject::connect(&m_source, &DataSource::stateChanged, &control, reload);
    QObject::connect(&m_source, &DataSource::recordsChanged, &control, reload);
}

void DBFieldBinding::setField(const QString &field)
{
    m_field = field;
    fieldChanged();
    load();
}

void DBFieldBinding::load()
{
    if (m_writing)
        return;
    // Only a shown record can be changed: nothing while closed or empty.
    setControlReadOnly(!m_source.hasRecord() || m_field.isEmpty());
    const QString text = m_source.shownText(m_field);
    // Setting the same text again would lose the caret and the undo steps.
    if (text == controlText())
        return;
    m_loading = true;
    showControlText(text);
    m_loading = false;
}

bool DBFieldBinding::typed()
{
    if (m_loading || isControlReadOnly())
        return false;
    m_writing = true;
    const bool stored = m_source.run([this] { m_source.setText(m_field, controlText()); });
    m_writing = false;
    if (!stored)
        load();
    return stored;
}

bool DBFieldBinding::cancelOnEscape(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Escape && m_source.cancelEditing();
}

} // namespace brx
