#include "StoreTestSupport.h"

#include <vector>

using namespace brx::store;
using namespace brx::store::test;

namespace {

const QStringList kPlain{clients::Car, clients::Injector, clients::Email, clients::Comment};
const QStringList kPlate{clients::NrAvto};

struct Client {
    const char *nr, *car, *injector, *email, *comment;
};

// Texts that a wildcard or an unescaped quote would mistake: %, _, quotes,
// backslash and the GLOB and regular-expression characters.
const Client kClients[] = {
    {"A 123 BC", "Лада Калина", "Bosch 0280", "ivan@mail.ru", "Течёт форсунка, 100%"},
    {"А777МР", "VW Golf", nullptr, nullptr, "it's_50\\x"},
    {"K 001 XX", "ВАЗ 2107", "Siemens", "o'brien@x.org", "[*]? .+ glob"},
    {"Z9", "Škoda", "", "", "abc"},
};

} // namespace

class StoreFind : public StoreEngineTest {
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        kl.open();
        for (const Client &c : kClients) {
            kl.insert();
            kl.setString(clients::NrAvto, QString::fromUtf8(c.nr));
            kl.setString(clients::Car, QString::fromUtf8(c.car));
            if (c.injector)
                kl.setString(clients::Injector, QString::fromUtf8(c.injector));
            if (c.email)
                kl.setString(clients::Email, QString::fromUtf8(c.email));
            kl.setString(clients::Comment, QString::fromUtf8(c.comment));
            kl.post();
        }
        kl.first();
        kl.afterScroll = [this](Table &) { ++scrolls; };
    }

    // The registration numbers in the view, in its order, read as a grid does.
    QStringList shown()
    {
        QStringList out;
        for (int i = 0; i < kl.recordCount(); ++i)
            out << kl.valueAt(i, clients::NrAvto).toString();
        return out;
    }

    void find(const QString &text) { kl.setFind(text, kPlain, kPlate); }

    Table kl{db, clientTable()};
    int scrolls = 0;
};

BRX_ON_BOTH_ENGINES(StoreFind);

