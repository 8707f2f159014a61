#include "widgets/Messages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace brx {
namespace {

QString title() { return QApplication::applicationDisplayName(); }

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
    QMessageBox::critical(m_parent, title(), text);
}

void BoxMessages::information(const QString &text)
{
    trace("information", text);
    QMessageBox::information(m_parent, title(), text);
}

void BoxMessages::warning(const QString &text)
{
    trace("warning", text);
    QMessageBox::warning(m_parent, title(), text);
}

bool BoxMessages::confirm(const QString &text)
{
    trace("question", text);
    return QMessageBox::question(m_parent, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace brx
