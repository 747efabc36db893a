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
/// source is known, the lines around @p line (counted from 0) with that
/// line marked.
struct FailurePage {
    QString title;
    QString pageName;
    QString message;
    QString templateName;
    int line = -1;
    QString source;
};
QByteArray failurePage(const FailurePage &failure);

} // namespace Vorlin

#endif
