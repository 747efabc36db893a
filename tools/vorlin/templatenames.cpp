/*
 * Walks the template directories in the order given, joining the theme below each one when it is
 * not empty. Both functions build paths the same way and stop at the earliest match, so a listed
 * name resolves to the file it was listed for.
 */
#include "templatenames.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QDirIterator>

namespace Vorlin
{

QStringList allTemplateNames(const QStringList &templateDirs, const QString &theme)
{
    QStringList names;
    for (const QString &dir : templateDirs) {
        QDir root(theme.isEmpty() ? dir : dir + QLatin1Char('/') + theme);
        root.makeAbsolute(); // relativeFilePath needs an absolute base
        QStringList found;
        QDirIterator it(root.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = root.relativeFilePath(path);
            const bool hidden = name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("/."));
            // Compares with earlier directories only, since found joins names after the walk.
            if (!hidden && !names.contains(name))
                found.append(name);
        }
        // Sorts within one directory; the combined list stays grouped by directory.
        found.sort();
        names += found;
    }
    return names;
}

QString templateFilePath(const QStringList &templateDirs, const QString &theme, const QString &name)
{
    for (const QString &dir : templateDirs) {
        const QString path = (theme.isEmpty() ? dir : dir + QLatin1Char('/') + theme) + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    // A null string means that no directory has the file.
    return {};
}

} // namespace Vorlin
