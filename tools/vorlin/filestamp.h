#ifndef VORLIN_TOOLS_FILESTAMP_H
#define VORLIN_TOOLS_FILESTAMP_H

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

namespace Vorlin
{

/// Path, modification time and size of a file in one text, which differs
/// once the file is edited, replaced, created or removed.
inline QString fileStamp(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("-");
    const QFileInfo file(path);
    if (!file.exists())
        return path + QStringLiteral(" missing");
    return QStringLiteral("%1 %2 %3").arg(path).arg(file.lastModified().toMSecsSinceEpoch()).arg(file.size());
}

} // namespace Vorlin

#endif
