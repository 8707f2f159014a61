#pragma once

#include "app/Messages.h"

#include <QStringList>

namespace brx::test {

// Message boxes that only take notes, so that no test blocks on a modal box.
struct RecordedMessages : Messages {
    QStringList errors, infos, warnings;
    void error(const QString &t) override { errors << t; }
    void information(const QString &t) override { infos << t; }
    void warning(const QString &t) override { warnings << t; }
    QStringList all() const { return errors + infos + warnings; }
};

} // namespace brx::test
