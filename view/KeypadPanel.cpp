/*
 * Builds the bench's on-screen keypad. keypadLayout is a static table of twelve keys, each with a
 * component name, a grid place, a key code and an optional hint. buildKeypad makes a KeyButton for
 * each entry, places it on a three-column grid of fixed cells, gives it a picture drawn by
 * keyPicture and connects its signals to the caller's callbacks. A press emits the key's code; a
 * release emits keyUp with no code, so the receiver must keep track of which key is held.
 */
#include "view/KeypadPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace brx {

KeyButton::KeyButton(int code, QWidget *parent) : QPushButton(parent), m_code(code)
{
    // NoFocus keeps a click on a key from taking the keyboard focus from other widgets.
    setFocusPolicy(Qt::NoFocus);
}

void KeyButton::mousePressEvent(QMouseEvent *e)
{
    // setDown comes after the base handler, so the key looks pressed whichever mouse button was
    // used.
    QPushButton::mousePressEvent(e);
    setDown(true);
    emit keyDown(m_code);
}

void KeyButton::mouseReleaseEvent(QMouseEvent *e)
{
    QPushButton::mouseReleaseEvent(e);
    setDown(false);
    emit keyUp();
}

const std::array<KeyDef, 12> &keypadLayout()
{
    // Codes match the BitBtn numbers except BitBtn0 (12) and BitBtn18 (8). The names are set as
    // object names and looked up by them, as BitBtn6 is for the LPG key, so they must stay as they
    // are.
    static const std::array<KeyDef, 12> keys{{
        {"BitBtn3", 0, 0, 3, "Тест"},
        {"BitBtn7", 0, 1, 7, "Расход"},
        {"BitBtn11", 0, 2, 11, "Чистка"},
        {"BitBtn2", 1, 0, 2, "Размагничивание"},
        {"BitBtn6", 1, 1, 6, "LPG"},
        {"BitBtn10", 1, 2, 10, "Подрежим"},
        {"BitBtn1", 2, 0, 1, ""},
        {"BitBtn5", 2, 1, 5, ""},
        {"BitBtn9", 2, 2, 9, ""},
        {"BitBtn0", 3, 0, 12, "Настройка"},
        {"BitBtn4", 3, 1, 4, ""},
        {"BitBtn18", 3, 2, 8, "Пуск/Стоп"},
    }};
    return keys;
}

