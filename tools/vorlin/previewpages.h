#ifndef VORLIN_TOOLS_PREVIEWPAGES_H
#define VORLIN_TOOLS_PREVIEWPAGES_H

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace Vorlin
{

/// The pages the preview server writes itself. Everything that comes from
/// templates, files or messages is HTML-escaped.

QByteArray listingPage(const QStringList &templateNames);

QByteArray notFoundPage(const QString &name, const QStringList &directoriesSearched);

/// A failed page: what failed, the message and, when the failing template's
/// source is known, the lines around the failing one with that line marked.
/// Lines and columns are counted from 0, -1 when unknown.
struct FailurePage {
    QString title;
    QString pageName;
    QString message;
    QString templateName;
    int line = -1;
    int column = -1;
    QString source;
};
QByteArray failurePage(const FailurePage &failure);

} // namespace Vorlin

#endif
