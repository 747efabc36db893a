#include "templatenames.h"

#include <QtCore/QDir>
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
            if (!hidden && !names.contains(name))
                found.append(name);
        }
        found.sort();
        names += found;
    }
    return names;
}

} // namespace Vorlin
