#include "boundedtcpserver.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

namespace Vorlin
{

namespace
{

// Longer than the heartbeat of an event stream, which counts as traffic.
constexpr std::chrono::seconds idleTimeout{60};

} // namespace

BoundedTcpServer::BoundedTcpServer(int maxConnections, qint64 maxRequestBytes, QObject *parent)
    : QTcpServer(parent)
    , m_maxConnections(maxConnections)
    , m_maxRequestBytes(maxRequestBytes)
{
}

void BoundedTcpServer::requestHandled(QTcpSocket *socket)
{
    const auto it = m_received.find(socket);
    if (it != m_received.end())
        *it = 0;
}

void BoundedTcpServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    if (m_received.size() >= m_maxConnections) {
        refuse(socket, 503, "too many connections");
        return;
    }
    m_received.insert(socket, 0);
    // A closed connection frees its place at once; the HTTP layer deletes
    // the socket only later, or not at all for one that never sent a request.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { m_received.remove(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_received.remove(socket); });
    // Connected before the HTTP layer connects its own handler, so this one
    // sees new data first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { countBytes(socket); });
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(idleTimeout);
    connect(idle, &QTimer::timeout, socket, &QTcpSocket::disconnectFromHost);
    connect(socket, &QTcpSocket::readyRead, idle, qOverload<>(&QTimer::start));
    connect(socket, &QTcpSocket::bytesWritten, idle, qOverload<>(&QTimer::start));
    idle->start();
    addPendingConnection(socket);
}

void BoundedTcpServer::countBytes(QTcpSocket *socket)
{
    // A connection being closed is no longer counted; it must not come back.
    const auto received = m_received.find(socket);
    if (received == m_received.end())
        return;
    *received += socket->bytesAvailable();
    if (*received <= m_maxRequestBytes)
        return;
    // Taken away before the HTTP layer sees it; the connection is done.
    socket->readAll();
    m_received.erase(received);
    refuse(socket, 431, "request too large");
}

void BoundedTcpServer::refuse(QTcpSocket *socket, int status, const QByteArray &reason)
{
    const QByteArray statusText = status == 503 ? "Service Unavailable" : "Request Header Fields Too Large";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText
                  + "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(reason.size() + 1) + "\r\n\r\n" + reason + '\n');
    emit refused(socket->peerAddress().toString(), status, QString::fromLatin1(reason));
    // The HTTP layer never saw it, or loses track of one cut off in the
    // middle of a request; deleting it later twice is harmless.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

} // namespace Vorlin
