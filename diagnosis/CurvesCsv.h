#pragma once

// A visit's curves and flows as a CSV text, for a spreadsheet and for
// brx-diagnose. Two tables, one under the other, with an empty line between:
//
//   time_ms,ch1,ch2,ch3,ch4,etalon
//   0,0,0,0,0,0
//   0.0071420004,0.008,0.008,0,0.016,0
//   ...
//
//   flow_ml,ch1,ch2,ch3,ch4,ch5,ch6
//   before,102,98,,100,101,99
//   after,100,99,,100,100,100
//
// The curves: a column of times in ms, then a column of currents in amperes
// per curve the set has (channels ch1..ch6, the etalon), in any order; a
// curve without a point at a row's time has an empty cell there. The flows
// (ml) are optional: a row before cleaning and a row after it, an empty cell
// for a flow not measured. Every row has a cell for every column, empty or
// not: a row with fewer is refused. Numbers are written with a decimal point
// and as many digits as they need to read back the same. Read back, the
// separator may also be a semicolon or a tab, and then the decimal sign a
// comma too (as spreadsheets save in many locales); cells may be in double
// quotes.

#include "diagnosis/Curve.h"
#include "diagnosis/FlowBalance.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace brx::diagnosis {

struct CurveSet {
    std::array<Curve, kChannels> channels; // channel c + 1 at index c; empty: no curve
    Curve etalon;
    bool hasFlows = false;
    Flows before{}, after{};

    bool operator==(const CurveSet &) const = default;
    bool anyChannel() const;
};

std::string writeCurvesCsv(const CurveSet &set);

// What is wrong with a text that should hold curves.
enum class CsvFault {
    None,
    Empty,           // nothing but blanks
    NoTimeColumn,    // the first line does not begin with time_ms
    UnknownColumn,   // a column name that is no curve's
    DuplicateColumn, // a curve named twice
    TooManyCells,    // a row with more cells than the names
    TooFewCells,     // a row with fewer cells than the names: a row cut short
    NoTime,          // a row without its time
    BadNumber,       // a cell that is not a number
    TimeGoesBack,    // a row earlier than the row above it
    UnknownTable,    // after the curves, something that is not the flows table
    UnknownFlowRow,  // a flows row that is neither before nor after
    DuplicateFlowRow,
    BadFlow,         // a flow that is not a whole number
    TrailingText,    // text after the flows table
    LineTooLong,     // a line longer than CsvLimits::lineBytes
    TooLarge,        // a text longer than CsvLimits::textBytes
};

struct CsvProblem {
    CsvFault fault = CsvFault::None;
    int line = 0;        // from 1
    std::string column;  // the column's name, where one is concerned
    std::string cell;    // the offending text, where there is one

    bool operator==(const CsvProblem &) const = default;
};

struct CsvRead {
    CurveSet set;
    CsvProblem problem;
    bool ok() const { return problem.fault == CsvFault::None; }
    bool operator==(const CsvRead &) const = default;
};

// How much text a reader takes at most. A bench's set, seven curves of at
// most 2500 points, exports to a few hundred kB in rows of a few hundred
// bytes: these leave a wide margin, and keep what a file of junk can cost
// to far less than the file.
struct CsvLimits {
    std::size_t textBytes = std::size_t(32) << 20;
    std::size_t lineBytes = std::size_t(64) << 10;
};

// Reads the text a piece at a time, as a file is read in blocks: it holds
// the line not yet ended and the curves read so far, never the text. A
// text past a limit is refused as soon as the byte too many comes.
class CurvesCsvReader {
public:
    explicit CurvesCsvReader(CsvLimits limits = {});
    ~CurvesCsvReader();
    CurvesCsvReader(const CurvesCsvReader &) = delete;
    CurvesCsvReader &operator=(const CurvesCsvReader &) = delete;

    // The next piece of the text, cut anywhere. False once a fault is
    // found: nothing that follows changes the result.
    bool feed(std::string_view piece);
    // The curves, or the first fault, once the whole text is fed.
    CsvRead finish();

private:
    class Parser;
    std::unique_ptr<Parser> m_parser;
};

CsvRead readCurvesCsv(std::string_view text, CsvLimits limits = {});

// The curve a file given as an etalon stands for: its etalon column, or its
// only channel column; nothing (an empty curve) when it has several and no
// etalon, or none at all.
Curve etalonOf(const CurveSet &set);

} // namespace brx::diagnosis
