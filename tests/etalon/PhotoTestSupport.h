#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

namespace brx::test {

// A picture whose left half is red and right half blue, so that a picture
// turned, mirrored or squeezed shows in a few pixel colours.
inline QImage twoHalves(QSize size, bool grain = false)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    p.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    p.end();
    if (grain) {
        // Fine grain makes the file as heavy as a real photo of that size.
        QRandomGenerator rnd(7);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int n = int(rnd.bounded(48u)) - 24;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + 24 + n, 255),
                               qBound(0, qBlue(c) + n, 255));
            }
        }
    }
    return img;
}

// Saves the picture; the format follows the file's suffix unless given.
inline QString savePicture(const QString &path, const QImage &img, const char *format = nullptr, int quality = 90)
{
    EXPECT_TRUE(img.save(path, format, quality)) << path.toStdString();
    return path;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

inline QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

// Red, blue or something else, with the tolerance JPEG needs.
inline char hue(QRgb c)
{
    if (qRed(c) > 180 && qBlue(c) < 90)
        return 'r';
    if (qBlue(c) > 180 && qRed(c) < 90)
        return 'b';
    return '?';
}

} // namespace brx::test
