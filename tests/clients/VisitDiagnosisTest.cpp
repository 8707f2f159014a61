// The rows a visit's injectors are shown in: made from the visit's stored
// curves and flows, without a window.

#include "SyntheticCurves.h"
#include "clients/DiagnosisGrid.h"
#include "clients/VisitDiagnosis.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace brx {
namespace {

using diagnosis::Verdict;
using diagnosis::test::Shape;

// A scope curve of a synthetic injector.
Curve injector(Shape s)
{
    // Only the time and current samples of the synthetic trace are carried into the visit's Curve.
    const diagnosis::Curve c = diagnosis::test::trace(s);
    return Curve{c.timeMs, c.currentA};
}

// Four injectors of one kind on channels 1..4; channel 4 opens 0.15 ms late.
CurveSet fourInjectors(bool withEtalon)
{
    CurveSet set;
    // Indexes 0..3 fill channels 1..4. Each channel gets its own seed (1 to 4), so the noise
    // differs while the shape stays the same.
    for (int c = 0; c < 4; ++c) {
        Shape s;
        s.noiseCounts = diagnosis::test::kDemoNoiseCounts;
        s.seed = unsigned(c + 1);
        // Moving the stop of index 3 (channel 4) later shifts its opening point against the other
        // three and against the etalon.
        if (c == 3)
            s.stopMs += 0.15;
        set.traces[std::size_t(c)] = injector(s);
    }
    // The etalon comes from a default-constructed Shape, so it has none of the per-channel seeds
    // and no late stop.
    if (withEtalon)
        set.etalon = injector(Shape{});
    return set;
}

TEST(VisitDiagnosisTest, EachInjectorHasARowWithItsFiguresAndOneVerdictForCurveAndFlow)
{
    // Channel 2's flow after cleaning is 10 % over the mean; channel 5 has a
    // flow but no curve; channel 6 nothing at all.
    const diagnosis::Flows before{100, 104, 98, 99, 101, 0};
    // The mean of the nonzero after-flows is 500 / 5 = 100, so channel 2 sits at +10 % and channel
    // 5 at -10 %. The zeros on channel 6 leave it without a flow.
    const diagnosis::Flows after{100, 110, 100, 100, 90, 0};
    const VisitDiagnosis d = diagnoseVisit(diagnosisInput(fourInjectors(true), before, after), {});

    ASSERT_EQ(d.rows.size(), 6u);
    EXPECT_TRUE(d.hasEtalon);
    const DiagnosisRow &first = d.rows[0];
    EXPECT_EQ(first.channel, 1);
    EXPECT_EQ(first.flowBefore, QStringLiteral("100"));
    EXPECT_EQ(first.deviationBefore, QStringLiteral("-0.4")); // mean 100.4
    EXPECT_EQ(first.flowAfter, QStringLiteral("100"));
    EXPECT_EQ(first.deviationAfter, QStringLiteral("+0.0"));
    // A row's figures are text, so they are converted back to numbers before being compared within
    // a margin.
    EXPECT_NEAR(first.openingMs.toDouble(), 0.21, 0.03) << "the armature's stop, from the pulse start";
    EXPECT_NEAR(first.peakA.toDouble(), 4.0, 0.1);
    EXPECT_NEAR(first.holdA.toDouble(), 1.0, 0.1);
    EXPECT_TRUE(first.toEtalon.contains(QStringLiteral(" ms, "))) << first.toEtalon.toStdString();
    EXPECT_EQ(first.verdict, Verdict::Within);
    EXPECT_TRUE(first.why.isEmpty());

    struct Case {
        int channel;
        Verdict verdict;
        const char *why;
    };
    // The expected verdict and reason for each remaining channel. Channel 5 fails on flow alone
    // because it has no curve to judge.
    for (const Case &c : {Case{2, Verdict::Out, "flow after cleaning"}, Case{3, Verdict::Within, ""},
                          Case{4, Verdict::Out, "opening point"}, Case{5, Verdict::Out, "flow after cleaning"},
                          Case{6, Verdict::NotMeasured, ""}}) {
        SCOPED_TRACE(c.channel);
        const DiagnosisRow &row = d.rows[std::size_t(c.channel - 1)];
        EXPECT_EQ(row.channel, c.channel);
        EXPECT_EQ(row.verdict, c.verdict);
        EXPECT_EQ(row.why, QString::fromLatin1(c.why));
    }
    EXPECT_TRUE(d.rows[4].openingMs.isEmpty() && d.rows[4].peakA.isEmpty()) << "no curve on channel 5";
    EXPECT_EQ(d.rows[4].flowAfter, QStringLiteral("90"));
    // The first cell is skipped. The eight cells after it must all be blank for a channel with
    // neither curve nor flow.
    EXPECT_TRUE(diagnosisCells(d.rows[5]).mid(1, 8).join(QString()).isEmpty()) << "nothing to show on channel 6";
    // The first space-separated word of toEtalon is the opening shift in ms against the etalon.
    EXPECT_NEAR(d.rows[3].toEtalon.section(QLatin1Char(' '), 0, 0).toDouble(), 0.15, 0.03) << "late by 0.15 ms";
}

TEST(VisitDiagnosisTest, TheTableShowsEveryColumnWithoutScrollingAtItsDesignSize)
{
    // The table as the Client page places it at its design size.
    DiagnosisGrid grid;
    // The width and height at which the page lays out this table.
    grid.resize(784, 130);
    grid.show();
    // The columns fit when the header's total section length is no wider than the visible
    // viewport.
    const auto inView = [&] { return grid.horizontalHeader()->length() <= grid.viewport()->width(); };
    EXPECT_TRUE(inView()) << "before a visit is chosen: " << grid.horizontalHeader()->length();
    // Every cell filled: flows both times, figures against an etalon, an injector out.
    const diagnosis::Flows before{100, 104, 98, 99, 101, 0}, after{100, 110, 100, 100, 90, 0};
    grid.showDiagnosis(diagnoseVisit(diagnosisInput(fourInjectors(true), before, after), {}));
    EXPECT_TRUE(inView()) << grid.horizontalHeader()->length() << " for " << grid.viewport()->width();
    // A header taller than one default row means the headings have wrapped.
    EXPECT_GT(grid.horizontalHeader()->height(), grid.verticalHeader()->defaultSectionSize())
        << "long headings take two lines";
}

TEST(VisitDiagnosisTest, WithoutAnEtalonTheSetIsTheReferenceAndNoEtalonDifferenceIsShown)
{
    // With no etalon and empty flows, only the curves can decide a verdict.
    const VisitDiagnosis d = diagnoseVisit(diagnosisInput(fourInjectors(false), {}, {}), {});
    EXPECT_FALSE(d.hasEtalon);
    for (const DiagnosisRow &row : d.rows)
        EXPECT_TRUE(row.toEtalon.isEmpty()) << row.channel;
    // Without an etalon, channel 4's late opening is judged against the middle of the four
    // channels.
    EXPECT_EQ(d.rows[3].verdict, Verdict::Out) << "later than the middle of the set";
    EXPECT_EQ(d.rows[0].verdict, Verdict::Within);
}

TEST(VisitDiagnosisTest, TheWorkshopsTolerancesDecide)
{
    diagnosis::Tolerances loose;
    // 0.5 ms covers channel 4's 0.15 ms shift.
    loose.openingShiftMs = 0.5;
    // 12 % covers channel 2, which is about +7.3 % here against the nonzero mean of 410 / 4 =
    // 102.5.
    loose.flowDeviationPct = 12;
    const diagnosis::Flows after{100, 110, 100, 100, 0, 0};
    const VisitDiagnosis d = diagnoseVisit(diagnosisInput(fourInjectors(true), {}, after), loose);
    for (const DiagnosisRow &row : d.rows)
        EXPECT_NE(row.verdict, Verdict::Out) << row.channel;
    // toleranceText must show each tolerance with its ± sign and unit.
    EXPECT_TRUE(toleranceText(loose).contains(QStringLiteral("±12 %"))) << toleranceText(loose).toStdString();
    EXPECT_TRUE(toleranceText(loose).contains(QStringLiteral("±0.5 ms")));
}

} // namespace
} // namespace brx
