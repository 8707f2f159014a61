/*
 * Builds file names from text parts and checks them against Windows' rules and common length
 * limits. Each part loses blanks and dots at its ends and has forbidden and control characters
 * replaced; parts left empty drop out. The joined name is then cut from its first part until it
 * fits a character limit and a UTF-8 byte limit, and a Windows device stem gets an underscore. The
 * two visit helpers feed a simplified registration number and a formatted date or moment into that
 * path, each with its own fallback.
 */
#include "clients/VisitFileNames.h"

#include <QSet>

namespace brx {

namespace {

// Windows' own limit on a path is 260 characters; a name this long leaves the
// folders room. Most file systems take at most 255 bytes in a name.
constexpr qsizetype kMaxNameLength = 120;
constexpr qsizetype kMaxNameBytes = 255;

bool endsTrimmed(QChar c) { return c.isSpace() || c == QLatin1Char('.'); }

QString trimmedEnds(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && endsTrimmed(text[from]))
        ++from;
    // Only runs once something is left, so a part made only of blanks and dots ends up empty after
    // this loop.
    while (to > from && endsTrimmed(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

QString safePart(const QString &text)
{
    // Windows' forbidden characters are the widest set; "/" is everyone's.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString part = trimmedEnds(text);
    for (QChar &c : part)
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            c = QLatin1Char('_');
    return part;
}

// Windows opens a device, not a file, for these names, whatever follows the first dot.
bool isDeviceName(const QString &name)
{
    static const QSet<QString> devices = [] {
        QSet<QString> d{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL"),
                        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        for (const QString &port : {QStringLiteral("COM"), QStringLiteral("LPT")}) {
            for (char n = '0'; n <= '9'; ++n)
                d.insert(port + QLatin1Char(n));
            for (const QChar superscript : {QChar(0x00B9), QChar(0x00B2), QChar(0x00B3)})
                d.insert(port + superscript);
        }
        return d;
    }();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QString stem = dot < 0 ? name : name.left(dot);
    // Trailing blanks are dropped before the comparison, so "CON .txt" is caught as well as
    // "CON.txt".
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    return devices.contains(stem.toUpper());
}

bool tooLong(const QString &name)
{
    // Both limits are checked because a character count alone misses multi-byte text, where 100
    // characters can take well over 255 UTF-8 bytes.
    return name.size() > kMaxNameLength || name.toUtf8().size() > kMaxNameBytes;
}

// The string without its last character, a surrogate pair taken whole.
void chopCharacter(QString &text)
{
    // Dropping only the low half of a pair would leave a lone high surrogate, which would then be
    // written into the file name.
    text.chop(text.size() >= 2 && text.back().isLowSurrogate() && text[text.size() - 2].isHighSurrogate() ? 2 : 1);
}

} // namespace

QString safeFileName(const QStringList &parts, const QString &suffix, const QString &fallback)
{
    QStringList kept;
    for (const QString &part : parts)
        if (const QString safe = safePart(part); !safe.isEmpty())
            kept << safe;
    if (kept.isEmpty())
        kept << fallback;
    const auto joined = [&] { return kept.join(QLatin1Char(' ')) + suffix; };
    // The suffix is part of the length checked. Example: a first part of 130 characters, a second
    // of 10 and ".pdf" make 145, so 25 characters come off the first part to reach 120. If every
    // part is removed, the loop stops and only the suffix is left.
    while (tooLong(joined()) && !kept.isEmpty()) {
        chopCharacter(kept.front());
        // Cutting can expose a blank or dot at the new end, which must go for the same reason as
        // in safePart.
        kept.front() = trimmedEnds(kept.front());
        if (kept.front().isEmpty())
            kept.removeFirst();
    }
    QString stem = kept.join(QLatin1Char(' '));
    if (isDeviceName(stem + suffix)) {
        const qsizetype dot = stem.indexOf(QLatin1Char('.'));
        // The underscore goes before the first dot, so "CON" with ".pdf" becomes "CON_.pdf".
        stem.insert(dot < 0 ? stem.size() : dot, QLatin1Char('_'));
    }
    return stem + suffix;
}

QString exportFileName(const QString &registration, const QDate &date, const QString &suffix)
{
    // An invalid date gives an empty part, which drops out and leaves the registration alone.
    return safeFileName({registration.simplified(), date.isValid() ? date.toString(Qt::ISODate) : QString()}, suffix,
                        QStringLiteral("visit"));
}

QString keptReportName(const QString &registration, const QDateTime &visit)
{
    return safeFileName({registration.simplified(),
                         visit.isValid() ? visit.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) : QString()},
                        QStringLiteral(".pdf"), QStringLiteral("Report"));
}

} // namespace brx
