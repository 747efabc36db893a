#ifndef VORLIN_TOOLS_LIVERELOAD_H
#define VORLIN_TOOLS_LIVERELOAD_H

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QHttpServerResponder;

namespace Vorlin
{

/// Tells browsers to reload a page once a file it was made from changed.
/// Each page carries a script that opens an event stream naming the page
/// and the state of its files when it was made; the stream gets a "reload"
/// event as soon as the page's state differs from that.
class LiveReload : public QObject
{
    Q_OBJECT
public:
    /// The state of the files a page was made from, as one text.
    using StateOf = std::function<QString(const QString &page)>;

    static const QString eventsPath;

    LiveReload(StateOf stateOf, std::chrono::milliseconds checkInterval, QObject *parent = nullptr);
    ~LiveReload() override;

    /// @p html with the script added before its closing body tag, or at its
    /// end when it has none.
    static QByteArray withScript(const QByteArray &html, const QString &page, const QString &state);

    /// Keeps the request's connection open as the page's event stream.
    void subscribe(QHttpServerResponder &&responder, const QString &page, const QString &state);

private:
    void check();

    struct Stream;
    std::vector<std::unique_ptr<Stream>> m_streams;
    const StateOf m_stateOf;
    QTimer m_timer;
    int m_checksUntilHeartbeat = 0;
    const int m_checksPerHeartbeat;
};

} // namespace Vorlin

#endif
