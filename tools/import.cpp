// brx-import <old Base folder> [<store folder>] [--into-filled] [--codepage <number>]
//
// Brings a workshop's earlier Paradox tables (clients, visits, etalons and the
// settings row, with their blob files) into an existing store made by
// brx-makestore: all of them in one transaction, or nothing. The store folder
// is the program's own unless given: Base beside this program, else Base in
// the user's data folder (an installed program). A store that already holds
// clients, visits or etalons is refused unless --into-filled is given.
// --codepage reads the old texts in that code page whatever the table files
// say. A set-up command like brx-makestore: it installs no translations, so
// it and the refusals it passes on speak English.
//
// Exit code: 0 imported, 1 refused or failed (the store is as it was), 2 bad usage.

#include "app/Paths.h"
#include "import/Importer.h"
#include "import/ParadoxTable.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

namespace {

constexpr int kShownRecords = 20;

void printNote(QTextStream &out, const brx::import::ImportNote &n)
{
    out << "  " << n.file;
    if (!n.field.isEmpty())
        out << ", field " << n.field;
    out << ": " << n.reason;
    if (!n.records.isEmpty()) {
        QStringList shown;
        for (int i = 0; i < n.records.size() && i < kShownRecords; ++i)
            shown << QString::number(n.records[i]);
        out << " (" << n.records.size() << (n.records.size() == 1 ? " record: " : " records: ") << shown.join(", ");
        if (n.records.size() > kShownRecords)
            out << ", ...";
        out << ")";
    }
    out << "\n";
    // The old values that the change lost are all shown: they are what the
    // technician may want to type in again.
    for (int i = 0; i < n.values.size() && i < n.records.size(); ++i)
        out << "      record " << n.records[i] << ": \"" << n.values[i] << "\"\n";
}

void printSummary(QTextStream &out, const brx::import::ImportSummary &s, const QString &store)
{
    out << "Imported into " << store << ":\n";
    const auto table = [&](const char *what, const brx::import::TableCount &c) {
        out << "  " << what << c.added << " added of " << c.records << " records in " << c.file << "\n";
    };
    table("clients:  ", s.clients);
    table("visits:   ", s.visits);
    table("etalons:  ", s.etalons);
    out << "  settings: " << (s.settings.added ? "taken from " : "kept, nothing usable in ") << s.settings.file << "\n";
    if (s.mergedClients > 0)
        out << "  " << s.mergedClients << " old clients were already in the store: their visits were added there\n";
    if (s.numberShift > 0)
        out << "  The store already used client numbers up to " << s.numberShift
            << ": the old client numbers were moved up by that much.\n";
    out << "  New clients will be numbered from " << s.nextClientNumber << " on.\n";
    if (s.notes.isEmpty()) {
        out << "Every value was carried over as it was.\n";
        return;
    }
    out << "Changed or not carried over:\n";
    for (const brx::import::ImportNote &n : s.notes)
        printNote(out, n);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program's name, so that the user's data folder is the program's.
    QCoreApplication::setApplicationName(QStringLiteral("BrX-Terminal"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList folders;
    bool intoFilled = false;
    int codePage = 0;
    QStringList args = QCoreApplication::arguments().mid(1);
    bool usage = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--into-filled")) {
            intoFilled = true;
        } else if (a == QLatin1String("--codepage")) {
            bool ok = false;
            codePage = args.isEmpty() ? 0 : args.takeFirst().toInt(&ok);
            usage = usage || !ok || codePage <= 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            usage = true;
        } else {
            folders << a;
        }
    }
    if (usage || folders.isEmpty() || folders.size() > 2) {
        err << "Usage: brx-import <old Base folder> [<store folder>] [--into-filled] [--codepage <number>]\n"
               "Brings the old tables dt_klient.DB, dt_data.DB, dt_etalon.db and dt_brovo.DB into the store\n"
               "(default: the program's store), all or nothing. --into-filled allows a store that\n"
               "already holds data; --codepage reads the old texts in that code page (default: the\n"
               "tables' own, else 1251).\n";
        return 2;
    }
    const QString oldFolder = folders.at(0);
    const QString storeFolder =
        folders.size() > 1 ? folders.at(1)
                           : brx::computePaths(QCoreApplication::applicationFilePath(), brx::userDataFolder()).databaseFolder;

    brx::store::Database db(QStringLiteral("BrX_Import"));
    bool midLine = false;
    try {
        if (!brx::store::Database::exists(storeFolder)) {
            err << "There is no store in " << QDir::toNativeSeparators(storeFolder)
                << ". Make one first with: brx-makestore " << QDir::toNativeSeparators(storeFolder) << "\n";
            return 1;
        }
        db.open(storeFolder);
        brx::import::OldTables old = brx::import::openOldBase(oldFolder, codePage);
        out << "Old data: " << QDir::toNativeSeparators(QDir(oldFolder).absolutePath()) << "\n"
            << "Store:    " << db.shownName() << "\n";
        out.flush();

        brx::import::Importer importer(db);
        importer.setIntoFilled(intoFilled);
        importer.setProgress([&](const QString &file, int done, int total) {
            // Updated in place; the line is finished when the table is.
            midLine = done < total;
            out << "\r" << file << ": " << done << " of " << total << " records" << (midLine ? "" : "\n");
            out.flush();
        });
        const brx::import::ImportSummary summary = importer.run(old);
        printSummary(out, summary, db.shownName());
    } catch (const brx::store::StoreError &e) {
        if (midLine)
            out << "\n";
        out.flush();
        err << "Nothing was imported: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
