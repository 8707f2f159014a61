// The stored form of curves: two blobs of little-endian doubles, read safely
// whatever a damaged file holds.

#include "../store/StoreTestSupport.h"
#include "etalon/Waveform.h"
#include "widgets/Chart.h"

#include <QtEndian>

#include <cstring>

namespace brx {
namespace {

using store::Table;

const QString kX = store::etalons::curve.x;
const QString kY = store::etalons::curve.y;

// Builds the exact bytes a blob should hold: each double's bit pattern is copied into a 64-bit
// integer and written low byte first, 8 bytes per value, with no header, so {0.0, 0.01} gives 16
// bytes.
QByteArray stored(std::initializer_list<double> values)
{
    QByteArray out;
    for (double v : values) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char le[8];
        qToLittleEndian(bits, le);
        out.append(le, 8);
    }
    return out;
}

class WaveformTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Every test starts on one new etalon record in insert state, so it can write both fields
        // and post without first finding a record.
        etalons.open();
        etalons.insert();
    }
    Table etalons{db, store::etalonTable()};
};

// 2500 points of 8 bytes each make 20000 bytes in each blob.
TEST_F(WaveformTest, ACurveOf2500PointsIsTwoBlobsOf20000BytesAndReadsBackInOrder)
{
    Curve curve;
    for (int i = 0; i < 2500; ++i) {
        curve.x.push_back(i * 0.01);
        curve.y.push_back(std::sin(i * 0.003) * 3.7 - 0.1);
    }
    writeCurve(etalons, kX, kY, curve);
    etalons.post();
    // Rereading the record checks what the store kept, not the values still held in the edit
    // buffer.
    etalons.refresh();
    EXPECT_EQ(etalons.blob(kX).size(), 20000);
    EXPECT_EQ(etalons.blob(kY).size(), 20000);
    // The bytes are the values themselves, little-endian, with nothing before them.
    EXPECT_EQ(etalons.blob(kX).left(16), stored({0.0, 0.01}));
    EXPECT_EQ(readCurve(etalons, kX, kY), curve);
}

TEST_F(WaveformTest, PointsKeepTheirStoredOrderThroughSeriesOfBothKinds)
{
    // Marked points come in the order the user set them, not in time order.
    const Curve marked{{5.5, 1.0, 3.25, 3.25}, {0.7, -0.2, 1.5, 1.4}};
    // The repeated X of 3.25 and the falling X values must survive as they are: the curve is
    // neither sorted nor deduplicated.
    writeCurve(etalons, kX, kY, marked);
    etalons.post();
    const Curve read = readCurve(etalons, kX, kY);
    EXPECT_EQ(read, marked);
    EXPECT_EQ(decodeCurve(etalons.blob(kX), etalons.blob(kY)), marked);

    // And as a chart draws them.
    Chart chart;
    for (auto kind : {ChartSeries::Kind::Point, ChartSeries::Kind::FastLine}) {
        ChartSeries *series = chart.addSeries(kind, QStringLiteral("s"));
        series->setPoints({9.0}, {9.0}); // replaced, not added to
        // Fed from raw pointers and a count, the series must still end up with exactly the four
        // stored points in stored order.
        series->setPoints(read.x.data(), read.y.data(), read.size());
        Curve drawn;
        for (int i = 0; i < series->count(); ++i) {
            drawn.x.push_back(series->x(i));
            drawn.y.push_back(series->y(i));
        }
        EXPECT_EQ(drawn, marked);
    }
}

TEST_F(WaveformTest, StoredBlobsOfAnyShapeReadOnlyWholePointsPresentInBoth)
{
    struct Case {
        const char *what;
        QByteArray x, y;
        Curve expected;
    };
    const QByteArray three = stored({1.0, 2.0, 3.0});
    const QByteArray threeY = stored({0.1, 0.2, 0.3});
    // Each expected curve has as many points as the smaller count of whole 8-byte values in the
    // two blobs: three.left(20) holds two whole values plus 4 stray bytes, so 2 points;
    // threeY.left(8) holds one, so 1 point.
    const Case cases[] = {
        {"no value in either field", {}, {}, {}},
        {"zero bytes", QByteArray(""), QByteArray(""), {}},
        {"X empty, Y holds values", QByteArray(""), threeY, {}},
        {"Y without value, X holds values", three, {}, {}},
        {"whole curve", three, threeY, {{1.0, 2.0, 3.0}, {0.1, 0.2, 0.3}}},
        {"X cut inside its last value", three.left(20), threeY, {{1.0, 2.0}, {0.1, 0.2}}},
        {"Y shorter than X", three, threeY.left(8), {{1.0}, {0.1}}},
        {"Y cut inside a value", three, threeY.left(23), {{1.0, 2.0}, {0.1, 0.2}}},
        {"Y longer than X", three.left(16), threeY, {{1.0, 2.0}, {0.1, 0.2}}},
        {"less than one value", QByteArray("\x01\x02\x03", 3), QByteArray(7, '\x7f'), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A default QByteArray is null and stands for a field with no value; QByteArray("") is
        // empty but not null and is stored as a blob of zero bytes.
        if (c.x.isNull())
            etalons.clearField(kX);
        else
            etalons.setBlob(kX, c.x);
        if (c.y.isNull())
            etalons.clearField(kY);
        else
            etalons.setBlob(kY, c.y);
        etalons.post();
        EXPECT_EQ(readCurve(etalons, kX, kY), c.expected);
        // A record read on its own gives the same.
        EXPECT_EQ(decodeCurve(etalons.blob(kX), etalons.blob(kY)), c.expected);
        // After post the record has to be put back into edit state before the next case can set
        // its fields.
        etalons.edit();
    }
}

TEST_F(WaveformTest, WritingAnEmptyCurveEmptiesBothFields)
{
    writeCurve(etalons, kX, kY, Curve{{1.0, 2.0}, {3.0, 4.0}});
    etalons.post();
    etalons.edit();
    // An empty curve must clear the previous two points, not leave them in place.
    writeCurve(etalons, kX, kY, Curve{});
    etalons.post();
    EXPECT_EQ(etalons.blob(kX).size(), 0);
    EXPECT_EQ(etalons.blob(kY).size(), 0);
    EXPECT_EQ(readCurve(etalons, kX, kY).size(), 0);
}

} // namespace
} // namespace brx
