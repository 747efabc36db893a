#ifndef VORLIN_TOOLS_PREVIEWSERVER_H
#define VORLIN_TOOLS_PREVIEWSERVER_H

#include <QtHttpServer/QAbstractHttpServer>

namespace Vorlin
{

class BoundedTcpServer;
class LiveReload;
class PreviewSite;
struct HttpReply;

/// The HTTP side of the preview: answers GET and HEAD only, on a loopback
/// address only for host names of this machine, hands the live reload
/// requests to LiveReload and all others to PreviewSite, and logs one line
/// per request to standard error.
///
/// Threads: every request is handled, and every template rendered, on the
/// thread that runs the server's event loop, so the engine, its loaders and
/// the contexts are only ever used by that one thread.
class PreviewServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    /// @p tcpServer must be listening; the server takes it over.
    PreviewServer(PreviewSite &site, LiveReload &liveReload, BoundedTcpServer *tcpServer,
                  QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    // Never called: handleRequest takes every request.
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    PreviewSite &m_site;
    LiveReload &m_liveReload;
    BoundedTcpServer *const m_tcpServer;
};

} // namespace Vorlin

#endif
