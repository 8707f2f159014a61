#pragma once

#include <QColor>
#include <QWidget>

namespace brx {

// A small rounded bar filled with one colour, as the settings show a line
// colour. A mouse button released over it is reported, whichever button it was.
class ColourBar : public QWidget {
    Q_OBJECT
public:
    explicit ColourBar(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

signals:
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_colour = Qt::white;
};

} // namespace brx
