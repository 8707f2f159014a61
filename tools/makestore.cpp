// brx-makestore <database-folder>
//
// Makes a new, empty workshop store in the given folder (normally Base/ beside
// the program). When the folder holds a brx-server.ini naming a PostgreSQL
// server, the store's tables are made in that server's database instead. An
// existing store is left untouched. A set-up command: it
// installs no translations, so it and the store's refusals speak English.

#include "store/Database.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "Usage: brx-makestore <database-folder>\n";
        return 2;
    }
    const QString folder = args.at(1);
    const QString path = brx::store::Database::shownName(folder);

    if (brx::store::Database::exists(folder)) {
        out << "Store already exists: " << path << "\n";
        return 0;
    }
    try {
        brx::store::Database::create(folder);
    } catch (const brx::store::StoreError &e) {
        err << e.text() << "\n";
        return 1;
    }
    out << "Store created: " << path << "\n";
    return 0;
}
