// The main window on a store on a server of the test's own, which the test
// freezes while a post waits for it.

#include "app/Main.h"
#include "tests/support/FormMainHarness.h"

#include "../store/StoreTestSupport.h"

#include <QTimer>

using namespace brx;
using namespace brx::store;
using namespace brx::store::test;

// Closing the window while an action waits for the server would close the
// tables under that action: the close is refused, nothing else is tried
// meanwhile, and the action ends as it would have.
TEST(FormMainOnServer, ClosingTheWindowWhileAPostWaitsForTheServerIsRefused)
{
    brx::test::PgServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    ASSERT_TRUE(server.createDatabase(QStringLiteral("brx_window")));
    brx::test::FormMainHarness h;
    ASSERT_TRUE(writeServerConfig(h.dir.filePath(QStringLiteral("Base")), server.configFor(QStringLiteral("brx_window"))));
    std::unique_ptr<FormMain> form = h.start();
    ASSERT_TRUE(form->startupError().isEmpty()) << form->startupError().toStdString();
    StoreSession &store = form->store();
    store.db.setAnswerWaitMs(2000);
    store.TableKl.insert();
    store.TableKl.setString(clients::NrAvto, QStringLiteral("B"));
    ASSERT_TRUE(server.freeze(std::chrono::seconds(40))) << server.error().toStdString();

    bool closeTried = false;
    QTimer::singleShot(100, form.get(), [&] {
        closeTried = true;
        form->close();
    });
    const QString text = errorOf([&] { store.TableKl.post(); });
    EXPECT_TRUE(closeTried);
    EXPECT_TRUE(text.contains(QLatin1String("cannot be reached"))) << text.toStdString();
    EXPECT_TRUE(h.messages.all().isEmpty()) << h.messages.all().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(store.TableKl.isActive());
    EXPECT_EQ(store.TableKl.state(), TableState::Insert);
    EXPECT_EQ(store.TableKl.asString(clients::NrAvto), QStringLiteral("B"));

    server.thaw();
    store.TableKl.post();
    EXPECT_EQ(walk(store.TableKl, clients::NrAvto), QStringList{QStringLiteral("B")});
}
