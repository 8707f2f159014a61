#include "app/StoreSession.h"

#include "store/StoreError.h"

#include <exception>

namespace brx {

using namespace store;

StoreSession::StoreSession()
    : TableCar(db, carTable()), TableInj(db, injTable()), TableComment(db, commentTable()),
      TableEt(db, etalonTable()), TableKl(db, clientTable()), TableData(db, visitTable()),
      TableWork(db, visitTable()), TableBrovo(db, settingsTable())
{
    TableCar.setObjectName(QStringLiteral("TableCar"));
    TableInj.setObjectName(QStringLiteral("TableInj"));
    TableComment.setObjectName(QStringLiteral("TableComment"));
    TableEt.setObjectName(QStringLiteral("TableEt"));
    TableKl.setObjectName(QStringLiteral("TableKl"));
    TableData.setObjectName(QStringLiteral("TableData"));
    TableWork.setObjectName(QStringLiteral("TableWork"));
    TableBrovo.setObjectName(QStringLiteral("TableBrovo"));
}

StoreSession::~StoreSession()
{
    for (Table *t : {&TableCar, &TableInj, &TableComment, &TableEt, &TableKl, &TableData, &TableWork, &TableBrovo})
        if (t->isActive())
            t->close();
    db.close();
}

void StoreSession::open(const QString &databaseFolder)
{
    db.open(databaseFolder);
    for (Table *t : {&TableCar, &TableInj, &TableComment, &TableEt, &TableKl, &TableData, &TableBrovo})
        t->open();
}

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

void StoreSession::restorePositions()
{
    TableKl.setRecNo(TableBrovo.asInteger(QStringLiteral("PosKl")));
    TableEt.setRecNo(TableBrovo.asInteger(QStringLiteral("PosEt")));
}

void StoreSession::savePositions()
{
    TableBrovo.edit();
    TableBrovo.setInteger(QStringLiteral("PosKl"), TableKl.recNo());
    TableBrovo.setInteger(QStringLiteral("PosEt"), TableEt.recNo());
    TableBrovo.post();
}

void StoreSession::closeAtShutdown()
{
    for (Table *t : {&TableCar, &TableInj, &TableEt, &TableKl, &TableBrovo})
        if (t->isActive())
            t->close();
}

} // namespace brx
