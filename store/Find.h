#pragma once

#include <QString>

#include <vector>

namespace brx::store {

// What a find looks for: one entry per character of the text, holding every
// character that counts as that one. The engines compare these sets
// themselves, so a find needs neither the server's locale nor a function of
// our own inside the engine, and the text reaches the engine only as a bound
// value.
using FindClass = std::vector<char32_t>;
using FindClasses = std::vector<FindClass>;

// The text, its ends trimmed, each letter with its other cases (Cyrillic as
// well as Latin). Empty for a text of blanks.
FindClasses findClasses(const QString &text);

// The same for a registration number: blanks are ignored (the column is
// compared without its blanks too), and each Cyrillic letter that Russian
// plates use goes with its Latin look-alike (А/A, В/B, Е/E, К/K, М/M, Н/H,
// О/O, Р/P, С/C, Т/T, У/Y, Х/X), so a number typed in either alphabet is found.
FindClasses plateFindClasses(const QString &text);

} // namespace brx::store
