/*
 * Installs two translation catalogues on the application, each from the first folder that has it,
 * and reports the ones that could not be loaded or installed.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace brx {

QStringList installTranslations(const QString &sharedFolder)
{
    QStringList missing;
    const QStringList folders{QDir(sharedFolder).filePath(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &name : {QStringLiteral("qtbase_ru"), QStringLiteral("brx_ru")}) {
        // The application is the parent, so an installed translator lives as long as the
        // application does; one that fails is deleted below.
        auto *translator = new QTranslator(QCoreApplication::instance());
        bool loaded = false;
        // The shared folder is tried first, so its copy wins over Qt's own.
        for (const QString &folder : folders)
            if ((loaded = translator->load(name, folder)))
                break;
        if (loaded && QCoreApplication::installTranslator(translator)) {
            continue;
        }
        delete translator;
        missing << name + QStringLiteral(".qm");
    }
    return missing;
}

} // namespace brx
