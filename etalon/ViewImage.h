#pragma once

#include <QWidget>

namespace brx {

// The photo viewer window: shows an etalon's photo full size.
class FormImage : public QWidget {
    Q_OBJECT
public:
    explicit FormImage(QWidget *parent = nullptr);
};

} // namespace brx
