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

// The cells of a line into `cells`: split at the separator outside double
// quotes; a cell in quotes loses them, and a doubled quote inside stands for
// one. The vector is reused line after line, so that a row costs no
// allocation of its own.
void splitCells(std::string_view line, char separator, std::vector<std::string> &cells)
{
    cells.assign(1, std::string());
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
}

bool blankCells(const std::vector<std::string> &cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const std::string &c) { return c.empty(); });
}

} // namespace

// Cuts the text into lines (LF, CR LF or CR alone end one) as the pieces
// come, and reads each line where the text stands: before the curves, in
// their table, between the tables, in the flows, after them.
class CurvesCsvReader::Parser {
public:
    explicit Parser(CsvLimits limits) : m_limits(limits) {}

    bool feed(std::string_view piece)
    {
        while (!piece.empty() && !failed()) {
            if (m_afterCr && piece.front() == '\n') {
                // The LF of a CR LF: the line break the CR began.
                m_afterCr = false;
                if (!withinLimits(0, 1))
                    break;
                piece.remove_prefix(1);
                continue;
            }
            m_afterCr = false;
            const size_t end = std::min(piece.find_first_of("\r\n"), piece.size());
            const std::string_view upToBreak = piece.substr(0, end);
            const bool ended = end < piece.size();
            if (!withinLimits(upToBreak.size(), ended ? 1 : 0))
                break;
            if (!ended) {
                m_pending.append(upToBreak);
                break;
            }
            m_afterCr = piece[end] == '\r';
            piece.remove_prefix(end + 1);
            if (m_pending.empty()) {
                line(upToBreak);
            } else {
                m_pending.append(upToBreak);
                line(m_pending);
                m_pending.clear();
            }
        }
        return !failed();
    }

    CsvRead finish()
    {
        if (!failed() && !m_pending.empty())
            line(m_pending);
        m_pending.clear();
        if (!failed() && m_at == At::Start)
            fail(CsvFault::Empty, 0);
        return std::move(m_result);
    }

private:
    enum class At { Start, Curves, BetweenTables, Flows, AfterFlows };

    bool failed() const { return m_result.problem.fault != CsvFault::None; }

    void fail(CsvFault fault, int line, std::string column = {}, std::string cell = {})
    {
        m_result.problem = {fault, line, std::move(column), std::move(cell)};
    }

    // Counts the next bytes of the current line and its line break; false,
    // with the fault, where they pass a limit: the one they pass first.
    bool withinLimits(size_t bytes, size_t breakBytes)
    {
        const size_t lineRoom = m_limits.lineBytes - m_pending.size();
        const size_t textRoom = m_limits.textBytes - m_bytes;
        if (bytes > lineRoom && lineRoom <= textRoom) {
            fail(CsvFault::LineTooLong, m_line + 1);
            return false;
        }
        if (bytes + breakBytes > textRoom) {
            fail(CsvFault::TooLarge, 0);
            return false;
        }
        m_bytes += bytes + breakBytes;
        return true;
    }

