#include "errorsite.h"

#include <QtCore/QRegularExpression>

namespace Vorlin
{

ErrorSite errorSiteOf(const QString &message)
{
    // Every enclosing template appends its own part, so the first one is the
    // place of the fault; a name runs up to the next part.
    static const QString nameUpToNextPart = QStringLiteral("(.+?)(?=, line \\d+, |, included from |$)");
    static const QRegularExpression withLine(QStringLiteral(", line (\\d+), ") + nameUpToNextPart);
    static const QRegularExpression includedFrom(QStringLiteral(", included from ") + nameUpToNextPart);

    const QRegularExpressionMatch line = withLine.match(message);
    if (line.hasMatch())
        return {line.captured(2), line.captured(1).toInt()};
    const QRegularExpressionMatch included = includedFrom.match(message);
    if (included.hasMatch())
        return {included.captured(1), -1};
    return {};
}

} // namespace Vorlin
