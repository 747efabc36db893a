/*
 * Turns each HTTP request into one reply and one log line. A request passes a fixed row of gates:
 * the method, then the Host name when the server listens on a loopback address, then the choice
 * between the live reload stream and an ordinary page. Ordinary replies come from PreviewSite as
 * an HttpReply and leave through write(), while a stream keeps its responder for later events.
 * handleRequest returns true on every path, so no request falls through to another handler.
 */
#include "previewserver.h"

#include "boundedtcpserver.h"
#include "livereload.h"
#include "previewsite.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtCore/QUrlQuery>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <cstdio>

namespace Vorlin
{

namespace
{

// Qt::endl flushes, so a line shows up at once even when standard error goes to a file or a pipe.
void logLine(const QString &peer, const QString &request, int status, const QString &outcome)
{
    QTextStream(stderr) << peer << QLatin1Char(' ') << request << QLatin1Char(' ') << status << QLatin1Char(' ')
                        << outcome << Qt::endl;
}

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
    default: return QStringLiteral("UNKNOWN");
    }
}

// Header names compare without regard to case, as HTTP has them, and the first match wins. The
// result is empty when the header is absent, which namesThisMachine accepts.
QByteArray hostHeader(const QHttpServerRequest &request)
{
    const auto headers = request.headers();
    for (const auto &header : headers) {
        if (header.first.compare("host", Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

// Whether the Host header names this machine. A web page that points a host
// name of its own at 127.0.0.1 (DNS rebinding) could otherwise read the
// templates from inside the browser.
bool namesThisMachine(const QByteArray &host)
{
    // Clients that send none, such as old HTTP/1.0 ones, are no browsers.
    if (host.isEmpty())
        return true;
    // The port is cut off, but the colons inside a bracketed IPv6 address are not taken for one.
    // "localhost:8000" gives 9 and "[::1]:8000" gives 5, so the names are "localhost" and "[::1]".
    // Without a port the result is -1, or 0 for "[::1]", and the whole text is kept.
    const qsizetype portStart = host.startsWith('[') ? host.indexOf("]:") + 1 : host.lastIndexOf(':');
    const QString name = QString::fromLatin1(portStart > 0 ? host.left(portStart) : host).toLower();
    if (name == QLatin1String("localhost"))
        return true;
    const QString address = name.startsWith(QLatin1Char('[')) ? name.mid(1, name.size() - 2) : name;
    // QHostAddress only parses literal addresses and looks no name up. Any other host name gives a
    // null address, which is not a loopback one, so the answer is false.
    return QHostAddress(address).isLoopback();
}

// The status line, the headers and the body have to go out in this order.
void write(QHttpServerResponder &responder, const HttpReply &reply, bool withBody)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    // The length is that of the full body even when withBody is false, since a HEAD reply
    // announces what the GET would send.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    // A preview is always made afresh, and never read as another type.
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    if (reply.status == 405)
        responder.writeHeader("Allow", "GET, HEAD");
    responder.writeBody(withBody ? reply.body : QByteArray());
}

} // namespace

PreviewServer::PreviewServer(PreviewSite &site, LiveReload &liveReload, BoundedTcpServer *tcpServer, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_site(site)
    , m_liveReload(liveReload)
    , m_tcpServer(tcpServer)
{
    // Connections the TCP server turns away are logged here. The signal carries no request line,
    // so "-" takes its place.
    connect(tcpServer, &BoundedTcpServer::refused, this,
            [](const QString &peer, int status, const QString &reason) { logLine(peer, QStringLiteral("-"), status, reason); });
    bind(tcpServer);
}

bool PreviewServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QElapsedTimer timer;
    timer.start();
    // Reported before the first early return, so that refused requests count as handled too.
    m_tcpServer->requestHandled(socket);
    const QString peer = request.remoteAddress().toString();
    // The encoded form is logged: a line break sent as %0A stays three characters and cannot start
    // a log line of its own.
    const QString target = QString::fromUtf8(request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    const QString requestLine = QStringLiteral("\"%1 %2\"").arg(methodName(request.method()), target);
    QHttpServerResponder responder = makeResponder(request, socket);

    const bool isHead = request.method() == QHttpServerRequest::Method::Head;
    if (request.method() != QHttpServerRequest::Method::Get && !isHead) {
        const HttpReply refused{405, "text/plain; charset=utf-8", "Only GET and HEAD are answered.\n"};
        // The body can be sent without a check, because a HEAD request never enters this branch.
        write(responder, refused, true);
        logLine(peer, requestLine, refused.status, QStringLiteral("refused"));
        return true;
    }

    if (m_tcpServer->serverAddress().isLoopback() && !namesThisMachine(hostHeader(request))) {
        const HttpReply refused{403, "text/plain; charset=utf-8",
                                "This server answers requests for localhost and loopback addresses only.\n"};
        write(responder, refused, !isHead);
        logLine(peer, requestLine, refused.status, QStringLiteral("refused: host %1").arg(QString::fromLatin1(hostHeader(request).toPercentEncoding(":[]"))));
        return true;
    }

    // Decoded before PreviewSite judges the name, so "%2e%2e" is seen as ".." there.
    const QString path = request.url().path(QUrl::FullyDecoded);
    if (path == LiveReload::eventsPath && !isHead) {
        const QUrlQuery query = request.query();
        // The responder moves into LiveReload and must not be used here afterwards. The page name
        // is fully decoded because it has to equal the key under which PreviewSite recorded the
        // page: "50%25.html" must arrive as "50%.html".
        m_liveReload.subscribe(std::move(responder), query.queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded),
                               query.queryItemValue(QStringLiteral("state")));
        logLine(peer, requestLine, 200, QStringLiteral("event stream"));
        return true;
    }

    const HttpReply reply = m_site.respond(path);
    write(responder, reply, !isHead);
    // The time runs from the start of handleRequest, so it includes rendering the page.
    logLine(peer, requestLine, reply.status,
            QStringLiteral("%1 bytes %2 ms").arg(reply.body.size()).arg(timer.elapsed()));
    return true;
}

void PreviewServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
}

} // namespace Vorlin
