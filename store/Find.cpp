/*
 * Folds texts so a find can compare them case-free and, for registration numbers, blank-free and
 * alphabet-free, and keeps those folded texts per record in memory. FindText folds the searched
 * text once and builds its matchers; FindIndex holds each record's folded plain and plate texts by
 * id; matches() looks the id up and runs both matchers. The index's flags move from startFilling()
 * through readTo() to complete(), and invalidate() empties it again.
 */
#include "store/Find.h"

#include <QChar>

namespace brx::store {

namespace {

// Folded Cyrillic plate letters and the folded Latin letters they look like.
const QString kCyrillic = QStringLiteral("авекмнорстух");
// Each letter of kCyrillic becomes the letter at the same position here, so both strings must keep
// the same length and order.
const QString kLatin = QStringLiteral("abekmhopctyx");

// Line breaks and other control characters never belong to what is looked
// for; they keep the columns of a record apart.
QString withoutControls(QString text)
{
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

} // namespace

QString foldedForFind(const QString &text) { return text.toCaseFolded(); }

QString foldedPlate(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : foldedForFind(text)) {
        if (c.isSpace())
            continue;
        const qsizetype at = kCyrillic.indexOf(c);
        // A letter not found in kCyrillic (index -1) is kept as it is.
        out += at < 0 ? c : kLatin[at];
    }
    return out;
}

// The plain form is trimmed so blanks around the typed text don't block a match; the plate form
// needs no trim because foldedPlate drops every blank.
FindText::FindText(const QString &text)
    : plain(foldedForFind(withoutControls(text.trimmed()))), plate(foldedPlate(withoutControls(text))),
      plainMatcher(plain), plateMatcher(plate)
{
}

void FindIndex::startFilling(const std::vector<FindColumn> &columns)
{
    m_columns = columns;
    m_texts.clear();
    m_valid = false;
    m_filling = true;
    m_readUpTo = 0;
}

void FindIndex::complete()
{
    m_valid = true;
    m_filling = false;
}

void FindIndex::put(qint64 id, const QString &plain, const QString &plates)
{
    Texts t;
    t.plain = foldedForFind(plain);
    // Each plate line ends with its own line break, and a FindText has no control characters, so a
    // plate match can never run from one column into the next.
    for (const QString &plate : plates.split(QLatin1Char('\n')))
        t.plate += foldedPlate(plate) + QLatin1Char('\n');
    m_texts[id] = std::move(t);
}

void FindIndex::invalidate()
{
    m_valid = false;
    m_filling = false;
    m_readUpTo = 0;
    m_texts.clear();
}

bool FindIndex::matches(qint64 id, const FindText &text) const
{
    const auto it = m_texts.find(id);
    if (it == m_texts.end())
        return false;
    // An empty folded text matches nothing in its kind of column, and a record missing from the
    // index never matches.
    return (!text.plain.isEmpty() && text.plainMatcher.indexIn(it->second.plain) >= 0)
           || (!text.plate.isEmpty() && text.plateMatcher.indexIn(it->second.plate) >= 0);
}

} // namespace brx::store
