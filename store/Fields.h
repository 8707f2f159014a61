#pragma once

#include <QString>

#include <vector>

// The field names of the store's tables, each written here once: the table
// layouts (Schema.cpp) are built from them, and every reader and writer of a
// field names it through them. Names compare without regard to case.

namespace brx::store {

// The pair of blob fields that holds one curve: its X values and its Y values.
struct CurveFields {
    QString x;
    QString y;
};

// dt_klient: the clients, one per car.
namespace clients {
inline const QString NrAvto = QStringLiteral("NrAvto"); // registration number, the key
inline const QString Nr = QStringLiteral("Nr");         // client number, given by the store
inline const QString Car = QStringLiteral("Car");
inline const QString Injector = QStringLiteral("Injector");
inline const QString Email = QStringLiteral("Email");
inline const QString Comment = QStringLiteral("Comment");
inline const QString Date = QStringLiteral("Date"); // the day the client was made
} // namespace clients

// dt_data: the visits.
namespace visits {
inline const QString Nr = QStringLiteral("Nr");     // the client's number
inline const QString Date = QStringLiteral("Date"); // the moment the visit was made
inline const QString Odometr = QStringLiteral("Odometr");
inline const QString Comment = QStringLiteral("Comment");
inline const QString Prm1 = QStringLiteral("Prm1");
inline const QString Prm2 = QStringLiteral("Prm2");
// The flow of a channel (1..6, as on screen) before and after cleaning.
QString flowBefore(int channel);
QString flowAfter(int channel);
// The trace of a channel (1..6, as on screen) when the visit was made.
CurveFields channelCurve(int channel);
inline const CurveFields etalonCurve{QStringLiteral("DataEt_X"), QStringLiteral("DataEt_Y")};
inline const CurveFields pointsCurve{QStringLiteral("DataPoint_X"), QStringLiteral("DataPoint_Y")};
// The curve set a visit keeps, in stored order: channels 1..6, the etalon, the marked points.
std::vector<CurveFields> curveSet();
} // namespace visits

// dt_etalon: the etalons.
namespace etalons {
inline const QString Injector = QStringLiteral("Injector"); // the etalon's name
inline const QString Car = QStringLiteral("Car");
inline const QString Engine = QStringLiteral("Engine");
inline const QString Date = QStringLiteral("Date");
inline const QString Comment = QStringLiteral("Comment");
inline const QString InjType = QStringLiteral("InjType");
inline const QString Photo = QStringLiteral("Photo");
inline const CurveFields curve{QStringLiteral("SeriesEtalonX"), QStringLiteral("SeriesEtalonY")};
} // namespace etalons

// dt_brovo: the settings row.
namespace settings {
// The trace colour of a channel (1..6, as on screen).
QString color(int channel);
inline const QString ColorEt = QStringLiteral("ColorEt");
inline const QString PosKl = QStringLiteral("PosKl");
inline const QString PosEt = QStringLiteral("PosEt");
inline const QString Privat = QStringLiteral("Privat");
inline const QString Email = QStringLiteral("Email");
} // namespace settings

// dt_workshop: the workshop's further settings, shared by every workplace of
// a store: one record per setting, its name and its value as text.
namespace workshop {
inline const QString Name = QStringLiteral("Name");
inline const QString Value = QStringLiteral("Value");
} // namespace workshop

// dt_car, dt_inj, dt_comment: opened with the others, their field used by nobody.
namespace nameLists {
inline const QString Name = QStringLiteral("Name");
} // namespace nameLists

} // namespace brx::store
