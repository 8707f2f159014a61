#include "widgets/DBEdit.h"

#include "store/Table.h"
#include "widgets/DataSource.h"

#include <QKeyEvent>

namespace brx {

DBEdit::DBEdit(DataSource &source, QWidget *parent) : QLineEdit(parent), m_source(source)
{
    connect(&m_source, &DataSource::currentChanged, this, &DBEdit::load);
    connect(&m_source, &DataSource::stateChanged, this, &DBEdit::load);
    connect(&m_source, &DataSource::recordsChanged, this, &DBEdit::load);
    // Only the user's changes: setText() from load() does not raise textEdited.
    connect(this, &QLineEdit::textEdited, this, &DBEdit::typed);
    load();
}

void DBEdit::setField(const QString &field)
{
    m_field = field;
    // A text field is limited in the store; typing past its size would only
    // be refused when the record is posted.
    const store::FieldDef *def = m_source.table().def().field(field);
    setMaxLength(def && def->type == store::FieldType::String && def->size > 0 ? def->size : 32767);
    load();
}

void DBEdit::load()
{
    if (m_writing)
        return;
    // Only a shown record can be changed: nothing while closed or empty.
    setReadOnly(!m_source.hasRecord() || m_field.isEmpty());
    const QString text = m_source.shownText(m_field);
    // Setting the same text again would lose the caret and the undo steps.
    if (text != this->text())
        setText(text);
}

void DBEdit::typed()
{
    if (isReadOnly())
        return;
    m_writing = true;
    const bool stored = m_source.run([this] { m_source.setText(m_field, text()); });
    m_writing = false;
    if (!stored)
        load();
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_source.cancelEditing())
        return;
    QLineEdit::keyPressEvent(event);
}

} // namespace brx
