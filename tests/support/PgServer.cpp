/*
 * Runs a throwaway PostgreSQL cluster for the tests. start() makes a temporary folder, runs initdb
 * once and then pg_ctl start with a socket-only setup, and stop() aborts the server but keeps the
 * data. initdb and pg_ctl go through run(), which picks the newest installed server program, wraps
 * it in runuser under root, and puts the output and the tail of the server log into the error
 * text. freeze() and thaw() pause and resume the postmaster and its descendants with
 * SIGSTOP/SIGCONT; the list of paused processes is shared under a mutex with a thread that resumes
 * them after a deadline. exec() and the database helpers open a short-lived Qt SQL connection over
 * the socket, and shared() hands out one server per process: an attached live one if the state
 * file names it, else its own.
 */
#include "PgServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace brx::test {

namespace {

#ifdef Q_OS_UNIX
// An effective user id of 0 makes start() give the folder to the superuser account and makes run()
// start the server's programs under it, because the server will not run as root.
bool runningAsRoot() { return ::geteuid() == 0; }

// Stops or lets go on a process of the server.
void signalProcess(long long pid, bool stop) { ::kill(pid_t(pid), stop ? SIGSTOP : SIGCONT); }
#else
// The server is started only on Linux (below); nothing here runs as root.
bool runningAsRoot() { return false; }
void signalProcess(long long, bool) {}
#endif

// The newest installed server's programs.
QString serverBin(const QString &program)
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Folder names are compared as numbers, so "16" comes before "13" and "9", where a string sort
    // would put "9" first; a name that is not a number counts as 0 and sorts last.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : names) {
        const QString path = versions.filePath(v + QStringLiteral("/bin/") + program);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    // With no installed copy found, the bare name is returned, so QProcess looks it up on PATH.
    return program;
}

} // namespace

PgServer::PgServer() = default;

PgServer::~PgServer()
{
    // Processes are resumed first, since a frozen postmaster could not answer pg_ctl's stop. A
    // detached or attached server is left running for its owner; m_tmp, destroyed after this body,
    // removes the folder unless detach() turned that off.
    thaw();
    if (m_detached)
        return;
    if (m_running)
        stop();
}

std::unique_ptr<PgServer> PgServer::attach(const QString &folder)
{
    // No temporary folder is made, so this object never removes the folder; m_running lets stop()
    // act on it, as the stop command does.
    auto server = std::make_unique<PgServer>();
    server->m_folder = folder;
    server->m_running = true;
    server->m_detached = true; // the test command stops it
    return server;
}

void PgServer::detach()
{
    m_detached = true;
    // Otherwise the QTemporaryDir would delete the folder, with the running cluster's files, when
    // this object is destroyed.
    if (m_tmp)
        m_tmp->setAutoRemove(false);
}

QString PgServer::socketFolder() const { return m_folder; }

store::ServerConfig PgServer::configFor(const QString &database) const
{
    store::ServerConfig c;
    // A host that is a folder path makes the PostgreSQL client connect through the Unix socket in
    // that folder instead of TCP.
    c.host = socketFolder();
    c.port = port();
    c.database = database;
    c.user = superuser();
    return c;
}

// initdb writes PG_VERSION into the data folder, so a start() after stop() skips initdb and reuses
// the existing cluster.
bool PgServer::initialised() const { return QFileInfo::exists(QDir(m_folder).filePath(QStringLiteral("data/PG_VERSION"))); }

bool PgServer::run(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    // One channel, so the failure text below holds stdout and stderr interleaved in the order the
    // program wrote them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_folder);
    if (runningAsRoot()) {
        // The server refuses to run as root.
        p.setProgram(QStringLiteral("runuser"));
        // runuser -u postgres -- <program> <args>: the program runs as the account that owns the
        // folder.
        p.setArguments(QStringList{QStringLiteral("-u"), superuser(), QStringLiteral("--"), serverBin(program)} + args);
    } else {
        p.setProgram(serverBin(program));
        p.setArguments(args);
    }
    p.start();
    // A timeout, a crash and a non-zero exit code all count as failure.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + p.errorString() + QLatin1Char('\n') + QString::fromLocal8Bit(p.readAll());
        const QString log = QDir(m_folder).filePath(QStringLiteral("server.log"));
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            m_error += QStringLiteral("\nserver log:\n") + QString::fromLocal8Bit(f.readAll().right(4000));
        return false;
    }
    return true;
}

