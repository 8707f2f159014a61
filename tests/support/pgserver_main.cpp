// Starts or stops the PostgreSQL server that the whole test run shares, so
// that each test program need not make a cluster of its own:
//   brx-test-pgserver start <state file>   prints nothing, writes the folder
//   brx-test-pgserver stop <state file>
#include "PgServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: brx-test-pgserver start|stop <state file>\n");
        return 2;
    }
    const QString state = args[2];
    if (args[1] == QLatin1String("start")) {
        brx::test::PgServer server;
        if (!server.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.error()));
            return 1;
        }
        QFile f(state);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(state));
            return 1;
        }
        f.write(server.folder().toUtf8());
        server.detach();
        return 0;
    }
    if (args[1] == QLatin1String("stop")) {
        QFile f(state);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QString folder = QString::fromUtf8(f.readAll()).trimmed();
        f.close();
        f.remove();
        auto server = brx::test::PgServer::attach(folder);
        const bool stopped = server->stop();
        if (folder.contains(QLatin1String("brx-pg-")))
            QDir(folder).removeRecursively();
        return stopped ? 0 : 1;
    }
    return 2;
}
