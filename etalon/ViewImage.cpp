#include "etalon/ViewImage.h"

#include "etalon/PhotoBox.h"
#include "widgets/Make.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <stdexcept>

namespace brx {

ViewerLayout viewerLayout(QSize picture)
{
    const QSize client = picture + QSize(2, 2);
    return {client, viewerPictureRect(client, picture)};
}

QRect viewerPictureRect(QSize client, QSize picture)
{
    return QRect(QPoint((client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2), picture);
}

FormImage::FormImage(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormImage"));
    resize(640, 480);
    Image1 = makeChild<PhotoBox>(this, "Image1", {1, 1, 0, 0});
    connect(Image1, &PhotoBox::doubleClicked, this, &FormImage::Image1DblClick);
}

void FormImage::open(const QString &caption, const QString &pictureFile)
{
    const QImage picture = readPicture(pictureFile);
    if (picture.isNull()) {
        const QString refusal = beyondReadLimitOfFile(pictureFile);
        throw std::runtime_error(
            (!refusal.isEmpty() ? refusal
                                : QCoreApplication::translate("FormImage", "The photo \"%1\" cannot be shown: it is "
                                                                           "missing or is not a picture this program "
                                                                           "can read.")
                                      .arg(QDir::toNativeSeparators(QFileInfo(pictureFile).absoluteFilePath())))
                .toStdString());
    }
    setWindowTitle(caption);
    Image1->setPicture(picture);
    const ViewerLayout layout = viewerLayout(picture.size());
    // Large photos keep their size: the viewer is for looking at the details.
    Image1->setGeometry(layout.picture);
    resize(layout.client);
    if (m_placed) {
        // A viewer the user minimised comes back too.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    } else {
        // The first time in the middle of the screen; after that where the user put it.
        m_placed = true;
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        if (!area.isEmpty())
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, layout.client, area));
        show();
        // The frame is known only once the window is shown: centre that too.
        const QRect frame = frameGeometry();
        if (!area.isEmpty() && frame != geometry())
            move(pos() + area.center() - frame.center());
    }
    raise();
    activateWindow();
}

void FormImage::FormKeyUp(int key)
{
    if (key == Qt::Key_Escape)
        close();
}

void FormImage::Image1DblClick() { close(); }

void FormImage::keyReleaseEvent(QKeyEvent *event)
{
    FormKeyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

void FormImage::resizeEvent(QResizeEvent *event)
{
    // A window made larger or smaller by hand keeps the picture in the middle.
    Image1->setGeometry(viewerPictureRect(size(), Image1->size()));
    QWidget::resizeEvent(event);
}

} // namespace brx
