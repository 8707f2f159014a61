#include "etalon/ViewImage.h"

namespace brx {

FormImage::FormImage(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormImage"));
    resize(640, 480);
}

} // namespace brx
