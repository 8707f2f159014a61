#include "diagnosis/CurvesCsv.h"

#include "diagnosis/Tolerances.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace brx::diagnosis {

namespace {

const char *const kTime = "time_ms";
const char *const kFlows = "flow_ml";
const char *const kEtalon = "etalon";
const char *const kBefore = "before";
const char *const kAfter = "after";

// Column index of a curve in the set: 0..5 the channels, 6 the etalon.
constexpr int kEtalonColumn = kChannels;

std::string channelName(int c) { return "ch" + std::to_string(c + 1); }

const Curve &curveOf(const CurveSet &set, int column)
{
    return column == kEtalonColumn ? set.etalon : set.channels[size_t(column)];
}

Curve &curveOf(CurveSet &set, int column)
{
    return column == kEtalonColumn ? set.etalon : set.channels[size_t(column)];
}

std::string columnName(int column) { return column == kEtalonColumn ? kEtalon : channelName(column); }

// The curve column a name stands for, or -1.
int columnOf(std::string_view name)
{
    for (int c = 0; c <= kEtalonColumn; ++c)
        if (name == columnName(c))
            return c;
    return -1;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &ch : out)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return out;
}

std::string trimmed(std::string_view s)
{
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// The cells of a line: split at the separator outside double quotes; a cell
// in quotes loses them, and a doubled quote inside stands for one.
std::vector<std::string> cellsOf(std::string_view line, char separator)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                cells.back() += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == separator) {
            cells.emplace_back();
        } else {
            cells.back() += ch;
        }
    }
    for (std::string &c : cells)
        c = trimmed(c);
    return cells;
}

bool blankCells(const std::vector<std::string> &cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const std::string &c) { return c.empty(); });
}

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) {
            if (from < text.size())
                lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// Reads the text line by line, keeping where it stands for the problems it reports.
class Reader {
public:
    explicit Reader(std::string_view text) : m_lines(linesOf(text)) {}

    CsvRead read()
    {
        skipBlank();
        if (m_at >= m_lines.size())
            return fail(CsvFault::Empty, 0);
        detectSeparator(m_lines[m_at]);
        if (!readCurves())
            return m_result;
        skipBlank();
        if (m_at < m_lines.size() && !readFlows())
            return m_result;
        skipBlank();
        if (m_at < m_lines.size())
            return fail(CsvFault::TrailingText, int(m_at) + 1, {}, trimmed(m_lines[m_at]));
        return m_result;
    }

private:
    CsvRead fail(CsvFault fault, int line, std::string column = {}, std::string cell = {})
    {
        m_result.problem = {fault, line, std::move(column), std::move(cell)};
        return m_result;
    }

    bool blank(size_t i) const { return blankCells(cellsOf(m_lines[i], m_separator)); }
    void skipBlank()
    {
        while (m_at < m_lines.size() && blank(m_at))
            ++m_at;
    }

    void detectSeparator(std::string_view header)
    {
        m_separator = header.find(';') != std::string_view::npos    ? ';'
                      : header.find('\t') != std::string_view::npos ? '\t'
                                                                    : ',';
        // A comma cannot be the decimal sign where it separates the cells.
        m_decimal = m_separator == ',' ? '.' : ',';
    }

    std::optional<double> number(const std::string &cell) const
    {
        if (auto v = parseNumber(cell, '.'))
            return v;
        return m_decimal == ',' ? parseNumber(cell, ',') : std::nullopt;
    }

    bool readCurves()
    {
        const int headerLine = int(m_at) + 1;
        const std::vector<std::string> names = cellsOf(m_lines[m_at++], m_separator);
        if (lower(names[0]) != kTime) {
            fail(CsvFault::NoTimeColumn, headerLine, {}, names[0]);
            return false;
        }
        std::vector<int> columns;
        for (size_t i = 1; i < names.size(); ++i) {
            const int column = columnOf(lower(names[i]));
            if (column < 0) {
                fail(CsvFault::UnknownColumn, headerLine, {}, names[i]);
                return false;
            }
            if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
                fail(CsvFault::DuplicateColumn, headerLine, columnName(column));
                return false;
            }
            columns.push_back(column);
        }
        double lastTime = -INFINITY;
        for (; m_at < m_lines.size() && !blank(m_at); ++m_at) {
            const int line = int(m_at) + 1;
            const std::vector<std::string> cells = cellsOf(m_lines[m_at], m_separator);
            if (cells.size() > names.size()) {
                fail(CsvFault::TooManyCells, line, {}, cells[names.size()]);
                return false;
            }
            if (cells[0].empty()) {
                fail(CsvFault::NoTime, line, kTime);
                return false;
            }
            const std::optional<double> t = number(cells[0]);
            if (!t) {
                fail(CsvFault::BadNumber, line, kTime, cells[0]);
                return false;
            }
            if (*t < lastTime) {
                fail(CsvFault::TimeGoesBack, line, kTime, cells[0]);
                return false;
            }
            lastTime = *t;
            for (size_t i = 1; i < cells.size(); ++i) {
                if (cells[i].empty())
                    continue;
                const std::optional<double> a = number(cells[i]);
                if (!a) {
                    fail(CsvFault::BadNumber, line, columnName(columns[i - 1]), cells[i]);
                    return false;
                }
                Curve &curve = curveOf(m_result.set, columns[i - 1]);
                curve.timeMs.push_back(*t);
                curve.currentA.push_back(*a);
            }
        }
        return true;
    }

    bool readFlows()
    {
        const int headerLine = int(m_at) + 1;
        const std::vector<std::string> names = cellsOf(m_lines[m_at], m_separator);
        if (lower(names[0]) != kFlows) {
            fail(CsvFault::UnknownTable, headerLine, {}, names[0]);
            return false;
        }
        ++m_at;
        std::vector<int> channels;
        for (size_t i = 1; i < names.size(); ++i) {
            const int c = columnOf(lower(names[i]));
            if (c < 0 || c == kEtalonColumn) {
                fail(CsvFault::UnknownColumn, headerLine, {}, names[i]);
                return false;
            }
            if (std::find(channels.begin(), channels.end(), c) != channels.end()) {
                fail(CsvFault::DuplicateColumn, headerLine, columnName(c));
                return false;
            }
            channels.push_back(c);
        }
        m_result.set.hasFlows = true;
        bool seen[2] = {false, false};
        for (; m_at < m_lines.size() && !blank(m_at); ++m_at) {
            const int line = int(m_at) + 1;
            const std::vector<std::string> cells = cellsOf(m_lines[m_at], m_separator);
            const std::string stage = lower(cells[0]);
            const int which = stage == kBefore ? 0 : stage == kAfter ? 1 : -1;
            if (which < 0) {
                fail(CsvFault::UnknownFlowRow, line, {}, cells[0]);
                return false;
            }
            if (seen[which]) {
                fail(CsvFault::DuplicateFlowRow, line, {}, cells[0]);
                return false;
            }
            seen[which] = true;
            if (cells.size() > names.size()) {
                fail(CsvFault::TooManyCells, line, {}, cells[names.size()]);
                return false;
            }
            Flows &flows = which == 0 ? m_result.set.before : m_result.set.after;
            for (size_t i = 1; i < cells.size(); ++i) {
                if (cells[i].empty())
                    continue;
                int ml = 0;
                const std::string &cell = cells[i];
                const char *first = cell.data() + (cell[0] == '+' ? 1 : 0);
                const auto [end, ec] = std::from_chars(first, cell.data() + cell.size(), ml);
                if (ec != std::errc() || end != cell.data() + cell.size()) {
                    fail(CsvFault::BadFlow, line, columnName(channels[i - 1]), cell);
                    return false;
                }
                flows[size_t(channels[i - 1])] = ml;
            }
        }
        return true;
    }

    std::vector<std::string_view> m_lines;
    size_t m_at = 0;
    char m_separator = ',';
    char m_decimal = '.';
    CsvRead m_result;
};

} // namespace

