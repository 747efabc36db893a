/*
 * Reads JSON context files into values and keeps each result by path with its file stamp, so an
 * unchanged file is not parsed again. Failures are returned as text, not thrown, and are kept in
 * the same way.
 */
#include "contextfiles.h"

#include "commandline.h"
#include "filestamp.h"
#include "jsoncontext.h"

#include <QtCore/QFile>

namespace Vorlin
{

namespace
{

ContextFiles::Values readJson(const QString &path, bool optional)
{
    if (optional && !QFile::exists(path))
        return {};
    try {
        const JsonResult result = contextFromJson(readInput(path, QStringLiteral("context file")));
        if (!result.error.isEmpty())
            return {{}, QStringLiteral("%1: %2").arg(path, result.error)};
        return {result.value.toHash(), {}};
    } catch (const UsageError &error) {
        return {{}, error.message};
    }
}

} // namespace

ContextFiles::Values ContextFiles::read(const QString &path, bool optional)
{
    // Taken before reading, so a change made during the read shows as a different stamp next time.
    const QString stamp = fileStamp(path);
    const auto kept = m_kept.constFind(path);
    if (kept != m_kept.cend() && kept->stamp == stamp)
        return kept->values;
    const Values values = readJson(path, optional);
    m_kept.insert(path, {stamp, values});
    return values;
}

} // namespace Vorlin