bool PgServer::start()
{
#ifndef Q_OS_UNIX
    // initdb and pg_ctl are the Linux server's; a test program built for
    // another system has no server of its own to start.
    m_error = QStringLiteral("the tests' own PostgreSQL server is started only on Linux");
    return false;
#endif
    if (m_folder.isEmpty()) {
        // The socket's path must stay short (about 100 bytes): a folder in
        // the system's temporary folder, not in the build tree.
        m_tmp = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("brx-pg-XXXXXX")));
        if (!m_tmp->isValid()) {
            m_error = QStringLiteral("no temporary folder");
            return false;
        }
        m_folder = m_tmp->path();
        if (runningAsRoot()) {
            QProcess chown;
            // "postgres:" gives the folder to that user and its login group, so the server running
            // as that user can create its data and socket there.
            chown.start(QStringLiteral("chown"), {superuser() + QStringLiteral(":"), m_folder});
            if (!chown.waitForFinished(10000) || chown.exitCode() != 0) {
                m_error = QStringLiteral("chown failed");
                return false;
            }
        }
    }
    const QString data = QDir(m_folder).filePath(QStringLiteral("data"));
    // Skipped when the cluster already exists. trust authentication lets the superuser log in over
    // the socket without a password; the C locale and UTF8 make sorting and encoding the same on
    // every machine.
    if (!initialised()
        && !run(QStringLiteral("initdb"),
                {QStringLiteral("-D"), data, QStringLiteral("-U"), superuser(), QStringLiteral("--auth=trust"),
                 QStringLiteral("--no-sync"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                 QStringLiteral("--locale=C")},
                120000))
        return false;
    // No TCP at all; the socket in our folder. The cluster is thrown away
    // after the tests, so nothing is forced to the disk; a commit still
    // survives the server being stopped at once, as a client relies on.
    const QString options = QStringLiteral("-c listen_addresses='' -k %1 -p %2 -c fsync=off "
                                           "-c full_page_writes=off -c max_connections=200")
                                .arg(m_folder)
                                .arg(port());
    // -w waits until the server accepts connections, at most 60 s (-t); the 90 s limit on the
    // process leaves pg_ctl room to report its own timeout first.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), QDir(m_folder).filePath(QStringLiteral("server.log")),
              QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
              QStringLiteral("start")},
             90000))
        return false;
    // Set only after a successful start; after a failure it stays false, so the destructor does
    // not try to stop anything.
    m_running = true;
    return true;
}

bool PgServer::stop()
{
    if (!m_running)
        return true;
    // Immediate mode aborts the server without a clean shutdown; the data folder stays, and the
    // next start() recovers from the write-ahead log.
    const bool ok = run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), QDir(m_folder).filePath(QStringLiteral("data")), QStringLiteral("-m"),
                         QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                        60000);
    // A failed stop leaves m_running true, so the destructor tries again.
    m_running = !ok;
    return ok;
}