TEST_P(StoreFind, ShowsTheClientsThatHoldTheTextWhateverTheCaseAndTakesItLiterally)
{
    const QString a123 = QStringLiteral("A 123 BC"), a777 = QStringLiteral("А777МР");
    const QString k001 = QStringLiteral("K 001 XX"), z9 = QStringLiteral("Z9");
    const struct {
        const char *text;
        QStringList found;
    } cases[] = {
        // Registration numbers: look-alike letters either way, blanks ignored, any case.
        {"а123вс", {a123}},
        {"A123BC", {a123}},
        {"a777mp", {a777}},
        {"1 2 3", {a123}},
        {"к001хх", {k001}},
        // The look-alikes count in registration numbers only: Latin "ba" is no "ВА" of a car.
        {"ba", {}},
        {"ваз", {k001}},
        // Case, Cyrillic and beyond, in every searched field.
        {"ЛАДА", {a123}},
        {"ТЕЧЁТ", {a123}},
        {"golf", {a777}},
        {"ŠKODA", {z9}},
        {"IVAN@MAIL", {a123}},
        {"siemens", {k001}},
        // Nothing is a wildcard, a quote or an escape.
        {"%", {a123}},
        {"_", {a777}},
        {"'", {a777, k001}},
        {"\\", {a777}},
        {"[*]?", {k001}},
        {".+", {k001}},
        {"*", {k001}},
        {"x' OR '1'='1", {}},
        {"%' --", {}},
        // The text is trimmed; a text of blanks is no find.
        {"  golf  ", {a777}},
        {"   ", {a123, a777, k001, z9}},
        {"", {a123, a777, k001, z9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        find(QString::fromUtf8(c.text));
        QStringList want = c.found;
        std::sort(want.begin(), want.end()); // the table's order: by the number's bytes
        EXPECT_EQ(shown(), want);
        EXPECT_EQ(kl.isEmpty(), want.isEmpty());
    }
}

TEST_P(StoreFind, KeepsTheCurrentClientWhileItIsFoundAndBringsItBackWhenCleared)
{
    kl.setRecNo(2); // K 001 XX
    scrolls = 0;

    find(QStringLiteral("0")); // K 001 XX is among them
    EXPECT_EQ(kl.asString(clients::NrAvto), QStringLiteral("K 001 XX"));
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(kl.findText(), QStringLiteral("0"));

    find(QStringLiteral("лада")); // it is not: the first found becomes current, as a move
    EXPECT_EQ(kl.asString(clients::NrAvto), QStringLiteral("A 123 BC"));
    EXPECT_EQ(scrolls, 1);

    find(QStringLiteral("nothing like it"));
    EXPECT_TRUE(kl.isEmpty());
    EXPECT_EQ(kl.recordKey(), 0);

    // Cleared: every client again, and the one the user was on before.
    find(QString());
    EXPECT_EQ(shown().size(), 4);
    EXPECT_EQ(kl.asString(clients::NrAvto), QStringLiteral("A 123 BC"));
    EXPECT_EQ(kl.findText(), QString());
    EXPECT_EQ(scrolls, 3);

    // The first found becomes current on first(), as Enter does.
    find(QStringLiteral("ф"));
    kl.first();
    EXPECT_EQ(kl.asString(clients::NrAvto), QStringLiteral("A 123 BC"));
}

TEST_P(StoreFind, FollowsWhatIsWrittenHereAndWhatIsReadAgain)
{
    find(QStringLiteral("golf"));
    // Edited so that it no longer holds the text: it leaves the view.
    kl.edit();
    kl.setString(clients::Car, QStringLiteral("Audi"));
    kl.post();
    EXPECT_EQ(shown(), QStringList());
    find(QStringLiteral("audi"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("А777МР")});

    // A new client that holds it is found at once.
    kl.insert();
    kl.setString(clients::NrAvto, QStringLiteral("В 555 ОО"));
    kl.setString(clients::Car, QStringLiteral("AUDI A4"));
    kl.post();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("А777МР"), QStringLiteral("В 555 ОО")}));

    // A change written past this table (another workplace) counts once the
    // table is read again; a deleted client is gone.
    rawUpdate(db, QStringLiteral("UPDATE dt_klient SET \"Comment\" = 'Audi 80' WHERE \"NrAvto\" = 'Z9'"));
    kl.refresh();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Z9"), QStringLiteral("А777МР"), QStringLiteral("В 555 ОО")}));
    find(QStringLiteral("b555oo"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("В 555 ОО")});
    kl.remove();
    EXPECT_TRUE(kl.isEmpty());
    find(QStringLiteral("audi"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Z9"), QStringLiteral("А777МР")}));
}

TEST_P(StoreFind, ReadAheadInPartsMissesNoWriteMadeMeanwhile)
{
    // Records 1 and 2 (A 123 BC, А777МР) are read ahead; 3 and 4 are not yet.
    EXPECT_FALSE(kl.prepareFind(kPlain, kPlate, 2));

    // Written here meanwhile: a record read already, one not yet read, a new
    // one, and a deleted one that was read.
    kl.setRecNo(1); // A 123 BC
    kl.edit();
    kl.setString(clients::Car, QStringLiteral("Audi"));
    kl.post();
    kl.setRecNo(3); // Z9
    kl.edit();
    kl.setString(clients::Comment, QStringLiteral("audi 80"));
    kl.post();
    kl.insert();
    kl.setString(clients::NrAvto, QStringLiteral("В 555 ОО"));
    kl.setString(clients::Car, QStringLiteral("AUDI A4"));
    kl.post();
    kl.setRecNo(4); // А777МР
    ASSERT_EQ(kl.asString(clients::NrAvto), QStringLiteral("А777МР"));
    kl.remove();

    // The find reads only the rest, and sees every one of those writes.
    find(QStringLiteral("audi"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("A 123 BC"), QStringLiteral("Z9"), QStringLiteral("В 555 ОО")}));
    find(QStringLiteral("lada"));
    EXPECT_EQ(shown(), QStringList());
    find(QStringLiteral("a777"));
    EXPECT_EQ(shown(), QStringList());
    find(QString());

    // Read again (a change elsewhere), also midway: what was read ahead is read anew.
    kl.refresh();
    EXPECT_FALSE(kl.prepareFind(kPlain, kPlate, 1)); // A 123 BC
    rawUpdate(db, QStringLiteral("UPDATE dt_klient SET \"Car\" = 'Mazda' WHERE \"NrAvto\" = 'A 123 BC'"));
    kl.refresh();
    int parts = 1;
    while (!kl.prepareFind(kPlain, kPlate, 1))
        ++parts;
    EXPECT_EQ(parts, 5); // four records, and the read that finds none left
    EXPECT_TRUE(kl.prepareFind(kPlain, kPlate, 1)); // nothing more to read
    find(QStringLiteral("mazda"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("A 123 BC")});
}

TEST_P(StoreFind, WorksWithinTheRangeAndOnAStoreOfPlainTextColumns)
{
    remakeWithoutWidths(db, etalonTable());
    Table et{db, etalonTable()};
    et.open();
    for (const char *name : {"Bosch 0280", "Denso", "bosch piezo"}) {
        et.insert();
        et.setString(etalons::Injector, QString::fromUtf8(name));
        et.setString(etalons::Engine, QStringLiteral("1.6"));
        et.post();
    }
    et.setRange(etalons::Engine, QStringLiteral("1.6"));
    et.setFind(QStringLiteral("BOSCH"), {etalons::Injector, etalons::Car, etalons::Engine});
    QStringList names;
    for (int i = 0; i < et.recordCount(); ++i)
        names << et.valueAt(i, etalons::Injector).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bosch 0280"), QStringLiteral("bosch piezo")}));
}

TEST_P(StoreFind, RefusesAFieldThatHoldsNoTextAndKeepsTheFindInForce)
{
    find(QStringLiteral("golf"));
    const QString text = errorOf([&] { kl.setFind(QStringLiteral("1"), {clients::Nr}); });
    EXPECT_TRUE(text.contains(clients::Nr)) << text.toStdString();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("А777МР")});
    EXPECT_EQ(kl.findText(), QStringLiteral("golf"));
}
