// brx-import as the technician runs it: usage, a missing store, the progress
// and summary on the terminal, a refused second import and its exit codes.

#include "OldBase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brx::import::test {
namespace {

struct ToolRun {
    int code = -1;
    QString out, err;
};

// Runs the program named by BRX_IMPORT and waits up to 120000 ms; if it never started or has not
// ended by then, the result keeps code -1 and empty output, so every exit-code check fails.
ToolRun run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(BRX_IMPORT), args);
    ToolRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class ImportToolTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder with the old tables written into Old; Base is only a
    // path, with no store there until makeStore is called.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        old = tmp.filePath(QStringLiteral("Old"));
        base = tmp.filePath(QStringLiteral("Base"));
        OldBase::write(old);
    }
    // Runs the program named by BRX_MAKESTORE on Base and waits for it to end; tests that need a
    // store call this before importing.
    void makeStore() { ASSERT_EQ(QProcess::execute(QStringLiteral(BRX_MAKESTORE), {base}), 0); }

    QTemporaryDir tmp;
    QString old, base;
};

TEST_F(ImportToolTest, BadUsageEndsWithCode2)
{
    // No arguments, a flag without the two folders, three positionals, an unknown option and
    // --codepage given x: each must end with code 2 and the usage text on stderr.
    for (const QStringList &args : {QStringList{}, QStringList{"--into-filled"}, QStringList{"a", "b", "c"},
                                    QStringList{"a", "--bogus"}, QStringList{"a", "--codepage", "x"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: brx-import")));
    }
}

TEST_F(ImportToolTest, WithoutAStoreItSaysHowToMakeOne)
{
    const ToolRun r = run({old, base});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("brx-makestore"))) << r.err.toStdString();
}

TEST_F(ImportToolTest, ImportsOnceAndRefusesTheSecondTimeUnlessTold)
{
    makeStore();
    const ToolRun first = run({old, base});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // The leading carriage return shows the progress line is rewritten in place, ending with a
    // newline once all four visits of OldBase are read.
    EXPECT_TRUE(first.out.contains(QStringLiteral("\rdt_data.DB: 4 of 4 records\n"))) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("clients:  3 added of 3 records in dt_klient.DB")));
    // 41 is OldBase::kLastAutoInc (40) plus one, not one past the highest client number in use
    // (12).
    EXPECT_TRUE(first.out.contains(QStringLiteral("New clients will be numbered from 41 on.")));
    // Record 3 is the visit of old client 5, who is not among clients 3, 12 and 7.
    EXPECT_TRUE(first.out.contains(QStringLiteral("dt_data.DB, field Nr: a visit of a client no longer in the client "
                                                  "table: kept, shown under no client as before (1 record: 3)")))
        << first.out.toStdString();

    const ToolRun second = run({old, base});
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("--into-filled"))) << second.err.toStdString();

    const ToolRun third = run({old, base, QStringLiteral("--into-filled")});
    EXPECT_EQ(third.code, 0) << third.err.toStdString();
    EXPECT_TRUE(third.out.contains(QStringLiteral("3 old clients were already in the store")));
}

TEST_F(ImportToolTest, ADamagedTableEndsWithCode1AndNamesIt)
{
    makeStore();
    QFile visits(QDir(old).filePath(QStringLiteral("dt_data.DB")));
    ASSERT_TRUE(visits.open(QIODevice::ReadWrite));
    // Keeps the 2 KiB header and only 16 bytes of the first block, its 6-byte block start and 10
    // bytes more.
    ASSERT_TRUE(visits.resize(2048 + 6 + 10));
    visits.close();
    const ToolRun r = run({old, base});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nothing was imported")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("dt_data.DB"))) << r.err.toStdString();
}

// A client table whose only block leads to itself: the import ends at once
// instead of reading round the loop for ever.
TEST_F(ImportToolTest, ATableWhoseBlocksLoopEndsWithCode1AtOnce)
{
    makeStore();
    QFile clients(QDir(old).filePath(QStringLiteral("dt_klient.DB")));
    ASSERT_TRUE(clients.open(QIODevice::ReadWrite));
    ASSERT_TRUE(clients.seek(2048));
    // Writes 1 as the next-block number at the start of block 1, the only block, so the chain
    // leads back to itself.
    ASSERT_EQ(clients.write(QByteArray("\x01\x00", 2)), 2);
    clients.close();
    const ToolRun r = run({old, base});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("dt_klient.DB"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("loop"))) << r.err.toStdString();
}

} // namespace
} // namespace brx::import::test
