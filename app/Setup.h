#pragma once

#include <QWidget>

namespace brx {

// The settings dialog: a non-modal window; closing it only hides it.
class FormSetup : public QWidget {
    Q_OBJECT
public:
    explicit FormSetup(QWidget *parent = nullptr);
};

} // namespace brx
