// The program's wait for the store's server: a short one shows nothing, a
// long one a modal box naming the server, whose Cancel ends the wait at once.

#include "widgets/ServerWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace brx;

namespace {

// Work that waits, as a statement on a hung server does, until it is cut or
// `lastsMs` have passed.
class HungWork {
public:
    // `lastsMs` bounds how long run blocks when nothing cuts it; with 0 it returns at once.
    explicit HungWork(int lastsMs) : m_lastsMs(lastsMs) {}
    void run()
    {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wake-ups, and it makes run return at once if cut
        // came before the wait began.
        m_wake.wait_for(lock, std::chrono::milliseconds(m_lastsMs), [this] { return m_cut; });
    }
    void cut()
    {
        {
            // The flag is set under the mutex and the lock is released before the notify, so a
            // waiter that wakes reads m_cut as true.
            const std::lock_guard lock(m_mutex);
            m_cut = true;
        }
        m_wake.notify_all();
    }
    // wasCut reads under the same mutex, since cut may have been called from another thread.
    bool wasCut()
    {
        const std::lock_guard lock(m_mutex);
        return m_cut;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_cut = false;
    int m_lastsMs;
};

} // namespace

TEST(ServerWait, ALongWaitShowsTheServerAndItsCancelEndsItAtOnce)
{
    struct Case {
        const char *name;
        int lastsMs;   // how long the work would wait on its own
        bool cancel;   // the user presses Cancel in the box
        bool boxShown; // expected
        bool cut;      // expected
    };
    // With 0 ms the work ends before the 100 ms notice, so no box appears even though Cancel would
    // be pressed. With 20000 ms and Cancel the work must be cut. With 600 ms and no Cancel the box
    // shows and the work ends by itself, uncut.
    const Case cases[] = {
        {"an answer at once", 0, true, false, false},
        {"a wait the user gives up", 20000, true, true, true},
        {"a wait that ends by itself", 600, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ServerWait wait([] { return QStringLiteral("bay-server:5432, brx"); });
        wait.setNoticeAfterMs(100);
        HungWork work(c.lastsMs);
        QString label;
        bool modal = false;
        QTimer look;
        // The expectations on the box depend on these 10 ms timer ticks being handled while wait()
        // runs. The box is read only once, on the first tick where it is visible, because label is
        // then no longer empty.
        QObject::connect(&look, &QTimer::timeout, [&] {
            QProgressDialog *box = wait.box();
            if (!box || !box->isVisible() || !label.isEmpty())
                return;
            label = box->labelText();
            modal = box->windowModality() == Qt::ApplicationModal;
            if (c.cancel)
                box->findChild<QPushButton *>()->click();
        });
        look.start(10);
        QElapsedTimer waited;
        waited.start();
        wait.wait([&] { work.run(); }, [&] { work.cut(); });
        EXPECT_EQ(!label.isEmpty(), c.boxShown);
        EXPECT_EQ(work.wasCut(), c.cut);
        EXPECT_EQ(wait.box(), nullptr) << "the box goes with the wait";
        if (c.boxShown) {
            EXPECT_TRUE(label.contains(QLatin1String("bay-server:5432, brx"))) << label.toStdString();
            EXPECT_TRUE(modal);
        }
        if (c.cut) {
            // A cut wait must end far short of the 20000 ms the work would take alone; 2000 ms
            // leaves room for a slow machine.
            EXPECT_LT(waited.elapsed(), 2000);
        }
    }
}

TEST(ServerWait, AnErrorOfTheWorkComesOutOfTheWait)
{
    ServerWait wait([] { return QString(); });
    // The work's exception must come out of wait with its type kept.
    EXPECT_THROW(wait.wait([] { throw std::runtime_error("refused"); }, [] {}), std::runtime_error);
}

TEST(ServerWait, TheBoxSpeaksRussian)
{
    QTranslator russian;
    ASSERT_TRUE(russian.load(QCoreApplication::applicationDirPath() + QStringLiteral("/translations/brx_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    ServerWait wait([] { return QStringLiteral("bay-server:5432, brx"); });
    // A notice after 0 ms makes the box appear at once, so its texts can be read on the first
    // tick.
    wait.setNoticeAfterMs(0);
    HungWork work(20000);
    QString label, button;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QProgressDialog *box = wait.box();
        if (!box || !box->isVisible() || !label.isEmpty())
            return;
        label = box->labelText();
        QPushButton *cancel = box->findChild<QPushButton *>();
        button = cancel->text();
        cancel->click();
    });
    look.start(10);
    wait.wait([&] { work.run(); }, [&] { work.cut(); });
    // The translator is removed before the checks, so texts created later are not translated by
    // it.
    QCoreApplication::removeTranslator(&russian);
    EXPECT_EQ(button, QStringLiteral("Отмена"));
    EXPECT_EQ(label, QStringLiteral("Ожидание ответа сервера хранилища bay-server:5432, brx…"));
}
