// Opens the store in the folder given first on the command line and makes
// backups of it into the folder given second, one after the other, a few
// pages a step, saying "done" after each, until the test kills it.
// With "restore" first: puts the backups given after the store's folder in
// its place, one after the other and again, until the test kills it.

#include "store/Backup.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    using namespace brx::store;
    if (args.size() >= 4 && args.at(1) == QLatin1String("restore")) {
        try {
            std::printf("open\n");
            std::fflush(stdout);
            for (int n = 0;; ++n) {
                runToEnd(*makeRestore(args.at(2), args.at(3 + n % (args.size() - 3))));
                std::printf("done %d\n", n);
                std::fflush(stdout);
            }
        } catch (const StoreError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: store_backup_child <database-folder> <backup-folder> <round>\n");
        return 2;
    }
    try {
        Database db;
        db.open(args.at(1));
        std::printf("open\n");
        std::fflush(stdout);
        for (int n = 0;; ++n) {
            const QString target = QDir(args.at(2)).filePath(QStringLiteral("r%1-%2.brx-backup").arg(args.at(3)).arg(n));
            runToEnd(*makeBackup(db, target, Pace{4, 0}));
            std::printf("done %d\n", n);
            std::fflush(stdout);
        }
    } catch (const StoreError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
