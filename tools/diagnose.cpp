// brx-diagnose <curves.csv> [--etalon <file>] [--store <folder>] [--json]
// brx-diagnose --store <folder> --nr <client> [--date <yyyy-mm-dd>] [--etalon <file>] [--json]
// brx-diagnose --help
//
// Judges the injectors of a set of curves: a CSV file in the form the
// program exports (see the user guide), or a visit kept in a store (the
// client's latest, or the latest of the given day, with its own etalon
// curve and flows). Prints per channel the peak, the opening point, the
// hold current, the end of the current and, against the etalon (--etalon, a
// CSV file with an etalon column or a single channel) or else the middle of
// the set, the differences and the verdict; as a table, or as JSON. The
// tolerances are the defaults, or the workshop's with --store.
// Speaks Russian where the system does, English elsewhere.
//
// Exit code: 0 every measured injector within tolerance, or the usage shown
// as asked (--help, -h); 1 one is not; 2 bad usage or input that cannot be
// judged (the message says what and where).

#include "app/Paths.h"
#include "diagnosis/ChannelTable.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "tools/DiagnoseInput.h"
#include "tools/DiagnoseOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

namespace {

struct Options {
    QString file, etalon, store;
    std::optional<qint64> client;
    std::optional<QDate> date;
    bool json = false;
    bool help = false;
};

// Empty when the arguments make sense; else what is wrong with them.
QString parse(QStringList args, Options &o)
{
    const auto value = [&](const QString &option, QString &into) {
        if (args.isEmpty())
            return Diagnose::tr("%1 needs a value").arg(option);
        into = args.takeFirst();
        return QString();
    };
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        QString text, problem;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Asked for, the usage is the answer, whatever else is given.
            o.help = true;
            return {};
        }
        if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--etalon")) {
            problem = value(a, o.etalon);
        } else if (a == QLatin1String("--store")) {
            problem = value(a, o.store);
        } else if (a == QLatin1String("--nr")) {
            bool ok = false;
            if ((problem = value(a, text)).isEmpty()) {
                o.client = text.toLongLong(&ok);
                if (!ok || *o.client <= 0)
                    problem = Diagnose::tr("--nr needs a client number, not \"%1\"").arg(text);
            }
        } else if (a == QLatin1String("--date")) {
            if ((problem = value(a, text)).isEmpty()) {
                o.date = QDate::fromString(text, Qt::ISODate);
                if (!o.date->isValid())
                    problem = Diagnose::tr("--date needs a date as yyyy-mm-dd, not \"%1\"").arg(text);
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            problem = Diagnose::tr("unknown option %1").arg(a);
        } else if (o.file.isEmpty()) {
            o.file = a;
        } else {
            problem = Diagnose::tr("more than one curves file");
        }
        if (!problem.isEmpty())
            return problem;
    }
    if (o.file.isEmpty() && !o.client)
        return Diagnose::tr("no curves: give a curves file, or --store with --nr");
    if (!o.file.isEmpty() && o.client)
        return Diagnose::tr("give either a curves file or --nr, not both");
    if (o.client && o.store.isEmpty())
        return Diagnose::tr("--nr needs --store");
    if (o.date && !o.client)
        return Diagnose::tr("--date needs --nr");
    return {};
}

QString usage()
{
    return Diagnose::tr("Usage: brx-diagnose <curves.csv> [--etalon <file>] [--store <folder>] [--json]\n"
                        "       brx-diagnose --store <folder> --nr <client> [--date <yyyy-mm-dd>] "
                        "[--etalon <file>] [--json]\n");
}

void installTranslation()
{
    if (QLocale::system().language() != QLocale::Russian)
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QDir(brx::sharedFolder(QCoreApplication::applicationDirPath()))
                               .filePath(QStringLiteral("translations"));
    if (translator->load(QStringLiteral("brx_ru"), folder))
        QCoreApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("BrX-Terminal"));
    installTranslation();
    QTextStream out(stdout);
    QTextStream err(stderr);

    Options o;
    if (const QString problem = parse(QCoreApplication::arguments().mid(1), o); !problem.isEmpty()) {
        err << "brx-diagnose: " << problem << "\n" << usage();
        return 2;
    }
    if (o.help) {
        out << usage();
        return 0;
    }

    using namespace brx;
    tools::Diagnosis d;
    diagnosis::CurveSet set;
    try {
        store::Database db(QStringLiteral("BrX_Diagnose"));
        if (!o.store.isEmpty()) {
            db.open(o.store);
            QStringList notes;
            d.tolerances = tools::storedTolerances(db, notes);
            for (const QString &note : notes)
                err << note << "\n";
        }
        if (o.client) {
            set = tools::readStoredVisit(db, *o.client, o.date, &d.source);
            d.source = db.shownName() + QStringLiteral(", ") + d.source;
        } else {
            set = tools::readCurvesFile(o.file);
            d.source = QDir::toNativeSeparators(o.file);
        }
        if (!o.etalon.isEmpty())
            set.etalon = tools::readEtalonFile(o.etalon);
        tools::checkJudgeable(set, d.source);
    } catch (const tools::InputError &e) {
        err << "brx-diagnose: " << e.text << "\n";
        return 2;
    } catch (const store::StoreError &e) {
        err << "brx-diagnose: " << e.text() << "\n";
        return 2;
    }

    std::array<diagnosis::CurveView, diagnosis::kChannels> curves;
    for (int c = 0; c < diagnosis::kChannels; ++c)
        curves[std::size_t(c)] = set.channels[std::size_t(c)];
    const diagnosis::CurveView etalon(set.etalon);
    d.channels = diagnosis::diagnoseChannels(curves, set.etalon.empty() ? nullptr : &etalon, d.tolerances);
    if (set.hasFlows)
        d.flows = diagnosis::balanceFlows(set.before, set.after, d.tolerances.flowDeviationPct);
    out << (o.json ? tools::diagnosisJson(d) : tools::diagnosisText(d));
    return d.allWithin() ? 0 : 1;
}
