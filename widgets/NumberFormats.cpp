/*
 * Formats doubles for chart axis labels, grouped with brackets or trimmed.
 */
#include "widgets/NumberFormats.h"

#include <cmath>

namespace brx {

QString formatGrouped2(double v)
{
    // -0.004 shows as 0.00, not (0.00).
    const bool negative = v < 0 && std::round(std::fabs(v) * 100) != 0;
    QString digits = QString::number(std::fabs(v), 'f', 2);
    const int point = int(digits.indexOf(QLatin1Char('.')));
    // 1234567.5 gives point 7; commas go in at 4, then 1: 1,234,567.50.
    for (int i = point - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QStringLiteral("(%1)").arg(digits) : digits;
}

QString formatUpTo2(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // -0.001 gives -0.00, trimmed to -0.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace brx
