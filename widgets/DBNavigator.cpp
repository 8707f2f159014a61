/*
 * Builds a row of tool buttons, one per DBNavigator::Button, each labelled from kLooks, and keeps
 * their enabled states in step with the DataSource. A click goes through run: it first settles
 * text that controls hold typed (committed, or dropped for Cancel), then performs the action
 * inside DataSource::run so a store error is shown, then recomputes the buttons. updateButtons
 * also runs on each of the source's three signals, and once in the constructor so the row starts
 * right.
 */
#include "widgets/DBNavigator.h"

#include "store/Table.h"
#include "widgets/DataSource.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

namespace brx {

namespace {

// Per button: its objectName, the text on its face, and its tooltip marked for translation but
// kept untranslated here; kLooks is indexed by the Button's integer value.
struct Look {
    const char *name;
    const char *symbol;
    const char *hint;
};

// In the order of DBNavigator::Button.
const Look kLooks[DBNavigator::kButtonCount] = {
    {"First", "|◀", QT_TRANSLATE_NOOP("DBNavigator", "First record")},
    {"Prior", "◀", QT_TRANSLATE_NOOP("DBNavigator", "Prior record")},
    {"Next", "▶", QT_TRANSLATE_NOOP("DBNavigator", "Next record")},
    {"Last", "▶|", QT_TRANSLATE_NOOP("DBNavigator", "Last record")},
    {"Insert", "+", QT_TRANSLATE_NOOP("DBNavigator", "Insert record")},
    {"Delete", "−", QT_TRANSLATE_NOOP("DBNavigator", "Delete record")},
    {"Edit", "✎", QT_TRANSLATE_NOOP("DBNavigator", "Edit record")},
    {"Post", "✓", QT_TRANSLATE_NOOP("DBNavigator", "Post edit")},
    {"Cancel", "✗", QT_TRANSLATE_NOOP("DBNavigator", "Cancel edit")},
    {"Refresh", "⟳", QT_TRANSLATE_NOOP("DBNavigator", "Refresh data")},
};

} // namespace

DBNavigator::DBNavigator(DataSource &source, QWidget *parent) : QWidget(parent), m_source(source)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kLooks[i].name));
        b->setText(QString::fromUtf8(kLooks[i].symbol));
        // QT_TRANSLATE_NOOP only marks the hint, so it is translated here at run time under the
        // same "DBNavigator" context.
        b->setToolTip(QCoreApplication::translate("DBNavigator", kLooks[i].hint));
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Copied into the lambda so each button keeps its own action after the loop index moves
        // on.
        const Button which = Button(i);
        connect(b, &QToolButton::clicked, this, [this, which] { run(which); });
        row->addWidget(b);
        m_buttons[size_t(i)] = b;
    }
    // Moves, switches between browse, edit and insert, and changes of the record set can each
    // change which buttons apply.
    connect(&m_source, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
    connect(&m_source, &DataSource::currentChanged, this, &DBNavigator::updateButtons);
    connect(&m_source, &DataSource::recordsChanged, this, &DBNavigator::updateButtons);
    updateButtons();
}

void DBNavigator::click(Button b)
{
    // run itself does no check, so calls from code go through here to keep the same rules as a
    // user's press.
    if (button(b)->isEnabled())
        run(b);
}

void DBNavigator::run(Button b)
{
    // The lambda below runs at once inside m_source.run, so capturing this reference is enough.
    store::Table &t = m_source.table();
    // A cell still being typed in belongs to the record: a post or a move
    // stores it with the rest, or, refused, stops the action there; a cancel
    // drops it with the rest.
    if (b == Button::Cancel) {
        m_source.dropTyping();
    } else if (!m_source.commitTyping()) {
        updateButtons();
        return;
    }
    m_source.run([&] {
        switch (b) {
        case Button::First: t.first(); break;
        case Button::Prior: t.prior(); break;
        case Button::Next: t.next(); break;
        case Button::Last: t.last(); break;
        // Insert and Delete go through the DataSource so its beforeInsert hook and the delete
        // question apply.
        case Button::Insert: m_source.insert(); break;
        case Button::Delete: m_source.removeAsked(); break;
        case Button::Edit: t.edit(); break;
        case Button::Post: t.post(); break;
        case Button::Cancel: t.cancel(); break;
        case Button::Refresh: t.refresh(); break;
        }
    });
    // A failed action may have left the buttons' last picture behind.
    updateButtons();
}

void DBNavigator::updateButtons()
{
    const store::Table &t = m_source.table();
    // These defaults stand for a closed table; every button is then disabled through active
    // anyway.
    bool atFirst = true, atLast = true, empty = true, editing = false;
    const bool active = t.isActive();
    if (active) {
        editing = m_source.isEditing();
        const int count = t.recordCount();
        const int at = t.recNo();
        empty = count == 0;
        // recNo counts from 1: with 5 records at 1, First and Prior are disabled and Next and Last
        // enabled; at 5 the reverse; with 0 records all four are disabled.
        atFirst = empty || at <= 1;
        atLast = empty || at >= count;
    }
    auto enable = [this](Button b, bool on) { button(b)->setEnabled(on); };
    enable(Button::First, active && !atFirst);
    enable(Button::Prior, active && !atFirst);
    enable(Button::Next, active && !atLast);
    enable(Button::Last, active && !atLast);
    // On an active table Insert, Refresh, Delete and Edit need browsing, while Post and Cancel
    // need editing, so the two sets never overlap.
    enable(Button::Insert, active && !editing);
    enable(Button::Delete, active && !editing && !empty);
    enable(Button::Edit, active && !editing && !empty);
    enable(Button::Refresh, active && !editing);
    enable(Button::Post, active && editing);
    enable(Button::Cancel, active && editing);
}

} // namespace brx
