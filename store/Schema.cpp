#include "store/Schema.h"

#include "store/Sql.h"

namespace brx::store {

namespace {

FieldDef str(const char *name, int size) { return {QString::fromLatin1(name), FieldType::String, size}; }
FieldDef of(const char *name, FieldType type) { return {QString::fromLatin1(name), type, 0}; }

TableDef makeClients()
{
    TableDef t;
    t.name = QStringLiteral("dt_klient");
    t.fields = {
        str("NrAvto", 12),
        of("Nr", FieldType::AutoInc),
        str("Car", 25),
        str("Injector", 25),
        str("Email", 30),
        str("Comment", 80),
        of("Date", FieldType::Date),
    };
    t.orderBy = QStringLiteral("NrAvto");
    t.uniqueKeys = {QStringLiteral("NrAvto")};
    return t;
}

TableDef makeVisits()
{
    TableDef t;
    t.name = QStringLiteral("dt_data");
    t.fields = {
        of("Nr", FieldType::Integer),
        of("Date", FieldType::DateTime),
        str("Odometr", 20),
        of("Comment", FieldType::Memo),
    };
    for (const char *series : {"TestA_", "TestB_"})
        for (int ch = 1; ch <= 6; ++ch)
            t.fields.push_back({QString::fromLatin1(series) + QString::number(ch), FieldType::Integer, 0});
    t.fields.push_back(of("Prm1", FieldType::Float));
    t.fields.push_back(of("Prm2", FieldType::Float));
    QStringList curves;
    for (int ch = 1; ch <= 6; ++ch)
        curves << QStringLiteral("Data%1").arg(ch);
    curves << QStringLiteral("DataEt") << QStringLiteral("DataPoint");
    for (const QString &c : curves) {
        t.fields.push_back({c + QStringLiteral("_X"), FieldType::Blob, 0});
        t.fields.push_back({c + QStringLiteral("_Y"), FieldType::Blob, 0});
    }
    // Client selection filters on Nr every time the current client changes.
    t.indexes = {QStringLiteral("Nr")};
    return t;
}

TableDef makeEtalons()
{
    TableDef t;
    t.name = QStringLiteral("dt_etalon");
    t.fields = {
        str("Injector", 40),
        str("Car", 40),
        str("Engine", 40),
        of("Date", FieldType::DateTime),
        of("Comment", FieldType::Memo),
        of("InjType", FieldType::Integer),
        of("SeriesEtalonX", FieldType::Blob),
        of("SeriesEtalonY", FieldType::Blob),
        // Last: a field after a photo of some megabytes is reached only by
        // walking through all of it, and the curve is read at every step.
        of("Photo", FieldType::Blob),
    };
    return t;
}

TableDef makeSettings()
{
    TableDef t;
    t.name = QStringLiteral("dt_brovo");
    for (int i = 1; i <= 6; ++i)
        t.fields.push_back({QStringLiteral("Color%1").arg(i), FieldType::Integer, 0});
    t.fields.push_back(of("ColorEt", FieldType::Integer));
    t.fields.push_back(of("PosKl", FieldType::Integer));
    t.fields.push_back(of("PosEt", FieldType::Integer));
    t.fields.push_back(of("Privat", FieldType::Memo));
    t.fields.push_back(str("Email", 60));
    return t;
}

// The three look-up tables are opened at start-up but no field of them is used.
TableDef makeNameList(const char *name)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = {str("Name", 40)};
    return t;
}

} // namespace

const FieldDef *TableDef::field(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

int TableDef::indexOf(const QString &name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString keyColumn(const TableDef &def)
{
    for (const FieldDef &f : def.fields)
        if (f.type == FieldType::AutoInc)
            return f.name;
    return QString::fromLatin1(kHiddenKeyColumn);
}

const TableDef &clientTable()
{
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

const std::vector<const TableDef *> &allTables()
{
    static const std::vector<const TableDef *> all = {&clientTable(), &visitTable(),  &etalonTable(),
                                                      &settingsTable(), &carTable(), &injTable(),
                                                      &commentTable()};
    return all;
}

} // namespace brx::store
