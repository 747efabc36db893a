/*
 * Checks the options, builds the preview from the loaders up to the HTTP server, and runs the
 * event loop until something quits it. The loader chain is made inside the engine's construction
 * and shared with the site, which needs it to know what a page read. Every option is checked
 * before anything is built, and mistakes leave as UsageError. The objects live on this function's
 * stack and refer to those declared before them, so the order of declaration is also what makes
 * their destruction work.
 */
#include "servecommand.h"

#include "boundedtcpserver.h"
#include "commandline.h"
#include "livereload.h"
#include "previewserver.h"
#include "previewsite.h"
#include "quitonsignal.h"
#include "usedtemplates.h"

#include <vorlin/reloadingloaderdecorator.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>
#include <QtNetwork/QHostAddress>

#include <cstdio>

namespace Vorlin
{

namespace
{

const QString contextOption = QStringLiteral("context");
const QString dataOption = QStringLiteral("data");
const QString bindOption = QStringLiteral("bind");
const QString portOption = QStringLiteral("port");
const QString checkIntervalOption = QStringLiteral("check-interval");
const QString maxConnectionsOption = QStringLiteral("max-connections");

// Far above what a browser sends for a GET, far below what could hurt.
constexpr qint64 maxRequestBytes = 64 * 1024;

// Both bounds are allowed values. Text that is not a number, or does not fit an int, fails like
// one out of range: for --port, "70000" and "http" get the same message.
int numberOption(const QCommandLineParser &parser, const QString &option, int minimum, int maximum)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        throw UsageError{QStringLiteral("--%1 expects a number from %2 to %3, got '%4'")
                             .arg(option, QString::number(minimum), QString::number(maximum), parser.value(option))};
    return value;
}

// A page being written may run away; the server must stay up for the fix.
RenderLimits servedPageLimits()
{
    // Pages render on the thread that runs the event loop, so a slow page holds up all other
    // requests, for about ten seconds at these limits. The output limit, 64 << 20, is 67108864
    // bytes or 64 MiB.
    RenderLimits limits;
    limits.maxOutputBytes = qint64(64) << 20;
    limits.maxMilliseconds = 10000;
    limits.maxLoopIterations = 10000000;
    limits.maxValueSize = 16 << 20;
    return limits;
}

} // namespace

int runServe(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {contextOption, QStringLiteral("Render every page with the JSON object in <file>, read again when it changes."),
         QStringLiteral("file")},
        {dataOption, QStringLiteral("Merge <dir>/NAME.json, when it exists, over the context of page NAME."),
         QStringLiteral("dir")},
        {bindOption, QStringLiteral("Listen on <address> (default 127.0.0.1: this machine only)."),
         QStringLiteral("address"), QStringLiteral("127.0.0.1")},
        {portOption, QStringLiteral("Listen on <port> (default 8000; 0 picks a free one)."), QStringLiteral("port"),
         QStringLiteral("8000")},
        {checkIntervalOption, QStringLiteral("Look for changed files every <ms> milliseconds (default 250)."),
         QStringLiteral("ms"), QStringLiteral("250")},
        {maxConnectionsOption, QStringLiteral("Serve at most <n> connections at once (default 32)."), QStringLiteral("n"),
         QStringLiteral("32")},
    });
    parseArguments(parser, arguments, QStringLiteral("Serves the templates as pages, with live reload."), QString());
    if (!parser.positionalArguments().isEmpty())
        throw UsageError{QStringLiteral("serve takes no TEMPLATE; pages are chosen in the browser")};
    // parseArguments adds the --template-dir option, so it can be asked for only after that call.
    if (parser.values(QStringLiteral("template-dir")).isEmpty())
        throw UsageError{QStringLiteral("serve needs at least one --template-dir")};
    if (parser.value(contextOption) == QLatin1String("-"))
        throw UsageError{QStringLiteral("serve reads --context again when it changes: give a file, not standard input")};
    const QString bind = parser.value(bindOption);
    // QHostAddress parses literal addresses and looks up no names, so "localhost" needs a case of
    // its own; as plain text it would give a null address and be refused.
    const QHostAddress address = bind == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(bind);
    if (address.isNull())
        throw UsageError{QStringLiteral("--bind expects an IP address or localhost, got '%1'").arg(bind)};
    // The range is that of a quint16, so the cast at listen() loses nothing.
    const int port = numberOption(parser, portOption, 0, 65535);
    const std::chrono::milliseconds checkInterval(numberOption(parser, checkIntervalOption, 0, 60000));
    const int maxConnections = numberOption(parser, maxConnectionsOption, 1, 10000);

    // Filled by the callback below, which must have run before the site is made, because the site
    // takes its copies of both pointers then.
    QSharedPointer<ReloadingLoaderDecorator> templates;
    QSharedPointer<UsedTemplates> used;
    const ToolEngine engine(
        parser,
        [&](QSharedPointer<AbstractTemplateLoader> files) {
            // The engine gets the outermost loader: UsedTemplates notes the names asked for and
            // passes them to the reloading loader, which wraps the plain file loader.
            templates = QSharedPointer<ReloadingLoaderDecorator>::create(files);
            templates->setCheckInterval(checkInterval);
            used = QSharedPointer<UsedTemplates>::create(templates);
            return used;
        },
        servedPageLimits());
    PreviewSite site(engine, templates, used, {parser.value(contextOption), parser.value(dataOption)});
    // The loader and the live reload share one interval. The callback holds the site by reference,
    // so the site has to outlive it.
    LiveReload liveReload([&site](const QString &page) { return site.stateOf(page); }, checkInterval);

    // On the heap because PreviewServer takes it over. Until then nothing owns it, so a failed
    // listen() has to delete it, after its error text has been copied.
    auto *tcpServer = new BoundedTcpServer(maxConnections, maxRequestBytes);
    if (!tcpServer->listen(address, quint16(port))) {
        const QString error = tcpServer->errorString();
        delete tcpServer;
        throw UsageError{QStringLiteral("cannot listen on %1 port %2: %3").arg(address.toString()).arg(port).arg(error)};
    }
    PreviewServer server(site, liveReload, tcpServer);

    QTextStream err(stderr);
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString())
        : address.toString();
    // The port comes from the socket and not from the option, since --port 0 lets the system
    // choose.
    err << QStringLiteral("vorlin: serving http://%1:%2/").arg(host).arg(tcpServer->serverPort()) << Qt::endl;
    if (!address.isLoopback())
        err << QStringLiteral("vorlin: warning: %1 is reachable from other machines; they can read every template")
                   .arg(address.toString())
            << Qt::endl;
    // Returning from exec() rather than being killed by the signal lets the destructors above run.
    quitOnTerminationSignals();
    return QCoreApplication::exec();
}

} // namespace Vorlin
