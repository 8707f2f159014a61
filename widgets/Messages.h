#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace brx {

// The program's message boxes. Window code talks to this, so tests can record
// messages instead of blocking on a modal box.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void error(const QString &text) = 0;       // the general error display
    virtual void information(const QString &text) = 0; // the program's own fixed messages
    virtual void warning(const QString &text) = 0;
    // A yes-or-no question; true when the user agreed. No is the default answer.
    virtual bool confirm(const QString &text) = 0;
};

class BoxMessages : public Messages {
public:
    explicit BoxMessages(QWidget *parent = nullptr) : m_parent(parent) {}
    void error(const QString &text) override;
    void information(const QString &text) override;
    void warning(const QString &text) override;
    bool confirm(const QString &text) override;

private:
    QWidget *m_parent;
};

// The program is ending (the session ends, a terminate signal): every modal
// box open is closed as its Esc would close it, and no box is shown from now
// on (their texts still go to standard error), so nothing waits for a user
// who is gone.
void endMessageBoxes();

// Runs an event handler. An error it raises ends the handler where it occurs and
// its own text is shown; the program goes on. Returns false when it failed.
template <class F>
bool guarded(Messages &messages, F &&handler)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const std::exception &e) {
        messages.error(QString::fromUtf8(e.what()));
    } catch (...) {
        messages.error(QString());
    }
    return false;
}

} // namespace brx
