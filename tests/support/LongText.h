#pragma once

#include <QString>

namespace brx::test {

// A line of `length` characters far longer than any note, as a pasted file
// may give: stretches of words and stretches of 3000 characters without a
// blank, in turn.
inline QString longLine(int length)
{
    QString line;
    line.reserve(length);
    for (int i = 0; line.size() < length; ++i) {
        const bool words = (i / 3000) % 2 == 0;
        line += words && i % 7 == 6 ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
    }
    return line;
}

} // namespace brx::test
