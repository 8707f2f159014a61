#pragma once

#include <QString>

namespace brx {

// The program's version as the build gave it ("1.0.0.1"); empty when the
// build did not say.
QString programVersion();

} // namespace brx
