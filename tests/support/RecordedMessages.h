#pragma once

#include "widgets/Messages.h"

#include <QStringList>

namespace brx::test {

// Message boxes that only take notes, so that no test blocks on a modal box.
struct RecordedMessages : Messages {
    QStringList errors, infos, warnings, questions;
    bool answer = true; // what the user answers every question
    void error(const QString &t) override { errors << t; }
    void information(const QString &t) override { infos << t; }
    void warning(const QString &t) override { warnings << t; }
    bool confirm(const QString &t) override
    {
        questions << t;
        return answer;
    }
    QStringList all() const { return errors + infos + warnings; }
};

} // namespace brx::test
