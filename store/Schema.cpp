/*
 * Defines the tables a store holds, each built once on first use and shared by reference for the
 * rest of the run. A `TableDef` lists its fields in stored order with their types and text widths,
 * plus an optional record order, unique keys and indexes. Lookups by field name ignore case.
 * `asStored` adapts the text widths to what a given store declares. `largestValue` gives the upper
 * bound on a field's value. `keyColumn` picks the column that identifies a record. The table lists
 * put the original seven tables first and the later ones after them.
 */
#include "store/Schema.h"

#include "store/Fields.h"
#include "store/Sql.h"

namespace brx::store {

namespace {

// A `legacySize` of 0 means the field had the same width before columns declared their width.
FieldDef str(const QString &name, int size, int legacySize = 0) { return {name, FieldType::String, size, legacySize}; }
FieldDef of(const QString &name, FieldType type) { return {name, type, 0, 0}; }

// The channels whose values a visit and the settings row keep, 1..6 as on screen.
constexpr int kChannels = 6;

TableDef makeClients()
{
    TableDef t;
    t.name = QStringLiteral("dt_klient");
    t.fields = {
        str(clients::NrAvto, 12),
        of(clients::Nr, FieldType::AutoInc),
        str(clients::Car, 25),
        str(clients::Injector, 25),
        // As long as a mail address may be; the first stores kept 30.
        str(clients::Email, 254, 30),
        str(clients::Comment, 80),
        of(clients::Date, FieldType::Date),
    };
    // Records are ordered by the car number, which the unique key also keeps free of duplicates.
    t.orderBy = clients::NrAvto;
    t.uniqueKeys = {clients::NrAvto};
    return t;
}

TableDef makeVisits()
{
    TableDef t;
    t.name = QStringLiteral("dt_data");
    t.fields = {
        of(visits::Nr, FieldType::Integer),
        of(visits::Date, FieldType::DateTime),
        str(visits::Odometr, 20),
        of(visits::Comment, FieldType::Memo),
    };
    // Channels 1 to 6 give six flow fields before and six after, all stored as integers.
    for (int ch = 1; ch <= kChannels; ++ch)
        t.fields.push_back(of(visits::flowBefore(ch), FieldType::Integer));
    for (int ch = 1; ch <= kChannels; ++ch)
        t.fields.push_back(of(visits::flowAfter(ch), FieldType::Integer));
    t.fields.push_back(of(visits::Prm1, FieldType::Float));
    t.fields.push_back(of(visits::Prm2, FieldType::Float));
    // Each curve adds its x blob, then its y blob, keeping the pairs next to each other in stored
    // order.
    for (const CurveFields &c : visits::curveSet()) {
        t.fields.push_back(of(c.x, FieldType::Blob));
        t.fields.push_back(of(c.y, FieldType::Blob));
    }
    // A client's visits are picked by Nr every time the current client changes.
    t.indexes = {visits::Nr};
    return t;
}

TableDef makeEtalons()
{
    TableDef t;
    t.name = QStringLiteral("dt_etalon");
    t.fields = {
        str(etalons::Injector, 40),
        str(etalons::Car, 40),
        str(etalons::Engine, 40),
        of(etalons::Date, FieldType::DateTime),
        of(etalons::Comment, FieldType::Memo),
        of(etalons::InjType, FieldType::Integer),
        of(etalons::curve.x, FieldType::Blob),
        of(etalons::curve.y, FieldType::Blob),
        // Last: a field after a photo of some megabytes is reached only by
        // walking through all of it, and the curve is read at every step.
        of(etalons::Photo, FieldType::Blob),
    };
    return t;
}

// The settings table has no AutoInc field, so its records are identified by the hidden key column.
TableDef makeSettings()
{
    TableDef t;
    t.name = QStringLiteral("dt_brovo");
    for (int ch = 1; ch <= kChannels; ++ch)
        t.fields.push_back(of(settings::color(ch), FieldType::Integer));
    t.fields.push_back(of(settings::ColorEt, FieldType::Integer));
    t.fields.push_back(of(settings::PosKl, FieldType::Integer));
    t.fields.push_back(of(settings::PosEt, FieldType::Integer));
    t.fields.push_back(of(settings::Privat, FieldType::Memo));
    t.fields.push_back(str(settings::Email, 60));
    return t;
}

TableDef makeWorkshop()
{
    TableDef t;
    t.name = QStringLiteral("dt_workshop");
    t.fields = {str(workshop::Name, 40), str(workshop::Value, 200)};
    t.orderBy = workshop::Name;
    t.uniqueKeys = {workshop::Name};
    return t;
}

// The three look-up tables are opened at start-up but no field of them is used.
TableDef makeNameList(const char *name)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = {str(nameLists::Name, 40)};
    return t;
}

} // namespace

