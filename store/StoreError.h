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

// A post refused because another program on a shared store changed or
// deleted the record since it was read here. The table then shows what is
// stored; nothing of the other program's change was overwritten.
class RecordChanged : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace brx::store
