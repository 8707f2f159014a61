// Opens the store in the folder given first on the command line, posts a
// client whose registration number is the second argument, says "posted" and
// then blocks on standard input until the test kills it.

#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: store_crash_child <database-folder> <NrAvto>\n");
        return 2;
    }
    using namespace brx::store;
    try {
        Database db;
        db.open(args.at(1));
        Table kl(db, clientTable());
        kl.open();
        kl.insert();
        kl.setString(clients::NrAvto, args.at(2));
        kl.setDateTime(clients::Date, nowToSecond());
        kl.post();
        std::printf("posted %d\n", kl.asInteger(clients::Nr));
        std::fflush(stdout);
        // Wait with the store open, as the program would, until killed.
        std::getchar();
    } catch (const StoreError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