namespace {

// The processes a process started, and theirs in turn.
std::vector<long long> descendantsOf(long long pid)
{
    std::vector<long long> found;
    // Linux lists a thread's direct children here, and the main thread's task id equals the pid.
    // If the file cannot be opened (another system, or the process is gone), the list is empty.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return found;
    // simplified() folds the trailing space and newline. For example "101 102 " yields 101, then
    // all of 101's descendants, then 102.
    for (const QByteArray &child : children.readAll().simplified().split(' '))
        if (!child.isEmpty()) {
            found.push_back(child.toLongLong());
            const std::vector<long long> deeper = descendantsOf(found.back());
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    return found;
}

} // namespace

bool PgServer::freeze(std::chrono::milliseconds atMost)
{
    // This ends any earlier freeze and joins its thread; assigning m_thawer while it still held a
    // joinable thread would call std::terminate.
    thaw();
    QFile pidFile(QDir(m_folder).filePath(QStringLiteral("data/postmaster.pid")));
    // The first line of postmaster.pid is the server's pid; an unreadable or empty file gives 0.
    const long long postmaster = pidFile.open(QIODevice::ReadOnly) ? pidFile.readLine().trimmed().toLongLong() : 0;
    if (postmaster <= 0) {
        m_error = QStringLiteral("no server process to stop");
        return false;
    }
    // The server first, so that it starts no new process meanwhile.
    const std::lock_guard lock(m_frozenMutex);
    signalProcess(postmaster, true);
    m_frozen = {postmaster};
    for (long long pid : descendantsOf(postmaster)) {
        signalProcess(pid, true);
        m_frozen.push_back(pid);
    }
    // The thread waits until atMost passes or until thaw() empties m_frozen and notifies; either
    // way it resumes whatever is still listed.
    m_thawer = std::thread([this, atMost] {
        std::unique_lock wait(m_frozenMutex);
        m_thawNow.wait_for(wait, atMost, [this] { return m_frozen.empty(); });
        for (long long pid : m_frozen)
            signalProcess(pid, false);
        m_frozen.clear();
    });
    return true;
}

void PgServer::thaw()
{
    {
        // The list is emptied under the lock before notifying, so the waiting thread's predicate
        // holds and it exits at once instead of waiting out atMost.
        const std::lock_guard lock(m_frozenMutex);
        for (long long pid : m_frozen)
            signalProcess(pid, false);
        m_frozen.clear();
    }
    m_thawNow.notify_all();
    // Without an earlier freeze() there is no thread, and only the empty loop above has run.
    if (m_thawer.joinable())
        m_thawer.join();
}

bool PgServer::exec(const QString &database, const QString &sql)
{
    // Each call gets a fresh connection name, so calls never share or collide in Qt's registry of
    // named connections.
    const QString name = QStringLiteral("brx_pgserver_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(socketFolder());
        db.setPort(port());
        db.setUserName(superuser());
        db.setDatabaseName(database);
        if (!db.open()) {
            m_error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                m_error = sql + QStringLiteral(": ") + q.lastError().text();
        }
    }
    // This runs after the block has destroyed db and q; removing a connection that is still
    // referenced makes Qt warn that it is in use.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool PgServer::createDatabase(const QString &name)
{
    // The name is quoted as an identifier, so its letter case is kept as given.
    return exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
}

bool PgServer::dropDatabase(const QString &name)
{
    // IF EXISTS makes dropping an absent database succeed; FORCE ends other sessions on it instead
    // of failing because of them.
    return exec(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
}

namespace {
// Owns the process-wide server handed out by shared().
std::unique_ptr<PgServer> g_shared;
} // namespace

PgServer *PgServer::shared(QString *sharedError)
{
    static QString failure;
    static bool tried = false;
    // Only the first call tries; later calls return the same server or null, together with the
    // same failure text.
    if (!tried) {
        tried = true;
        // The environment variable overrides the state file path built into the program.
        const QString state = qEnvironmentVariable("BRX_TEST_PG_STATE", QStringLiteral(BRX_TEST_PG_STATE));
        QFile f(state);
        if (f.open(QIODevice::ReadOnly)) {
            // attached is detached, so discarding it when the probe fails stops and deletes
            // nothing.
            auto attached = attach(QString::fromUtf8(f.readAll()).trimmed());
            // A file left by an earlier run whose server is gone does not count.
            if (attached->exec(QStringLiteral("postgres"), QStringLiteral("SELECT 1")))
                g_shared = std::move(attached);
        }
        if (!g_shared) {
            g_shared = std::make_unique<PgServer>();
            if (g_shared->start()) {
                // Stopped while the application object still exists.
                qAddPostRoutine([] { g_shared.reset(); });
            } else {
                failure = g_shared->error();
                // From now on the result is null, and failure keeps the reason for every later
                // call.
                g_shared.reset();
            }
        }
    }
    if (sharedError)
        *sharedError = failure;
    return g_shared.get();
}

} // namespace brx::test
