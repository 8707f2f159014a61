#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace brx {

// A child widget carrying its component name as objectName, at its design place.
template <class W>
W *makeChild(QWidget *parent, const char *name, QRect geometry)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

} // namespace brx