    void line(std::string_view text)
    {
        ++m_line;
        // A byte-order mark, as some spreadsheets write it, does not belong to the first name.
        if (m_line == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        splitCells(text, m_separator, m_cells);
        if (blankCells(m_cells)) {
            // A blank line ends a table; anywhere else it is passed over.
            if (m_at == At::Curves)
                m_at = At::BetweenTables;
            else if (m_at == At::Flows)
                m_at = At::AfterFlows;
            return;
        }
        switch (m_at) {
        case At::Start:
            detectSeparator(text);
            splitCells(text, m_separator, m_cells);
            return curvesHeader();
        case At::Curves: return curvesRow();
        case At::BetweenTables: return flowsHeader();
        case At::Flows: return flowsRow();
        case At::AfterFlows: return fail(CsvFault::TrailingText, m_line, {}, trimmed(text));
        }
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

    // The names of a table's columns after its first: the curves (or, for
    // the flows, the channels) they stand for; false, with the fault, for a
    // name that is none or one given twice.
    bool columnsOf(bool channelsOnly)
    {
        m_columns.clear();
        m_names = m_cells.size();
        for (size_t i = 1; i < m_cells.size(); ++i) {
            const int column = columnOf(lower(m_cells[i]));
            if (column < 0 || (channelsOnly && column == kEtalonColumn)) {
                fail(CsvFault::UnknownColumn, m_line, {}, m_cells[i]);
                return false;
            }
            if (std::find(m_columns.begin(), m_columns.end(), column) != m_columns.end()) {
                fail(CsvFault::DuplicateColumn, m_line, columnName(column));
                return false;
            }
            m_columns.push_back(column);
        }
        return true;
    }

    // False, with the fault, for a row with more or fewer cells than the
    // table's names. The export writes every cell, an empty one where a curve
    // has no point at the row's time, and so does a spreadsheet saving it
    // again: a row cut short is a damaged file, and read as it is it would
    // leave its curves with gaps that the judging does not see.
    bool cellsFit()
    {
        if (m_cells.size() > m_names)
            fail(CsvFault::TooManyCells, m_line, {}, m_cells[m_names]);
        else if (m_cells.size() < m_names)
            fail(CsvFault::TooFewCells, m_line, columnName(m_columns[m_cells.size() - 1]));
        return !failed();
    }

    void curvesHeader()
    {
        if (lower(m_cells[0]) != kTime)
            fail(CsvFault::NoTimeColumn, m_line, {}, m_cells[0]);
        else if (columnsOf(false))
            m_at = At::Curves;
    }

    void curvesRow()
    {
        if (!cellsFit())
            return;
        if (m_cells[0].empty())
            return fail(CsvFault::NoTime, m_line, kTime);
        const std::optional<double> t = number(m_cells[0]);
        if (!t)
            return fail(CsvFault::BadNumber, m_line, kTime, m_cells[0]);
        if (*t < m_lastTime)
            return fail(CsvFault::TimeGoesBack, m_line, kTime, m_cells[0]);
        m_lastTime = *t;
        for (size_t i = 1; i < m_cells.size(); ++i) {
            if (m_cells[i].empty())
                continue;
            const std::optional<double> a = number(m_cells[i]);
            if (!a)
                return fail(CsvFault::BadNumber, m_line, columnName(m_columns[i - 1]), m_cells[i]);
            Curve &curve = curveOf(m_result.set, m_columns[i - 1]);
            curve.timeMs.push_back(*t);
            curve.currentA.push_back(*a);
        }
    }

    void flowsHeader()
    {
        if (lower(m_cells[0]) != kFlows)
            return fail(CsvFault::UnknownTable, m_line, {}, m_cells[0]);
        if (!columnsOf(true))
            return;
        m_result.set.hasFlows = true;
        m_at = At::Flows;
    }

    void flowsRow()
    {
        const std::string stage = lower(m_cells[0]);
        const int which = stage == kBefore ? 0 : stage == kAfter ? 1 : -1;
        if (which < 0)
            return fail(CsvFault::UnknownFlowRow, m_line, {}, m_cells[0]);
        if (m_seenStage[which])
            return fail(CsvFault::DuplicateFlowRow, m_line, {}, m_cells[0]);
        m_seenStage[which] = true;
        if (!cellsFit())
            return;
        Flows &flows = which == 0 ? m_result.set.before : m_result.set.after;
        for (size_t i = 1; i < m_cells.size(); ++i) {
            const std::string &cell = m_cells[i];
            if (cell.empty())
                continue;
            int ml = 0;
            const char *first = cell.data() + (cell[0] == '+' ? 1 : 0);
            const auto [end, ec] = std::from_chars(first, cell.data() + cell.size(), ml);
            if (ec != std::errc() || end != cell.data() + cell.size())
                return fail(CsvFault::BadFlow, m_line, columnName(m_columns[i - 1]), cell);
            flows[size_t(m_columns[i - 1])] = ml;
        }
    }

    const CsvLimits m_limits;
    size_t m_bytes = 0;       // of the text, fed so far
    std::string m_pending;    // the line not yet ended
    bool m_afterCr = false;   // the last line ended in a CR, which an LF may complete
    int m_line = 0;           // the number of the last line read, from 1
    At m_at = At::Start;
    char m_separator = ',';
    char m_decimal = '.';
    std::vector<std::string> m_cells; // of the line being read
    size_t m_names = 0;       // how many the table's first line names
    std::vector<int> m_columns; // the curve (or channel) of each column after the first
    double m_lastTime = -INFINITY;
    bool m_seenStage[2] = {false, false};
    CsvRead m_result;
};

CurvesCsvReader::CurvesCsvReader(CsvLimits limits) : m_parser(std::make_unique<Parser>(limits)) {}

CurvesCsvReader::~CurvesCsvReader() = default;

bool CurvesCsvReader::feed(std::string_view piece) { return m_parser->feed(piece); }

CsvRead CurvesCsvReader::finish() { return m_parser->finish(); }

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

CsvRead readCurvesCsv(std::string_view text, CsvLimits limits)
{
    CurvesCsvReader reader(limits);
    reader.feed(text);
    return reader.finish();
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
