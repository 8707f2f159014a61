/*
 * One table maps each main-window action to the shortcut's object name and key. Lookups scan it,
 * keyText renders the key as the platform writes it, and addShortcut makes a window-wide,
 * non-repeating QShortcut owned by the window, adding the key to a button's tooltip.
 */
#include "app/Shortcuts.h"

#include <QShortcut>
#include <QWidget>

#include <stdexcept>

namespace brx {

// A function-local static, built once on the first call.
const std::array<ShortcutDef, 6> &shortcutTable()
{
    static const std::array<ShortcutDef, 6> table{{
        {ShortcutAction::TerminalPage, "ShortcutTerminal", Qt::CTRL | Qt::Key_1},
        {ShortcutAction::EtalonPage, "ShortcutEtalon", Qt::CTRL | Qt::Key_2},
        {ShortcutAction::ClientPage, "ShortcutClient", Qt::CTRL | Qt::Key_3},
        {ShortcutAction::Report, "ShortcutReport", Qt::CTRL | Qt::Key_R},
        {ShortcutAction::Mail, "ShortcutEmail", Qt::CTRL | Qt::Key_M},
        {ShortcutAction::NewVisit, "ShortcutNewVisit", Qt::CTRL | Qt::Key_N},
    }};
    return table;
}

namespace {

// Linear scan of the six rows; an action without a row throws logic_error, so each new enum value
// needs one here.
const ShortcutDef &defOf(ShortcutAction action)
{
    for (const ShortcutDef &d : shortcutTable())
        if (d.action == action)
            return d;
    throw std::logic_error("a shortcut action without a key");
}

} // namespace

QString keyText(ShortcutAction action)
{
    return QKeySequence(defOf(action).keys).toString(QKeySequence::NativeText);
}

QString withKey(const QString &tip, ShortcutAction action)
{
    // With the native text "Ctrl+R", the tip "Report" becomes "Report (Ctrl+R)".
    return QStringLiteral("%1 (%2)").arg(tip, keyText(action));
}

QShortcut *addShortcut(QWidget *window, ShortcutAction action, QWidget *button)
{
    const ShortcutDef &d = defOf(action);
    // The window is the parent, so it owns the shortcut and deletes it with itself.
    auto *shortcut = new QShortcut(QKeySequence(d.keys), window);
    shortcut->setObjectName(QString::fromLatin1(d.name));
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    // Appends to the tooltip the button already has, so it should be set before this call.
    if (button)
        button->setToolTip(withKey(button->toolTip(), action));
    return shortcut;
}

} // namespace brx
