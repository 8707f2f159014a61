#include "platform/ManualClock.h"
#include "tests/widgets/WidgetsTestSupport.h"
#include "widgets/DBFind.h"

#include <QWidget>

namespace brx::widgets::test {
namespace {

const QStringList kFields{store::etalons::Injector, store::etalons::Car, store::etalons::Engine};

// Enough etalons for three parts read ahead: two whole ones and one record.
class DBFindTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        rawUpdate(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO dt_etalon (Injector) SELECT 'inj ' || i FROM n")
                          .arg(kRecords));
        etalons.refresh();
        field = new DBFind(source, kFields, {}, &window);
        field->readAhead(clock, "TimerFindEtalon");
        timer = clock.find("TimerFindEtalon");
        ASSERT_NE(timer, nullptr);
    }

    // Whether what a find looks through is all read (reads one record when not).
    bool allRead() { return etalons.prepareFind(kFields, {}, 1); }
    void tick(int parts) { clock.advance(std::int64_t(parts) * DBFind::kAheadMs); }

    static constexpr int kRecords = 2 * DBFind::kAheadRows + 1;
    ManualClock clock;
    QWidget window;
    DBFind *field = nullptr;
    Timer *timer = nullptr;
};

TEST_F(DBFindTest, ReadsAheadWhileShownAndAgainAfterTheRecordsWereRead)
{
    // Hidden (its page not shown): nothing is read.
    tick(10);
    EXPECT_FALSE(timer->enabled());

    // Shown: a part a tick, then the timer stops.
    window.show();
    EXPECT_TRUE(timer->enabled());
    tick(2);
    EXPECT_TRUE(timer->enabled());
    tick(1);
    EXPECT_FALSE(timer->enabled());
    EXPECT_TRUE(allRead());

    // The records read again (a change elsewhere, a refresh): read ahead anew.
    etalons.refresh();
    EXPECT_TRUE(timer->enabled());
    tick(1);
    window.hide();
    EXPECT_FALSE(timer->enabled());
    tick(10);
    EXPECT_FALSE(allRead());

    // A keystroke reads what is left and finds.
    field->setText(QStringLiteral("INJ 2001"));
    EXPECT_EQ(etalons.recordCount(), 1);
    EXPECT_TRUE(messages.all().isEmpty());
}

TEST_F(DBFindTest, AStoreThatRefusesTheReadAheadIsToldOfByTheKeystrokeOnly)
{
    window.show();
    rawUpdate(db, QStringLiteral("ALTER TABLE dt_etalon RENAME TO dt_gone"));
    tick(1);
    EXPECT_FALSE(timer->enabled());
    EXPECT_TRUE(messages.all().isEmpty());

    field->setText(QStringLiteral("inj"));
    EXPECT_EQ(messages.all().size(), 1);
}

} // namespace
} // namespace brx::widgets::test