bool CurveSet::anyChannel() const
{
    return std::any_of(channels.begin(), channels.end(), [](const Curve &c) { return !c.empty(); });
}

std::string writeCurvesCsv(const CurveSet &set)
{
    std::vector<int> columns;
    for (int c = 0; c <= kEtalonColumn; ++c)
        if (!curveOf(set, c).empty())
            columns.push_back(c);

    std::string out = kTime;
    for (int c : columns)
        out += "," + columnName(c);
    out += "\n";

    // Each curve's points in time order (a stored curve's are already), then
    // one row per time, a point of every curve that has one there. A curve
    // with a time twice fills two rows of that time: no point is lost.
    std::vector<std::vector<int>> order(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) {
        const Curve &curve = curveOf(set, columns[k]);
        order[k].resize(size_t(curve.size()));
        std::iota(order[k].begin(), order[k].end(), 0);
        std::stable_sort(order[k].begin(), order[k].end(),
                         [&](int a, int b) { return curve.timeMs[size_t(a)] < curve.timeMs[size_t(b)]; });
    }
    std::vector<size_t> next(columns.size(), 0);
    for (;;) {
        double t = INFINITY;
        for (size_t k = 0; k < columns.size(); ++k)
            if (next[k] < order[k].size())
                t = std::min(t, curveOf(set, columns[k]).timeMs[size_t(order[k][next[k]])]);
        if (t == INFINITY)
            break;
        out += numberText(t);
        for (size_t k = 0; k < columns.size(); ++k) {
            out += ",";
            const Curve &curve = curveOf(set, columns[k]);
            if (next[k] < order[k].size() && curve.timeMs[size_t(order[k][next[k]])] == t)
                out += numberText(curve.currentA[size_t(order[k][next[k]++])]);
        }
        out += "\n";
    }

    if (set.hasFlows) {
        out += "\n";
        out += kFlows;
        for (int c = 0; c < kChannels; ++c)
            out += "," + channelName(c);
        out += "\n";
        for (const auto &[name, flows] : {std::pair{kBefore, &set.before}, std::pair{kAfter, &set.after}}) {
            out += name;
            for (int ml : *flows)
                out += "," + (ml == 0 ? std::string() : std::to_string(ml));
            out += "\n";
        }
    }
    return out;
}

CsvRead readCurvesCsv(std::string_view text)
{
    // A byte-order mark, as some spreadsheets write it, is no part of the first name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return Reader(text).read();
}

Curve etalonOf(const CurveSet &set)
{
    if (!set.etalon.empty())
        return set.etalon;
    const Curve *only = nullptr;
    for (const Curve &c : set.channels) {
        if (c.empty())
            continue;
        if (only)
            return {};
        only = &c;
    }
    return only ? *only : Curve{};
}

} // namespace brx::diagnosis
