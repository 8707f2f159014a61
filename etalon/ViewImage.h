#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class QKeyEvent;

namespace brx {

class PhotoBox;

// Where the viewer puts a picture: a client area one pixel wider than the
// picture on every side, the picture in the middle.
struct ViewerLayout {
    QSize client;
    QRect picture;
};
ViewerLayout viewerLayout(QSize picture);
// The picture's place, centred, in a client area of any size (integer halves,
// so a picture larger than the area is cut evenly on both sides).
QRect viewerPictureRect(QSize client, QSize picture);

// The photo viewer window: shows an etalon's photo at its full size. Made once,
// hidden, and kept for the whole run; closing only hides it.
class FormImage : public QWidget {
    Q_OBJECT
public:
    explicit FormImage(QWidget *parent = nullptr);

    // Shows the picture of that file at its natural size under that caption,
    // not modal; an open viewer takes the new picture and comes to the front.
    // A file that cannot be read as a picture throws, the viewer unchanged.
    void open(const QString &caption, const QString &pictureFile);

    PhotoBox *Image1;

    // Esc released while the viewer is active closes it.
    void FormKeyUp(int key);
    // A double-click on the picture closes the viewer.
    void Image1DblClick();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_placed = false; // centred on the screen at the first opening
};

} // namespace brx
