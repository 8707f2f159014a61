#include "widgets/Messages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace brx {
namespace {

QString title() { return QApplication::applicationDisplayName(); }

bool g_ending = false;

// What a box says also goes to standard error: a start that nobody watched
// (a shortcut on a shared PC, a remote session) leaves its reason behind.
void trace(const char *kind, const QString &text)
{
    std::fprintf(stderr, "%s: %s: %s\n", qPrintable(title()), kind, qPrintable(text));
    std::fflush(stderr);
}

} // namespace

void BoxMessages::error(const QString &text)
{
    trace("error", text);
    if (!g_ending)
        QMessageBox::critical(m_parent, title(), text);
}

void BoxMessages::information(const QString &text)
{
    trace("information", text);
    if (!g_ending)
        QMessageBox::information(m_parent, title(), text);
}

void BoxMessages::warning(const QString &text)
{
    trace("warning", text);
    if (!g_ending)
        QMessageBox::warning(m_parent, title(), text);
}

bool BoxMessages::confirm(const QString &text)
{
    trace("question", text);
    if (g_ending)
        return false;
    return QMessageBox::question(m_parent, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void endMessageBoxes()
{
    g_ending = true;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isModal() && w->isVisible())
            w->close();
}

} // namespace brx
