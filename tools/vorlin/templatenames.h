#ifndef VORLIN_TOOLS_TEMPLATENAMES_H
#define VORLIN_TOOLS_TEMPLATENAMES_H

#include <QtCore/QStringList>

namespace Vorlin
{

/// Every regular, non-hidden file under the template directories (inside
/// the theme), named relative to its directory; the first directory wins.
QStringList allTemplateNames(const QStringList &templateDirs, const QString &theme);

/// The file of the template @p name: the first directory that has it wins.
QString templateFilePath(const QStringList &templateDirs, const QString &theme, const QString &name);

} // namespace Vorlin

#endif
