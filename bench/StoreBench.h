#pragma once

// What the store benchmarks share: the two engines every store benchmark runs
// on, and the PostgreSQL server of the run. The server is one of the
// benchmark program's own (a temporary cluster reached through a Unix
// socket), started when the first PostgreSQL store is made and stopped by
// stopServer() before the application object goes.

#include "PgServer.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace brx::bench {

using store::Engine;

inline const char *engineName(Engine engine) { return engine == Engine::Postgres ? "PostgreSQL" : "SQLite"; }

// The fields as the column list of a statement that fills a store quickly.
inline QString columnList(const QStringList &fields)
{
    QStringList columns;
    for (const QString &f : fields)
        columns << store::quoted(f);
    return columns.join(QStringLiteral(", "));
}

namespace detail {
inline std::unique_ptr<test::PgServer> &server()
{
    static std::unique_ptr<test::PgServer> s;
    return s;
}
} // namespace detail

// The run's server, started at the first call. Throws StoreError when it
// cannot be started.
inline test::PgServer &runServer()
{
    auto &s = detail::server();
    if (!s) {
        auto started = std::make_unique<test::PgServer>();
        if (!started->start())
            throw store::StoreError(QStringLiteral("no PostgreSQL server for the benchmarks: ") + started->error());
        s = std::move(started);
    }
    return *s;
}

inline void stopServer() { detail::server().reset(); }

// A new, empty store of the engine in the database folder: the SQLite file,
// or a new database `serverDatabase` on the run's server, named in the
// folder's settings file as a workshop's would name its server. Throws
// StoreError when it cannot be made.
inline void createStore(Engine engine, const QString &folder, const QString &serverDatabase)
{
    if (engine == Engine::Postgres) {
        test::PgServer &server = runServer();
        if (!server.createDatabase(serverDatabase))
            throw store::StoreError(server.error());
        if (!store::writeServerConfig(folder, server.configFor(serverDatabase)))
            throw store::StoreError(QStringLiteral("cannot write the server settings in ") + folder);
    }
    store::Database::create(folder);
}

inline void check(bool ok, const QSqlQuery &q)
{
    if (!ok)
        throw store::StoreError(q.lastError().text());
}

// The generator's rows go in through the store's own session, in one
// transaction: `fill` writes them on `db.sql()`.
template <class Fill>
void fillStore(const QString &folder, Fill &&fill)
{
    store::Database db(QStringLiteral("bench_generate"));
    db.open(folder);
    QSqlDatabase &sql = db.sql();
    if (!sql.transaction())
        throw store::StoreError(sql.lastError().text());
    fill(sql);
    if (!sql.commit())
        throw store::StoreError(sql.lastError().text());
    // Client numbers were written as they are, so the store's counter for
    // new clients goes on after the highest.
    QSqlQuery q(sql);
    for (const QString &statement : db.dialect().continueNumberingAfter(store::clientTable(), 0))
        check(q.exec(statement), q);
    // A server's own maintenance gathers the planner's statistics soon after
    // a bulk load; the benchmark must not measure the time before.
    if (db.dialect().engine() == Engine::Postgres)
        check(q.exec(QStringLiteral("ANALYZE")), q);
}

// One T per engine (a store, a page over it), made at the first benchmark
// that needs it. When making it failed, every benchmark of that engine is
// skipped with the reason.
template <class T>
class PerEngine {
public:
    template <class Make>
    T *get(Engine engine, benchmark::State &state, Make &&make)
    {
        const int e = engine == Engine::Postgres ? 1 : 0;
        if (!m_made[e] && m_failed[e].empty()) {
            QElapsedTimer timer;
            timer.start();
            try {
                m_made[e] = make();
                std::fprintf(stderr, "%s store made in %lld ms\n", engineName(engine), timer.elapsed());
            } catch (const store::StoreError &err) {
                m_failed[e] = std::string("cannot make the benchmark store: ") + err.what();
                std::fprintf(stderr, "%s: %s\n", engineName(engine), m_failed[e].c_str());
            }
        }
        if (!m_made[e])
            state.SkipWithError(m_failed[e].c_str());
        return m_made[e].get();
    }

    void reset()
    {
        for (auto &made : m_made)
            made.reset();
    }

private:
    std::unique_ptr<T> m_made[2];
    std::string m_failed[2];
};

// The main of a store benchmark program without windows: runs the
// benchmarks asked for, then `release` lets go of what they made, and the
// server goes while the application object, which its stopping needs, still
// exists.
template <class Release>
int runStoreBenchmarks(int argc, char **argv, Release &&release)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    stopServer();
    return 0;
}

} // namespace brx::bench
