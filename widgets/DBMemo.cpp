#include "widgets/DBMemo.h"

#include <QKeyEvent>

namespace brx {

DBMemo::DBMemo(DataSource &source, QWidget *parent) : QPlainTextEdit(parent), DBFieldBinding(source, *this)
{
    // Raised by the record's text shown as well; the binding tells the two apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (typed())
            emit textEdited();
    });
    load();
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (!cancelOnEscape(*event))
        QPlainTextEdit::keyPressEvent(event);
}

} // namespace brx
