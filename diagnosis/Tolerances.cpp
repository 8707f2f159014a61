/*
 * Gives each field of Tolerances a stored name and an allowed range, and converts the values to
 * and from texts. toleranceKeys is the one table that both toSettings and fromSettings walk, so a
 * key added there is written and read alike. numberText writes with to_chars and parseNumber reads
 * with from_chars, and neither depends on the locale.
 */
#include "diagnosis/Tolerances.h"

#include <charconv>
#include <cmath>
#include <string>

namespace brx::diagnosis {

const std::vector<ToleranceKey> &toleranceKeys()
{
    // Built once, on the first call, and shared by every caller after that.
    static const std::vector<ToleranceKey> keys = {
        {"flow_deviation_pct", &Tolerances::flowDeviationPct, 0.0, 100.0},
        {"opening_shift_ms", &Tolerances::openingShiftMs, 0.0, 10.0},
        {"peak_diff_pct", &Tolerances::peakDiffPct, 0.0, 100.0},
        {"shape_rms_pct", &Tolerances::shapeRmsPct, 0.0, 100.0},
        {"opening_confidence_min", &Tolerances::minOpeningConfidence, 0.0, 1.0},
    };
    return keys;
}

std::vector<std::pair<std::string, std::string>> toSettings(const Tolerances &t)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const ToleranceKey &k : toleranceKeys())
        out.emplace_back(k.name, numberText(t.*k.field));
    return out;
}

Tolerances fromSettings(const std::function<std::optional<std::string>(const std::string &)> &lookup,
                        std::vector<std::string> *refused)
{
    Tolerances t;
    for (const ToleranceKey &k : toleranceKeys()) {
        const std::optional<std::string> text = lookup(k.name);
        if (!text)
            continue;
        const std::optional<double> v = parseNumber(*text);
        // Both ends of the range are allowed, so 0 and 100 pass for a percentage.
        if (v && *v >= k.least && *v <= k.most)
            t.*k.field = *v;
        else if (refused)
            refused->push_back(k.name);
    }
    return t;
}

std::string numberText(double v)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::optional<double> parseNumber(std::string_view text, char decimalPoint)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::string own;
    // With ',' as the decimal sign, "1,5" reads as 1.5, and "1.000,5" is refused.
    if (decimalPoint != '.') {
        own.assign(text);
        for (char &c : own)
            if (c == decimalPoint)
                c = '.';
            else if (c == '.')
                return std::nullopt; // a point where a comma is the decimal sign: a thousands mark, or a slip
        text = own;
    }
    // from_chars takes no leading plus.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing text such as "5 %". The isfinite check refuses "inf" and
    // "nan", which from_chars accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace brx::diagnosis
