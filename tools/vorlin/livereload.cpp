/*
 * Holds the open event streams of browsers and compares, on a timer, the current state of each
 * stream's page with the state the stream remembers; a difference sends a reload event.
 * withScript() writes a page's name and state into its HTML, and the script sends both back when
 * it opens its stream, the two values subscribe() takes. The timer runs only while it has streams
 * to watch: subscribe() starts it and check() stops it once the last stream is dropped.
 */
#include "livereload.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtHttpServer/QHttpServerResponder>
#include <QtNetwork/QTcpSocket>

namespace Vorlin
{

namespace
{

// A comment line now and then lets a stream whose browser is gone fail on
// write, and keeps proxies from timing it out.
constexpr std::chrono::seconds heartbeatInterval{15};

// A JavaScript string literal that cannot end the script element it is in.
QString scriptString(const QString &text)
{
    // The text is wrapped in an array to get a JSON document, and the brackets are cut off again
    // below. Quotes and backslashes come out escaped.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    return literal.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
}

} // namespace

struct LiveReload::Stream {
    std::unique_ptr<QHttpServerResponder> responder;
    // The server deletes a connection's socket once the browser closes it.
    QPointer<QTcpSocket> socket;
    QString page;
    // The state last reported to the browser, at first the one its page was made from.
    QString state;

    void send(const QByteArray &event) const { responder->writeBody(event); }
};

const QString LiveReload::eventsPath = QStringLiteral("/__vorlin/events");

// The heartbeat is counted in checks: 15 s at a 500 ms interval makes 30. The inner bound avoids a
// division by zero, the outer one keeps the count at 1 when the interval is longer than 15 s.
LiveReload::LiveReload(StateOf stateOf, std::chrono::milliseconds checkInterval, QObject *parent)
    : QObject(parent)
    , m_stateOf(std::move(stateOf))
    , m_checksPerHeartbeat(int(qMax<qint64>(1, heartbeatInterval / qMax(checkInterval, std::chrono::milliseconds(1)))))
{
    m_timer.setInterval(checkInterval);
    connect(&m_timer, &QTimer::timeout, this, &LiveReload::check);
}

LiveReload::~LiveReload() = default;

QByteArray LiveReload::withScript(const QByteArray &html, const QString &page, const QString &state)
{
    const QString script = QStringLiteral(
                               "<script>(function () {\n"
                               "  var events = new EventSource(\"%1?page=\" + encodeURIComponent(%2) + \"&state=%3\");\n"
                               "  events.addEventListener(\"reload\", function () { events.close(); location.reload(); });\n"
                               "})();</script>\n")
                               .arg(eventsPath, scriptString(page), state);
    QByteArray result = html;
    // Lowercasing touches ASCII letters only and keeps the length, so the index also fits the
    // unchanged HTML. The last match is taken because the text may also occur earlier, in a script
    // for instance.
    const qsizetype bodyEnd = html.toLower().lastIndexOf("</body>");
    result.insert(bodyEnd < 0 ? result.size() : bodyEnd, script.toUtf8());
    return result;
}

void LiveReload::subscribe(QHttpServerResponder &&responder, const QString &page, const QString &state)
{
    auto stream = std::make_unique<Stream>();
    stream->responder = std::make_unique<QHttpServerResponder>(std::move(responder));
    stream->socket = stream->responder->socket();
    stream->page = page;
    stream->state = state;
    stream->responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    stream->responder->writeHeader("Content-Type", "text/event-stream");
    stream->responder->writeHeader("Cache-Control", "no-store");
    stream->responder->writeBody(": watching\n\n");
    m_streams.push_back(std::move(stream));
    // Checking at once catches a file that changed between the making of the page and the opening
    // of its stream.
    check();
    m_timer.start();
}

void LiveReload::check()
{
    const bool heartbeat = --m_checksUntilHeartbeat <= 0;
    if (heartbeat)
        m_checksUntilHeartbeat = m_checksPerHeartbeat;
    // States found in this pass, so that a page open in several tabs is asked for once.
    QHash<QString, QString> states;
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        Stream &stream = **it;
        if (!stream.socket || stream.socket->state() != QAbstractSocket::ConnectedState) {
            it = m_streams.erase(it);
            continue;
        }
        if (!states.contains(stream.page))
            states.insert(stream.page, m_stateOf(stream.page));
        const QString state = states.value(stream.page);
        if (state != stream.state) {
            // Remembering the new state makes each change send one event, not one per check.
            stream.state = state;
            stream.send("event: reload\ndata: reload\n\n");
        } else if (heartbeat) {
            stream.send(":\n\n");
        }
        ++it;
    }
    if (m_streams.empty())
        m_timer.stop();
}

} // namespace Vorlin
