#pragma once

#include "tests/store/StoreTestSupport.h"
#include "tests/support/RecordedMessages.h"
#include "widgets/DataSource.h"

#include <QStringList>

namespace brx::widgets::test {

using store::test::rawUpdate;
using store::test::rawValue;

// A fresh store with the etalon table open, seen through a data source whose
// message boxes are only recorded.
class WidgetsTest : public store::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        etalons.open();
    }

    // One etalon per injector name, in that order.
    void addEtalons(const QStringList &injectors)
    {
        for (const QString &name : injectors) {
            etalons.insert();
            etalons.setString(store::etalons::Injector, name);
            etalons.post();
        }
        etalons.first();
    }

    // The injector names as stored, read past the table's buffer.
    QStringList storedInjectors()
    {
        QStringList out;
        QSqlQuery q(db.sql());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT Injector FROM dt_etalon ORDER BY RecId")));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    store::Table etalons{db, store::etalonTable()};
    brx::test::RecordedMessages messages;
    DataSource source{etalons, messages};
};

} // namespace brx::widgets::test
