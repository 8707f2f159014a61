#pragma once

#include <QPushButton>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace brx {

// A key of the on-screen keypad: reports presses of any mouse button.
class KeyButton : public QPushButton {
    Q_OBJECT
public:
    KeyButton(int code, QWidget *parent);
    int code() const { return m_code; }

signals:
    void keyDown(int code);
    void keyUp();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    int m_code;
};

// The twelve keys of the bench, three columns by four rows, placed on the
// keypad panel below `top`.
struct KeyDef {
    const char *name; // the component name, e.g. BitBtn3
    int row, column;
    int code;
    const char *hint; // UTF-8; empty: no hint
};
const std::array<KeyDef, 12> &keypadLayout();

// Creates the keys on `panel`; presses and releases go to the callbacks.
std::array<KeyButton *, 12> buildKeypad(QWidget *panel, int left, int top, std::function<void(int)> press,
                                        std::function<void()> release);

} // namespace brx
