#include "store/Find.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace brx::store {

namespace {

// The Cyrillic capitals of a Russian plate and the Latin capitals they look like.
constexpr std::array<std::pair<char32_t, char32_t>, 12> kLookAlikes{{{U'\u0410', U'A'},
                                                                      {U'\u0412', U'B'},
                                                                      {U'\u0415', U'E'},
                                                                      {U'\u041A', U'K'},
                                                                      {U'\u041C', U'M'},
                                                                      {U'\u041D', U'H'},
                                                                      {U'\u041E', U'O'},
                                                                      {U'\u0420', U'P'},
                                                                      {U'\u0421', U'C'},
                                                                      {U'\u0422', U'T'},
                                                                      {U'\u0423', U'Y'},
                                                                      {U'\u0425', U'X'}}};

void add(FindClass &c, char32_t ch)
{
    if (std::find(c.begin(), c.end(), ch) == c.end())
        c.push_back(ch);
}

// The character and its other cases, the character itself first.
FindClass withCases(char32_t ch)
{
    FindClass c{ch};
    const char32_t lower = QChar::toLower(ch);
    const char32_t upper = QChar::toUpper(ch);
    add(c, lower);
    add(c, upper);
    add(c, QChar::toUpper(lower));
    add(c, QChar::toLower(upper));
    return c;
}

char32_t lookAlike(char32_t upper)
{
    for (const auto &[cyrillic, latin] : kLookAlikes) {
        if (upper == cyrillic)
            return latin;
        if (upper == latin)
            return cyrillic;
    }
    return 0;
}

template <class Keep, class Widen>
FindClasses classesOf(const QString &text, Keep &&keep, Widen &&widen)
{
    FindClasses out;
    for (const char32_t ch : text.trimmed().toUcs4())
        if (keep(ch))
            out.push_back(widen(ch));
    return out;
}

} // namespace

FindClasses findClasses(const QString &text)
{
    return classesOf(text, [](char32_t) { return true; }, withCases);
}

FindClasses plateFindClasses(const QString &text)
{
    return classesOf(
        text, [](char32_t ch) { return !QChar::isSpace(ch); },
        [](char32_t ch) {
            FindClass c = withCases(ch);
            const char32_t other = lookAlike(QChar::toUpper(ch));
            if (other != 0)
                for (const char32_t o : withCases(other))
                    add(c, o);
            return c;
        });
}

} // namespace brx::store
