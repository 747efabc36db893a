/*
 * Builds the HTML pages of the preview server: the list of templates, the page for an unknown name
 * and the page for a failed template. Each builder assembles a body and passes it to document(),
 * which adds the frame and style. Text from outside is escaped where it enters the body, while
 * document() escapes the title itself, so callers hand it a plain title but finished HTML. Lines
 * and columns come in counted from 0, with a negative number for unknown, and are shown counted
 * from 1.
 */
#include "previewpages.h"

#include <QtCore/QUrl>

namespace Vorlin
{

namespace
{

// Lines shown on each side of the failing one.
constexpr int contextLines = 3;

const char style[] = "body{font:15px/1.45 system-ui,sans-serif;margin:2em auto;max-width:60em;padding:0 1em;color:#222}"
                     "h1{font-size:1.5em}h1.failure{color:#a40000}"
                     "pre{background:#f6f6f6;border:1px solid #ddd;padding:.6em;overflow:auto}"
                     ".message{white-space:pre-wrap;background:#fff0f0;border-color:#e3b0b0}"
                     ".source span{display:block}.source .failing{background:#ffd9d9;font-weight:bold}"
                     ".source i{color:#888;font-style:normal;user-select:none}";

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray document(const QString &title, const QString &body)
{
    // All values go into one arg() call, which fills the markers in a single pass. With chained
    // calls a "%2" inside the body or title could be replaced as well.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>%2</style></head>\n<body>\n%3</body></html>\n")
        .arg(escaped(title), QLatin1String(style), body)
        .toUtf8();
}

// Items are inserted as HTML, so callers escape the text in them beforehand.
QString listItems(const QStringList &items)
{
    QString list = QStringLiteral("<ul>\n");
    for (const QString &item : items)
        list += QStringLiteral("<li>%1</li>\n").arg(item);
    return list + QStringLiteral("</ul>\n");
}

// The lines around the failing one, numbered from 1 as editors count.
QString sourceExcerpt(const QString &source, int failingLine)
{
    // A final newline makes split() return an extra empty string: "a\nb\n" gives three parts for
    // two lines. It is dropped so that it does not show as a line.
    QStringList lines = source.split(QLatin1Char('\n'));
    if (source.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    // An unknown line, or one past the end of the source, gives no excerpt at all.
    if (failingLine < 0 || failingLine >= lines.size())
        return {};
    const int first = qMax(0, failingLine - contextLines);
    const int last = qMin(int(lines.size()) - 1, failingLine + contextLines);
    const int width = QString::number(last + 1).size();
    QString excerpt = QStringLiteral("<pre class=\"source\">");
    for (int i = first; i <= last; ++i) {
        const bool failing = i == failingLine;
        // No newline is added between the spans, as the style makes each a block and the pre
        // element would show an extra empty line.
        excerpt += QStringLiteral("<span%1><i>%2 %3 </i>%4</span>")
                       .arg(failing ? QStringLiteral(" class=\"failing\"") : QString(),
                            QString::number(i + 1).rightJustified(width),
                            failing ? QStringLiteral("&gt;") : QStringLiteral(" "), escaped(lines.at(i)));
    }
    return excerpt + QStringLiteral("</pre>\n");
}

} // namespace

QByteArray listingPage(const QStringList &templateNames)
{
    QStringList links;
    for (const QString &name : templateNames) {
        // Slashes stay as they are so that the name remains a path: "a b/c.html" becomes
        // "a%20b/c.html". Both values must go into one arg() call below, since a second call could
        // take the "%20" for a marker.
        const QString href = QString::fromUtf8(QUrl::toPercentEncoding(name, "/"));
        links.append(QStringLiteral("<a href=\"/%1\">%2</a>").arg(href, escaped(name)));
    }
    const QString body = templateNames.isEmpty()
        ? QStringLiteral("<p>The template directories hold no templates.</p>\n")
        : listItems(links);
    return document(QStringLiteral("Templates"), QStringLiteral("<h1>Templates</h1>\n") + body);
}

QByteArray notFoundPage(const QString &name, const QStringList &directoriesSearched)
{
    QStringList directories;
    for (const QString &dir : directoriesSearched)
        directories.append(QStringLiteral("<code>%1</code>").arg(escaped(dir)));
    return document(QStringLiteral("Not found: %1").arg(name),
                    QStringLiteral("<h1 class=\"failure\">Not found: %1</h1>\n"
                                   "<p>No template or file of this name in the template directories searched:</p>\n%2"
                                   "<p><a href=\"/\">All templates</a></p>\n")
                        .arg(escaped(name), listItems(directories)));
}

QByteArray failurePage(const FailurePage &failure)
{
    QString body = QStringLiteral("<h1 class=\"failure\">%1: %2</h1>\n")
                       .arg(escaped(failure.title), escaped(failure.pageName));
    // Without a template name there is no place to give, and the page goes straight to the
    // message.
    if (!failure.templateName.isEmpty()) {
        // Counted from 1 here, as editors count.
        QString place = failure.line >= 0 ? QStringLiteral(", line %1").arg(failure.line + 1) : QString();
        if (failure.line >= 0 && failure.column >= 0)
            place += QStringLiteral(", column %1").arg(failure.column + 1);
        body += QStringLiteral("<p>In <code>%1</code>%2:</p>\n").arg(escaped(failure.templateName), place);
    }
    body += QStringLiteral("<pre class=\"message\">%1</pre>\n").arg(escaped(failure.message));
    body += sourceExcerpt(failure.source, failure.line);
    body += QStringLiteral("<p><a href=\"/\">All templates</a></p>\n");
    return document(QStringLiteral("%1: %2").arg(failure.title, failure.pageName), body);
}

} // namespace Vorlin
