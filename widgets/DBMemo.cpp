#include "widgets/DBMemo.h"

#include "widgets/DataSource.h"

#include <QKeyEvent>

namespace brx {

DBMemo::DBMemo(DataSource &source, QWidget *parent) : QPlainTextEdit(parent), m_source(source)
{
    connect(&m_source, &DataSource::currentChanged, this, &DBMemo::load);
    connect(&m_source, &DataSource::stateChanged, this, &DBMemo::load);
    connect(&m_source, &DataSource::recordsChanged, this, &DBMemo::load);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::typed);
    load();
}

void DBMemo::setField(const QString &field)
{
    m_field = field;
    load();
}

void DBMemo::load()
{
    if (m_writing)
        return;
    // Only a shown record can be changed: nothing while closed or empty.
    setReadOnly(!m_source.hasRecord() || m_field.isEmpty());
    const QString text = m_source.shownText(m_field);
    // Setting the same text again would lose the caret and the undo steps.
    if (text == toPlainText())
        return;
    m_loading = true;
    setPlainText(text);
    m_loading = false;
}

void DBMemo::typed()
{
    if (m_loading || isReadOnly())
        return;
    m_writing = true;
    const bool stored = m_source.run([this] { m_source.setText(m_field, toPlainText()); });
    m_writing = false;
    if (stored)
        emit textEdited();
    else
        load();
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_source.cancelEditing())
        return;
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace brx