// The pointer refers into `fields` and stays valid only as long as this TableDef and its field
// list are unchanged.
const FieldDef *TableDef::field(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

// The first field whose name matches without regard to case wins.
int TableDef::indexOf(const QString &name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Example for the client table's Email field (size 254, legacy 30): a declared width of 100 gives
// 100; no declared width gives 30. Car (size 25, no legacy width) gives 25 when undeclared.
// `legacySize` is cleared afterwards, so the result already describes one store's widths. The
// lookup uses the lower-cased field name.
TableDef asStored(const TableDef &def, const QHash<QString, int> &declaredWidths)
{
    TableDef stored = def;
    for (FieldDef &f : stored.fields) {
        if (f.type != FieldType::String)
            continue;
        const int declared = declaredWidths.value(f.name.toLower(), 0);
        f.size = declared > 0 ? declared : (f.legacySize > 0 ? f.legacySize : f.size);
        f.legacySize = 0;
    }
    return stored;
}

// Only a blob named like the etalon photo gets the photo limit; every other blob gets the curve
// limit.
qint64 largestValue(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::String:
        return field.size;
    case FieldType::Memo:
        return kLargestMemo;
    case FieldType::Blob:
        return field.name.compare(etalons::Photo, Qt::CaseInsensitive) == 0 ? kLargestPhoto : kLargestCurveBlob;
    default:
        return 0;
    }
}

// The first AutoInc field wins. Only the client table has one (Nr); every other table falls back
// to the hidden key column.
QString keyColumn(const TableDef &def)
{
    for (const FieldDef &f : def.fields)
        if (f.type == FieldType::AutoInc)
            return f.name;
    return QString::fromLatin1(kHiddenKeyColumn);
}

const TableDef &clientTable()
{
    // A function-local static is built once on the first call, and C++ makes that first
    // initialisation thread-safe.
    static const TableDef t = makeClients();
    return t;
}

const TableDef &visitTable()
{
    static const TableDef t = makeVisits();
    return t;
}

const TableDef &etalonTable()
{
    static const TableDef t = makeEtalons();
    return t;
}

const TableDef &settingsTable()
{
    static const TableDef t = makeSettings();
    return t;
}

const TableDef &carTable()
{
    static const TableDef t = makeNameList("dt_car");
    return t;
}

const TableDef &injTable()
{
    static const TableDef t = makeNameList("dt_inj");
    return t;
}

const TableDef &commentTable()
{
    static const TableDef t = makeNameList("dt_comment");
    return t;
}

// The order here is the order in which the tables are walked, for example by a backup.
const std::vector<const TableDef *> &allTables()
{
    static const std::vector<const TableDef *> all = {&clientTable(), &visitTable(),  &etalonTable(),
                                                      &settingsTable(), &carTable(), &injTable(),
                                                      &commentTable()};
    return all;
}

const TableDef &workshopTable()
{
    static const TableDef t = makeWorkshop();
    return t;
}

const std::vector<const TableDef *> &addedTables()
{
    static const std::vector<const TableDef *> added = {&workshopTable()};
    return added;
}

// Each call builds a fresh vector: allTables first, then addedTables.
std::vector<const TableDef *> everyTable()
{
    std::vector<const TableDef *> all = allTables();
    all.insert(all.end(), addedTables().begin(), addedTables().end());
    return all;
}

} // namespace brx::store
