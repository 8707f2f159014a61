// The curves' CSV form: what the export writes, what brx-diagnose reads
// back, also as spreadsheets save it, and every fault with its line.

#include "SyntheticCurves.h"
#include "diagnosis/CurvesCsv.h"

#include <gtest/gtest.h>

namespace brx::diagnosis::test {
namespace {

// Builds a Curve from its times and currents, moving both vectors in.
Curve curve(std::vector<double> t, std::vector<double> a) { return Curve{std::move(t), std::move(a)}; }

// The text read as a file is, in blocks of `piece` bytes.
CsvRead readInPieces(std::string_view text, size_t piece, CsvLimits limits = {})
{
    // Feeds the text in blocks of `piece` bytes, the last block shorter when the size is no
    // multiple of it; finish() then gives the same CsvRead a whole read would give.
    CurvesCsvReader reader(limits);
    for (size_t at = 0; at < text.size(); at += piece)
        reader.feed(text.substr(at, piece));
    return reader.finish();
}

TEST(CurvesCsv, TheFormatAsWritten)
{
    CurveSet set;
    set.channels[0] = curve({0, 0.5, 1}, {0, 1.25, -0.5});
    set.channels[2] = curve({0, 0.5}, {0.1, 2});
    set.etalon = curve({0.25, 0.5}, {3, 4});
    set.hasFlows = true;
    set.before = {100, 0, 98, 0, 0, 0};
    set.after = {101, 0, -3, 0, 0, 7};
    // Only channels that have a curve get a column, with the etalon last. The rows are the union
    // of all the curves' times in ascending order, and a curve with no point at a row's time
    // leaves its cell empty, as at 0.25, which only the etalon has. After a blank line, the flows
    // table lists all six channels, and a zero flow is written as an empty cell.
    EXPECT_EQ(writeCurvesCsv(set), "time_ms,ch1,ch3,etalon\n"
                                   "0,0,0.1,\n"
                                   "0.25,,,3\n"
                                   "0.5,1.25,2,4\n"
                                   "1,-0.5,,\n"
                                   "\n"
                                   "flow_ml,ch1,ch2,ch3,ch4,ch5,ch6\n"
                                   "before,100,,98,,,\n"
                                   "after,101,,-3,,,7\n");
}

TEST(CurvesCsv, AVisitsCurvesAndFlowsReadBackExactly)
{
    CurveSet set;
    Shape s;
    set.channels[0] = trace(s);
    // The curves differ in length and start. The etalon, moved by 0.003 ms, shares no time with
    // the channels, so its rows interleave with theirs and every row leaves some cells empty.
    s.points = 300; // a shorter trace
    set.channels[1] = trace(s);
    s.onMs = 0.2;
    s.points = 570;
    set.channels[3] = trace(s);
    set.etalon = trace(Shape{});
    set.etalon.timeMs.erase(set.etalon.timeMs.begin()); // its own times
    set.etalon.currentA.erase(set.etalon.currentA.begin());
    for (double &t : set.etalon.timeMs)
        t += 0.003;
    set.hasFlows = true;
    set.before = {100, 98, 0, 103, 0, 0};
    set.after = {100, 99, 0, 101, 0, 0};
    const CsvRead back = readCurvesCsv(writeCurvesCsv(set));
    ASSERT_TRUE(back.ok()) << int(back.problem.fault) << " at line " << back.problem.line;
    // Equality here needs every time and current written with enough digits to come back as the
    // same double.
    EXPECT_EQ(back.set, set);

    // With hasFlows false and both flow rows zero, the text has no flows table, and what is read
    // back still equals the set.
    CurveSet withoutFlows = set;
    withoutFlows.hasFlows = false;
    withoutFlows.before = withoutFlows.after = {};
    const CsvRead curvesOnly = readCurvesCsv(writeCurvesCsv(withoutFlows));
    ASSERT_TRUE(curvesOnly.ok());
    EXPECT_EQ(curvesOnly.set, withoutFlows);
}

TEST(CurvesCsv, ACurveOutOfTimeOrderKeepsEveryPoint)
{
    CurveSet set;
    // The times are out of order and 0.1 appears twice. The rows come out sorted, so the points
    // read back in ascending time, and both 0.1 points are kept in the order they were given.
    set.channels[0] = curve({0.3, 0.1, 0.1, 0.2}, {3, 1, 1.5, 2});
    const CsvRead back = readCurvesCsv(writeCurvesCsv(set));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.set.channels[0], curve({0.1, 0.1, 0.2, 0.3}, {1, 1.5, 2, 3}));
}

TEST(CurvesCsv, AsSpreadsheetsSaveIt)
{
    struct Case {
        const char *name;
        std::string text;
    };
    // Each text holds the same data: ch2 with points (0, 0.5) and (0.25, 1.5), the etalon with one
    // point at 0, since its second cell is empty, and ch2 flowing 12 before, with no after row, so
    // the after flows stay zero. Headers match whatever their case, and a leading byte-order mark,
    // quotes, blanks around cells and a leading plus sign are all accepted. A decimal comma is
    // read where the separator is not a comma, and a line of separators alone counts as blank.
    const Case cases[] = {
        {"semicolons and decimal commas, a byte-order mark, CR LF",
         "\xEF\xBB\xBFTime_ms;CH2;Etalon\r\n0;0,5;1\r\n0,25;1.5;\r\n;;\r\nflow_ml;ch2\r\nbefore;12\r\n;;\r\n"},
        {"quoted cells, blanks, an empty cell in quotes, blank lines of separators",
         "\"time_ms\", \"ch2\" ,etalon\n\"0\",0.5,1\n0.25,\"1.5\",\"\"\n,,\n,,\nflow_ml,ch2\n\"before\",+12\n"},
        {"tabs", "time_ms\tch2\tetalon\n0\t0,5\t1\n0.25\t1.5\t\n\nflow_ml\tch2\nbefore\t12\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvRead r = readCurvesCsv(c.text);
        ASSERT_TRUE(r.ok()) << int(r.problem.fault) << " at line " << r.problem.line;
        EXPECT_EQ(r.set.channels[1], curve({0, 0.25}, {0.5, 1.5}));
        EXPECT_EQ(r.set.etalon, curve({0}, {1}));
        EXPECT_TRUE(r.set.hasFlows);
        EXPECT_EQ(r.set.before, (Flows{0, 12, 0, 0, 0, 0}));
        EXPECT_EQ(r.set.after, Flows{});
    }
}

TEST(CurvesCsv, EachFaultNamesItsLine)
{
    struct Case {
        const char *name;
        std::string text;
        CsvFault fault;
        int line;
        std::string column, cell;
    };
    const Case cases[] = {
        {"an empty file", "", CsvFault::Empty, 0, "", ""},
        {"only blank lines", "\n  \n,,\n", CsvFault::Empty, 0, "", ""},
        {"no time column", "\ntime,ch1\n0,1\n", CsvFault::NoTimeColumn, 2, "", "time"},
        {"an unknown curve", "time_ms,ch1,ch7\n", CsvFault::UnknownColumn, 1, "", "ch7"},
        {"a curve twice", "time_ms,ch1,CH1\n", CsvFault::DuplicateColumn, 1, "ch1", ""},
        {"too many cells", "time_ms,ch1\n0,1\n1,2,3\n", CsvFault::TooManyCells, 3, "", "3"},
        {"a row cut short", "time_ms,ch1,ch2\n0,1,2\n1,2\n", CsvFault::TooFewCells, 3, "ch2", ""},
        {"a row of its time alone", "time_ms,ch1\n0,1\n1\n", CsvFault::TooFewCells, 3, "ch1", ""},
        {"a flows row cut short", "time_ms\n\nflow_ml,ch1,ch2\nbefore,5\n", CsvFault::TooFewCells, 4, "ch2", ""},
        {"a row without its time", "time_ms,ch1\n0,1\n,2\n", CsvFault::NoTime, 3, "time_ms", ""},
        {"a time that is no number", "time_ms,ch1\n0,1\nlater,2\n", CsvFault::BadNumber, 3, "time_ms", "later"},
        {"a current that is no number", "time_ms,ch1,ch2\n0,1,2\n1,2,2A\n", CsvFault::BadNumber, 3, "ch2", "2A"},
        {"a decimal comma between commas", "time_ms,ch1\n0,1\n\"0,5\",2\n", CsvFault::BadNumber, 3, "time_ms", "0,5"},
        {"time going back", "time_ms,ch1\n0.5,1\n0.25,2\n", CsvFault::TimeGoesBack, 3, "time_ms", "0.25"},
        {"another table", "time_ms,ch1\n0,1\n\nmarks,x\n", CsvFault::UnknownTable, 4, "", "marks"},
        {"flows of the etalon", "time_ms\n\nflow_ml,etalon\n", CsvFault::UnknownColumn, 3, "", "etalon"},
        {"a flows row of no stage", "time_ms\n\nflow_ml,ch1\nduring,5\n", CsvFault::UnknownFlowRow, 4, "", "during"},
        {"a stage twice", "time_ms\n\nflow_ml,ch1\nafter,5\nafter,6\n", CsvFault::DuplicateFlowRow, 5, "", "after"},
        {"a flow with decimals", "time_ms\n\nflow_ml,ch1,ch2\nbefore,5,5.5\n", CsvFault::BadFlow, 4, "ch2", "5.5"},
        {"text after the flows", "time_ms\n\nflow_ml,ch1\nbefore,5\n\nmore\n", CsvFault::TrailingText, 6, "", "more"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvRead r = readCurvesCsv(c.text);
        EXPECT_EQ(r.problem.fault, c.fault);
        EXPECT_EQ(r.problem.line, c.line);
        EXPECT_EQ(r.problem.column, c.column);
        EXPECT_EQ(r.problem.cell, c.cell);
    }
}

// A file is read a block at a time, and a block ends anywhere: inside a
// line, between the CR and the LF of a line break, inside the byte-order
// mark. Read so, a text gives what it gives whole, curves or fault.
TEST(CurvesCsv, ReadInPiecesAsWhole)
{
    CurveSet set;
    set.channels[0] = curve({0, 0.5, 1}, {0, 1.25, -0.5});
    set.etalon = curve({0.25, 0.5}, {3, 4});
    set.hasFlows = true;
    set.before = {100, 0, 98, 0, 0, 0};
    // These texts add a CR alone as the line break, a last line without any break, and a fault in
    // a CR LF text.
    const std::string texts[] = {
        writeCurvesCsv(set),
        "\xEF\xBB\xBFTime_ms;CH2;Etalon\r\n0;0,5;1\r\n0,25;1.5;\r\n;;\r\nflow_ml;ch2\r\nbefore;12\r\n;;\r\n",
        "time_ms,ch1\r0,1\r0.5,\"2\"",
        "time_ms,ch1\r\n0,1\r\n\r\nmarks\r\n",
        "time_ms,ch1\n0,1\n\"0,5\",2\n",
    };
    EXPECT_EQ(readCurvesCsv(texts[2]).set.channels[0], curve({0, 0.5}, {1, 2})) << "CR alone ends a line";
    EXPECT_EQ(readCurvesCsv(texts[3]).problem, (CsvProblem{CsvFault::UnknownTable, 4, "", "marks"}));
    for (const std::string &text : texts) {
        const CsvRead whole = readCurvesCsv(text);
        // Blocks of one to four bytes split the text at every offset, including inside the
        // three-byte mark and between CR and LF.
        for (size_t piece = 1; piece <= 4; ++piece)
            EXPECT_EQ(readInPieces(text, piece), whole) << text << " in pieces of " << piece;
    }
}

// However large a file or its lines, a reader holds one line and the
// curves: it refuses a text past its size, or a line past its length, at
// the byte too many, whichever comes first.
TEST(CurvesCsv, TheLimitsOfAFileAndOfALine)
{
    // "0.5,2.000001" is 12 bytes, the longest line allowed; its CR or LF does not count. head plus
    // that line plus "0.75,3.001\n" makes exactly 40 bytes.
    const CsvLimits limits{.textBytes = 40, .lineBytes = 12};
    const std::string head = "time_ms,ch1\n0,1\n"; // 16 bytes, lines of 11
    struct Case {
        const char *name;
        std::string text;
        CsvFault fault;
        int line;
    };
    const Case cases[] = {
        {"a line of the longest", head + "0.5,2.000001\n", CsvFault::None, 0},
        {"with CR LF", head + "0.5,2.000001\r\n", CsvFault::None, 0},
        {"a line one byte longer", head + "0.5,2.0000001\n", CsvFault::LineTooLong, 3},
        {"the last line, without its break", head + "0.5,2.0000001", CsvFault::LineTooLong, 3},
        {"a text of the largest", head + "0.5,2.000001\n0.75,3.001\n", CsvFault::None, 0},
        {"a text one byte larger", head + "0.5,2.000001\n0.75,3.0001\n", CsvFault::TooLarge, 0},
        {"blank lines one byte too many", head + "0.5,2.000001\n" + std::string(12, '\n'), CsvFault::TooLarge, 0},
        {"a text too large before its line is too long", head + "0.5,2.000001\n0.75,3.000012", CsvFault::TooLarge, 0},
        {"a line past both at the same byte", head + "0.5,2.00001\n0.75,3.000012", CsvFault::LineTooLong, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvRead r = readCurvesCsv(c.text, limits);
        EXPECT_EQ(r.problem.fault, c.fault);
        EXPECT_EQ(r.problem.line, c.line);
        for (size_t piece = 1; piece <= 4; ++piece)
            EXPECT_EQ(readInPieces(c.text, piece, limits), r) << "in pieces of " << piece;
    }

    // A line of junk without an end is refused without waiting for its end.
    CurvesCsvReader reader(limits);
    EXPECT_TRUE(reader.feed("time_ms,ch1\n"));
    EXPECT_TRUE(reader.feed(std::string(12, '9')));
    EXPECT_FALSE(reader.feed("9"));
    EXPECT_EQ(reader.finish().problem, (CsvProblem{CsvFault::LineTooLong, 2, "", ""}));

    // The limits leave a wide margin over the largest set a bench makes:
    // seven curves of 2500 points, each at its own times.
    CurveSet largest;
    // The loop runs to kChannels inclusive, so the last curve becomes the etalon. Each curve is
    // shifted by a seventh of a period, so no two share a time and every point gets its own row,
    // the longest text these curves can make.
    for (int c = 0; c <= kChannels; ++c) {
        Shape s;
        s.points = 2500;
        s.noiseCounts = kDemoNoiseCounts;
        s.seed = unsigned(c + 1);
        Curve t = trace(s);
        for (double &ms : t.timeMs)
            ms += c * kPeriodMs / 7;
        (c < kChannels ? largest.channels[size_t(c)] : largest.etalon) = t;
    }
    const std::string text = writeCurvesCsv(largest);
    // Even ten times this text stays below the default size limit.
    EXPECT_LT(text.size() * 10, CsvLimits{}.textBytes);
    const CsvRead back = readCurvesCsv(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.set, largest);
}

TEST(CurvesCsv, TheCurveAFileGivenAsAnEtalonStandsFor)
{
    const Curve a = curve({0}, {1}), b = curve({0}, {2});
    CurveSet etalonColumn, oneChannel, twoChannels;
    etalonColumn.channels[0] = a;
    etalonColumn.etalon = b;
    oneChannel.channels[4] = a;
    twoChannels.channels[0] = a;
    twoChannels.channels[1] = b;
    // etalonOf gives the etalon column when there is one. Otherwise it gives the only channel's
    // curve, whichever channel that is. Two channels with no etalon, or an empty set, give an
    // empty curve.
    EXPECT_EQ(etalonOf(etalonColumn), b);
    EXPECT_EQ(etalonOf(oneChannel), a);
    EXPECT_TRUE(etalonOf(twoChannels).empty());
    EXPECT_TRUE(etalonOf(CurveSet{}).empty());
}

} // namespace
} // namespace brx::diagnosis::test
