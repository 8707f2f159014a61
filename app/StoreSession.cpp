/*
 * Owns one database connection and its eight tables, two of them over the visit table. open opens
 * the database and then the tables, while close closes the active tables and then the database.
 * postPending posts whatever the client, visit and etalon tables still hold in edit. The current
 * client and etalon record numbers are kept either in an ini file beside a shared store or in the
 * settings row.
 */
#include "app/StoreSession.h"

#include "store/Fields.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <exception>

namespace brx {

using namespace store;

namespace {

// A saved place in the positions file, under the name of the settings field
// that keeps it on a store of one PC.
QString positionKey(const QString &field) { return QStringLiteral("positions/") + field; }

} // namespace

StoreSession::StoreSession(const QString &sessionName)
    : serverWait([this] { return db.shownName(); }), db(sessionName), TableCar(db, carTable()), TableInj(db, injTable()), TableComment(db, commentTable()),
      TableEt(db, etalonTable()), TableKl(db, clientTable()), TableData(db, visitTable()),
      TableWork(db, visitTable()), TableBrovo(db, settingsTable())
{
    // The waiter's lambda captures this and reads db only when called, after construction.
    db.setWaiter(&serverWait);
    TableCar.setObjectName(QStringLiteral("TableCar"));
    TableInj.setObjectName(QStringLiteral("TableInj"));
    TableComment.setObjectName(QStringLiteral("TableComment"));
    TableEt.setObjectName(QStringLiteral("TableEt"));
    TableKl.setObjectName(QStringLiteral("TableKl"));
    TableData.setObjectName(QStringLiteral("TableData"));
    TableWork.setObjectName(QStringLiteral("TableWork"));
    TableBrovo.setObjectName(QStringLiteral("TableBrovo"));
}

StoreSession::~StoreSession() { close(); }

// Only active tables are closed, so close can run again from the destructor after an explicit
// call.
void StoreSession::close()
{
    for (Table *t : {&TableCar, &TableInj, &TableComment, &TableEt, &TableKl, &TableData, &TableWork, &TableBrovo})
        if (t->isActive())
            t->close();
    db.close();
}

// TableWork is not opened here, unlike the other seven tables.
void StoreSession::open(const QString &databaseFolder)
{
    db.open(databaseFolder);
    for (Table *t : {&TableCar, &TableInj, &TableComment, &TableEt, &TableKl, &TableData, &TableBrovo})
        t->open();
}

// Every table not in Browse is tried: one refused with StoreError has its edits cancelled and the
// loop goes on, and the first refusal is rethrown once all three were tried. Any other exception
// leaves at once.
void StoreSession::postPending()
{
    std::exception_ptr refused;
    for (Table *t : {&TableKl, &TableData, &TableEt}) {
        if (!t->isActive() || t->state() == TableState::Browse)
            continue;
        try {
            t->post();
        } catch (const StoreError &) {
            if (!refused)
                refused = std::current_exception();
            t->cancel();
        }
    }
    if (refused)
        std::rethrow_exception(refused);
}

QString StoreSession::positionsFile() const
{
    // The positions file lives in the database folder itself.
    return QDir(db.folder()).filePath(QStringLiteral("brx-positions.ini"));
}

void StoreSession::restorePositions()
{
    // On a shared store a missing key reads as 0; otherwise both numbers come from the settings
    // row.
    if (db.isShared()) {
        const QSettings ini(positionsFile(), QSettings::IniFormat);
        TableKl.setRecNo(ini.value(positionKey(settings::PosKl), 0).toInt());
        TableEt.setRecNo(ini.value(positionKey(settings::PosEt), 0).toInt());
        return;
    }
    TableKl.setRecNo(TableBrovo.asInteger(settings::PosKl));
    TableEt.setRecNo(TableBrovo.asInteger(settings::PosEt));
}

void StoreSession::savePositions()
{
    // A place counts in the whole list: a find still in force goes first
    // (it keeps the current record).
    for (Table *t : {&TableKl, &TableEt})
        if (t->isActive() && !t->findText().isEmpty())
            t->setFind(QString(), {});
    // A sync that leaves an error status is reported as a StoreError naming the file.
    if (db.isShared()) {
        // Each workplace of a shared store comes back to its own client and
        // etalon; the settings row stays what the workplaces share.
        QSettings ini(positionsFile(), QSettings::IniFormat);
        ini.setValue(positionKey(settings::PosKl), TableKl.recNo());
        ini.setValue(positionKey(settings::PosEt), TableEt.recNo());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw StoreError(QCoreApplication::translate("StoreSession", "The places of the current client and etalon "
                                                                         "cannot be saved in \"%1\".")
                                 .arg(QDir::toNativeSeparators(positionsFile())));
        return;
    }
    // The settings row is put into edit, given both numbers and posted; a refused post propagates.
    TableBrovo.edit();
    TableBrovo.setInteger(settings::PosKl, TableKl.recNo());
    TableBrovo.setInteger(settings::PosEt, TableEt.recNo());
    TableBrovo.post();
}

// Closes five of the tables at shutdown: comments, both visit tables and the database itself are
// left as they are.
void StoreSession::closeAtShutdown()
{
    for (Table *t : {&TableCar, &TableInj, &TableEt, &TableKl, &TableBrovo})
        if (t->isActive())
            t->close();
}

} // namespace brx
