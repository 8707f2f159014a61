#pragma once

#include <QStringList>

namespace brx::diagnosis {

// The faults that put a channel out of tolerance (`Fault` flags), worded once
// for every place that shows them (the Client page, the report, brx-diagnose),
// always in one order: the reasons a curve cannot be judged first.
QStringList faultTexts(unsigned faults);
// Their names in the command's JSON, in the same order; never translated.
QStringList faultKeys(unsigned faults);

} // namespace brx::diagnosis
