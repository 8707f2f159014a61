#pragma once

#include "store/Dialect.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brx::test {

// A PostgreSQL server of the tests' own: a data folder made by initdb in a
// temporary folder, run by pg_ctl, reachable only through a Unix socket in
// that folder (no TCP port). Under root the server runs as the system user
// "postgres", which owns the folder; the superuser of the cluster is always
// called "postgres" and logs in without a password over the socket.
class PgServer {
public:
    PgServer();
    ~PgServer(); // stops the server and removes its folder

    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Makes the cluster and starts it. False with `error()` set when it cannot.
    bool start();
    // Stops it at once, as a crash or a pulled cable would look to a client
    // (open connections are cut); the data stay. start() runs it again.
    bool stop();
    bool isRunning() const { return m_running; }
    // Stops the server's processes where they are, as a hung server looks to
    // a client: its connections stay open and nothing answers. They go on
    // after `atMost` by themselves, or at thaw(). False with `error()` set
    // when the processes cannot be found.
    bool freeze(std::chrono::milliseconds atMost);
    void thaw();

    QString socketFolder() const;
    // What a database folder's settings file says to reach `database` here.
    store::ServerConfig configFor(const QString &database) const;
    int port() const { return 5432; } // only names the socket file
    static QString superuser() { return QStringLiteral("postgres"); }
    QString error() const { return m_error; }

    // A new, empty database; false with `error()` set when it cannot be made.
    bool createDatabase(const QString &name);
    bool dropDatabase(const QString &name);
    // Runs one statement as the superuser on a database.
    bool exec(const QString &database, const QString &sql);

    // The server the whole test run shares: the one the test command started
    // before the tests (its folder in the file `BRX_TEST_PG_STATE`), else one
    // of this process, started at the first call and stopped when it ends.
    // Null, with `sharedError` set, when none can be had.
    static PgServer *shared(QString *sharedError = nullptr);

    // The folder of a server that is already running (for shared()).
    static std::unique_ptr<PgServer> attach(const QString &folder);
    // Keeps the folder and the server when this object goes (for the test
    // command's start step).
    void detach();
    QString folder() const { return m_folder; }

private:
    bool run(const QString &program, const QStringList &args, int timeoutMs);
    bool initialised() const;

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::mutex m_frozenMutex;
    std::condition_variable m_thawNow;
    std::vector<long long> m_frozen; // the stopped processes
    std::thread m_thawer;
    QString m_folder;
    bool m_running = false;
    bool m_detached = false;
    QString m_error;
};

} // namespace brx::test
