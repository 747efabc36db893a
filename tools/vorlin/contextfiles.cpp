#include "contextfiles.h"

#include "filestamp.h"
#include "jsoncontext.h"

#include <QtCore/QFile>

namespace Vorlin
{

namespace
{

ContextFiles::Values readJson(const QString &path, bool optional)
{
    QFile file(path);
    if (!file.exists() && optional)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot read context file %1: %2").arg(path, file.errorString())};
    const JsonResult result = contextFromJson(file.readAll());
    if (!result.error.isEmpty())
        return {{}, QStringLiteral("%1: %2").arg(path, result.error)};
    return {result.value.toHash(), {}};
}

} // namespace

ContextFiles::Values ContextFiles::read(const QString &path, bool optional)
{
    const QString stamp = fileStamp(path);
    const auto kept = m_kept.constFind(path);
    if (kept != m_kept.cend() && kept->stamp == stamp)
        return kept->values;
    const Values values = readJson(path, optional);
    m_kept.insert(path, {stamp, values});
    return values;
}

} // namespace Vorlin
