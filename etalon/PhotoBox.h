#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

namespace brx {

// A picture shown whole inside the box: stretched up or down to fit, its
// proportions kept, centred. An empty box shows nothing, or with a hint a
// frame with the hint in it.
class PhotoBox : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    void clear();
    bool isEmpty() const { return m_picture.isNull(); }
    void setEmptyHint(const QString &hint);
    QString emptyHint() const { return m_hint; }
    QImage picture() const { return m_picture; }

    // Where the picture lands in the box's rectangle (empty when there is none).
    QRect pictureRect() const;

    // How big to decode a picture of `natural` size (in pixels) for a box of
    // `box` logical pixels at `dpr`: the proportions kept, just large enough to
    // cover the box, never larger than the picture itself.
    static QSize decodeSize(QSize natural, QSize box, qreal dpr);

signals:
    // A mouse button was released over the box.
    void mouseUp(Qt::MouseButton button);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QImage m_shown; // m_picture at the size it is drawn, made when first needed
    QString m_hint;
};

// Reads a picture file, its format told by the content rather than the name.
// With a non-empty `box`, decodes only as large as a PhotoBox of that size
// needs (see decodeSize), which keeps big photos fast. A null image when the
// file is missing or is not a picture this program can read.
QImage readPicture(const QString &file, QSize box = {}, qreal dpr = 1.0);
// The same from the bytes of a picture file. Safe to call on any thread.
QImage readPictureData(const QByteArray &bytes, QSize box = {}, qreal dpr = 1.0);

// When a picture could not be read only because it is larger than the
// picture reader may take into memory (its allocation limit): what to tell the
// user (its size, what the limit allows, to choose a smaller photo). Empty
// otherwise. Safe to call on any thread.
QString beyondReadLimit(const QByteArray &bytes);
QString beyondReadLimitOfFile(const QString &file);

// The rectangle a picture of `picture` size takes when fitted into `area` with
// its proportions kept and centred.
QRect fitCentred(QSize picture, const QRect &area);

} // namespace brx
