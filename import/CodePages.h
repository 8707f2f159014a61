#pragma once

#include <QString>

namespace brx::import {

// The single-byte code pages the old tables were written in: the Russian
// ones of Windows (1251) and of DOS (866), and the Western ones (1252, 437).
// Kept here as tables, so that reading an old table needs nothing of the
// system's.
bool knownCodePage(int codePage);
// The bytes as text; a byte the code page does not define becomes the
// replacement sign, and `replaced` says whether there was one.
QString decodeCodePage(int codePage, const char *bytes, qsizetype size, bool *replaced = nullptr);

} // namespace brx::import
