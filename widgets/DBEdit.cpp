#include "widgets/DBEdit.h"

#include "store/Table.h"
#include "widgets/DataSource.h"

#include <QKeyEvent>

namespace brx {

DBEdit::DBEdit(DataSource &source, QWidget *parent) : QLineEdit(parent), DBFieldBinding(source, *this)
{
    // Only the user's changes: setText() does not raise textEdited.
    connect(this, &QLineEdit::textEdited, this, [this] { typed(); });
    // An opened table holds its text fields as wide as its store has them.
    connect(&source, &DataSource::stateChanged, this, [this] { fieldChanged(); });
    load();
}

void DBEdit::fieldChanged()
{
    // A text field is limited in the store; typing past its size would only
    // be refused when the record is posted.
    const store::FieldDef *def = source().table().def().field(field());
    setMaxLength(def && def->type == store::FieldType::String && def->size > 0 ? def->size : 32767);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (!cancelOnEscape(*event))
        QLineEdit::keyPressEvent(event);
}

} // namespace brx
