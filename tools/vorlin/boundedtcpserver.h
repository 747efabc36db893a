#ifndef VORLIN_TOOLS_BOUNDEDTCPSERVER_H
#define VORLIN_TOOLS_BOUNDEDTCPSERVER_H

#include <QtCore/QHash>
#include <QtNetwork/QTcpServer>

class QTcpSocket;

namespace Vorlin
{

/// A TCP server that bounds what one client can make the HTTP layer hold:
/// connections beyond the limit are answered 503 and closed, a connection
/// that sends more than the limit before its request was handled is
/// answered 431 and closed, and one on which nothing was sent either way for
/// a minute is closed, so that idle clients cannot hold every place.
class BoundedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    BoundedTcpServer(int maxConnections, qint64 maxRequestBytes, QObject *parent = nullptr);

    /// Starts a new request budget for the connection.
    void requestHandled(QTcpSocket *socket);

Q_SIGNALS:
    /// A connection was turned away with @p status.
    void refused(const QString &peer, int status, const QString &reason);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void refuse(QTcpSocket *socket, int status, const QByteArray &reason);
    void countBytes(QTcpSocket *socket);

    const int m_maxConnections;
    const qint64 m_maxRequestBytes;
    // Bytes received since the connection's last request was handled.
    QHash<QTcpSocket *, qint64> m_received;
};

} // namespace Vorlin

#endif
