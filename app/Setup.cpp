#include "app/Setup.h"

namespace brx {

FormSetup::FormSetup(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormSetup"));
    setWindowTitle(QStringLiteral("Настройки"));
    resize(494, 280);
}

} // namespace brx
