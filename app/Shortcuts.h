#pragma once

#include <QKeySequence>
#include <QString>

#include <array>

class QShortcut;
class QWidget;

namespace brx {

// What a key of the main window does.
enum class ShortcutAction { TerminalPage, EtalonPage, ClientPage, Report, Mail, NewVisit };

struct ShortcutDef {
    ShortcutAction action;
    const char *name; // the shortcut's object name
    QKeyCombination keys;
};

// The main window's keys, all in this one table. None is a key that the
// bench's keypad, a grid, a cell being edited or a text field uses (arrows,
// Home, End, page keys, Tab, Enter, Esc, Insert, Delete, F2, typing, the
// editing keys with Ctrl), nor F1 (the help) or Ctrl+F (the search).
const std::array<ShortcutDef, 6> &shortcutTable();

// The action's key as the user reads it, e.g. "Ctrl+R".
QString keyText(ShortcutAction action);
// A tooltip with the action's key after it: "Распечатка отчета (Ctrl+R)".
QString withKey(const QString &tip, ShortcutAction action);

// The action's key on the window, whatever control of it has the focus; it
// does not repeat while held (a held key would store visit after visit).
// `button`, where given, shows the key in its tooltip.
QShortcut *addShortcut(QWidget *window, ShortcutAction action, QWidget *button = nullptr);

} // namespace brx
