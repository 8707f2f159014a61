#pragma once

#include <stdexcept>
#include <QString>

namespace brx::store {

// An error of the table engine. Its text is what the user is shown.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace brx::store
