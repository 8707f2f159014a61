#pragma once

#include "store/Database.h"
#include "store/Table.h"
#include "widgets/ServerWait.h"

#include <QObject>

namespace brx {

// The store as the main window holds it: the session and its table components,
// opened and closed in the program's order, with the saved positions.
class StoreSession {
public:
    // The session's connection name must be unique in the process.
    explicit StoreSession(const QString &sessionName = QStringLiteral("BrX_Session"));
    ~StoreSession();

    // Opens the session on the database folder and the tables in this order:
    // TableCar, TableInj, TableComment, TableEt, TableKl, TableData, TableBrovo.
    // TableWork stays closed. Throws StoreError, whose text names the store
    // file and says what to do, on failure.
    void open(const QString &databaseFolder);

    // Posts what the user left typed in the client, visit and etalon tables, so
    // that closing the program does not drop it. A refused record is dropped and
    // the engine's error is rethrown after the others were posted.
    void postPending();

    // Moves TableKl to PosKl and TableEt to PosEt of the settings row; a number
    // a table does not have leaves it where it is. On a store shared by
    // several workplaces the numbers are this workplace's own, kept in
    // brx-positions.ini of the database folder.
    void restorePositions();
    // Puts the current record numbers of TableKl and TableEt into the settings
    // row and posts it (on a shared store: into this workplace's file).
    void savePositions();
    QString positionsFile() const;
    // Closes TableCar, TableInj, TableEt, TableKl, TableBrovo in this order;
    // the others close when the session is destroyed.
    void closeAtShutdown();
    // Closes every table and the session, so that the store can be replaced
    // (a restore); open() takes it up again. Unposted changes are dropped.
    void close();

    // How the session waits for a server (before the session: it outlives it).
    ServerWait serverWait;
    store::Database db;
    store::Table TableCar;
    store::Table TableInj;
    store::Table TableComment;
    store::Table TableEt;
    store::Table TableKl;
    store::Table TableData;
    store::Table TableWork;
    store::Table TableBrovo;
};

} // namespace brx
