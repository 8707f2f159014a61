/*
 * Shows each error, information and warning text in a Qt message box over m_parent, titled with
 * the application's display name.
 */
#include "app/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace brx {

static QString title() { return QApplication::applicationDisplayName(); }

void BoxMessages::error(const QString &text) { QMessageBox::critical(m_parent, title(), text); }
void BoxMessages::information(const QString &text) { QMessageBox::information(m_parent, title(), text); }
void BoxMessages::warning(const QString &text) { QMessageBox::warning(m_parent, title(), text); }

} // namespace brx