namespace {

// Cells step by size plus gap: column 2 sits at left + 154 and row 3 at top + 174.
constexpr int kKeyWidth = 75;
constexpr int kKeyHeight = 56;
constexpr int kGap = 2;

// Our own key pictures, drawn in a 32 x 32 box.
QPixmap keyPicture(int code)
{
    // Transparent fill, so a code with no case gets an empty picture.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2B, 0x3A, 0x55);
    QPen pen(ink, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);

    // Draws a right-pointing arrow about the box centre, turned clockwise on screen by angleDeg.
    auto arrow = [&](double angleDeg) {
        p.save();
        p.translate(16, 16);
        p.rotate(angleDeg);
        QPainterPath a;
        a.moveTo(-11, 0);
        a.lineTo(11, 0);
        a.moveTo(3, -8);
        a.lineTo(11, 0);
        a.lineTo(3, 8);
        // The thicker pen is inside save/restore, so the 2.6 px pen comes back afterwards.
        p.setPen(QPen(ink, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(a);
        p.restore();
    };
    auto circularArrow = [&](QRectF box, int startDeg, int spanDeg) {
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        p.drawArc(box, startDeg * 16, spanDeg * 16);
        const double end = qDegreesToRadians(double(startDeg + spanDeg));
        const QPointF c = box.center();
        // Screen y grows downwards, hence the minus. With start 100 and span 140 the end is at
        // 240°, and the tip lands at about (10.5, 25.5).
        const QPointF tip(c.x() + box.width() / 2 * std::cos(end), c.y() - box.height() / 2 * std::sin(end));
        // This is the derivative of the tip's position with respect to the angle, so the head
        // points the way the arc runs.
        const QPointF dir(-std::sin(end), -std::cos(end)); // direction of travel (counter-clockwise)
        const QPointF normal(std::cos(end), -std::sin(end));
        QPolygonF head{tip + dir * 5, tip + normal * 4, tip - normal * 4};
        p.setBrush(ink);
        p.drawPolygon(head);
        // The brush is reset so that later arcs and paths are not filled.
        p.setBrush(Qt::NoBrush);
    };

    switch (code) {
    case 3: // magnifying glass
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(27, 27));
        break;
    case 7: // three test tubes
        for (int i = 0; i < 3; ++i) {
            const double x = 6 + i * 10;
            QPainterPath tube;
            tube.moveTo(x - 3, 4);
            tube.lineTo(x - 3, 24);
            tube.arcTo(QRectF(x - 3, 21, 6, 6), 180, 180);
            tube.lineTo(x + 3, 4);
            p.drawPath(tube);
            // The liquid rises from y 14, 16 and 18 to y 24, so the levels fall from left to
            // right.
            p.fillRect(QRectF(x - 2, 14 + i * 2, 4, 10 - i * 2), QColor(0x3C, 0x8D, 0xDE));
        }
        break;
    case 11: // recycling arrows
        // Two 140° arcs half a turn apart leave two 40° gaps for the heads.
        circularArrow(QRectF(5, 5, 22, 22), 100, 140);
        circularArrow(QRectF(5, 5, 22, 22), 280, 140);
        break;
    case 2: { // magnet
        QPainterPath m;
        m.moveTo(6, 4);
        m.lineTo(6, 17);
        m.arcTo(QRectF(6, 7, 20, 20), 180, 180);
        m.lineTo(26, 4);
        p.setPen(QPen(QColor(0xC0, 0x39, 0x2B), 5, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(m);
        p.fillRect(QRectF(3.5, 3, 5, 5), QColor(0xBD, 0xC3, 0xC7));
        p.fillRect(QRectF(23.5, 3, 5, 5), QColor(0xBD, 0xC3, 0xC7));
        break;
    }
    case 6: { // the letters LPG
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(13);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("LPG"));
        break;
    }
    case 10: // two circular arrows
        // Two 150° arcs half a turn apart leave two 30° gaps.
        circularArrow(QRectF(5, 5, 22, 22), 30, 150);
        circularArrow(QRectF(5, 5, 22, 22), 210, 150);
        break;
    // Turns of 180, -90, 0 and 90 make codes 1, 5, 9 and 4 point left, up, right and down.
    case 1: arrow(180); break;
    case 5: arrow(-90); break;
    case 9: arrow(0); break;
    case 4: arrow(90); break;
    case 12: { // gear wheel
        p.save();
        p.translate(16, 16);
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 8; ++i) {
            // Eight 5 × 7 teeth at 45° steps reach from radius 14 in to 7, inside the 9.5 body
            // drawn next.
            p.drawRect(QRectF(-2.5, -14, 5, 7));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 9.5, 9.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 4, 4);
        p.restore();
        break;
    }
    case 8: // power symbol
        p.setPen(QPen(QColor(0x1E, 0x8B, 0x4C), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, -240 * 16);
        p.drawLine(QPointF(16, 4), QPointF(16, 16));
        break;
    default: break;
    }
    return pm;
}

} // namespace

std::array<KeyButton *, 12> buildKeypad(QWidget *panel, int left, int top, std::function<void(int)> press,
                                        std::function<void()> release)
{
    std::array<KeyButton *, 12> buttons{};
    int i = 0;
    for (const KeyDef &k : keypadLayout()) {
        auto *b = new KeyButton(k.code, panel);
        // Latin-1 conversion is enough for the ASCII component names.
        b->setObjectName(QString::fromLatin1(k.name));
        b->setGeometry(left + k.column * (kKeyWidth + kGap), top + k.row * (kKeyHeight + kGap), kKeyWidth,
                       kKeyHeight);
        b->setIcon(keyPicture(k.code));
        b->setIconSize(QSize(32, 32));
        // Only the first byte is tested: an empty hint gives no tooltip.
        if (*k.hint)
            b->setToolTip(QString::fromUtf8(k.hint));
        // With the panel as context, each connection ends when the panel is destroyed.
        QObject::connect(b, &KeyButton::keyDown, panel, press);
        QObject::connect(b, &KeyButton::keyUp, panel, release);
        // i stays below 12 because the table has twelve entries.
        buttons[i++] = b;
    }
    return buttons;
}

} // namespace brx
