#include "widgets/DBFind.h"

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
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &DBFind::focusFind);
    connect(this, &QLineEdit::textChanged, this, &DBFind::find);
}

void DBFind::focusFind()
{
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void DBFind::find(const QString &text)
{
    store::Table &table = m_source->table();
    if (!table.isActive() && text.trimmed().isEmpty())
        return;
    m_source->run([&] { table.setFind(text, m_fields, m_plateFields); });
}

void DBFind::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return;
    }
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
