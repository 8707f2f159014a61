#pragma once

#include <QCoreApplication>
#include <QString>

#include <stdexcept>

namespace brx::store {

// An error of the table engine. Its text is what the user is shown, so it is
// never empty: a refusal that came without words still says that much.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &text) : std::runtime_error(worded(text).toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }

private:
    static QString worded(const QString &text)
    {
        return text.trimmed().isEmpty()
                   ? QCoreApplication::translate("Store", "The store refused the action without giving a reason.")
                   : text;
    }
};

// A post refused because another program on a shared store changed or
// deleted the record since it was read here. The table then shows what is
// stored; nothing of the other program's change was overwritten.
class RecordChanged : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace brx::store
