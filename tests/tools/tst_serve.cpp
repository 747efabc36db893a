/*
 * Runs the built serve command as a child process and checks its answers over HTTP on the loopback
 * address. The first slot writes a small site into a temporary directory and starts a server
 * there; the later tests share both, except that the tests for connection bounds and render
 * options start servers of their own in that directory. Requests go through Qt's network manager
 * where a well-behaved client will do, and through a bare socket where the exact bytes matter. Qt
 * Test runs the slots in the order of their declaration, so the one that stops the shared server
 * has to stay last.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>

#include <memory>

#include <unistd.h>

using Files = QMap<QString, QByteArray>;

namespace
{

// A small site: pages with a global context and per-page data, an include,
// a broken template, media, and files the server must not hand out.
const Files site{
    {u"t/page.html"_qs, "<html><body><h1>Hello {{ who }}</h1>{% include \"part.html\" %}</body></html>\n"},
    {u"t/part.html"_qs, "<p>part {{ n }}</p>"},
    {u"t/plain.html"_qs, "Hello {{ who }}"},
    {u"t/notes.txt"_qs, "{{ who }} & co"},
    {u"t/sub/inner.html"_qs, "inner"},
    {u"t/bad.html"_qs, "first\nsecond <b>\n{{ x|nofilter }}\nfourth\n"},
    {u"t/child-of-bad.html"_qs, "{% extends \"bad.html\" %}"},
    {u"t/includes-missing.html"_qs, "before {% include \"gone.html\" %}"},
    {u"t/broken-data.html"_qs, "{{ who }}"},
    {u"t/runaway.html"_qs, "\n{{ '\\\\'|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes"
                           "|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes"
                           "|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes"
                           "|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes|addslashes }}"},
    {u"t/logo.png"_qs, "\x89PNG\r\n"},
    {u"t/style.css"_qs, "h1 { color: teal }"},
    {u"t/.hidden.html"_qs, "hidden"},
    {u"secret.html"_qs, "secret"},
    {u"ctx.json"_qs, R"({"who": "World", "n": 1})"},
    {u"data/page.html.json"_qs, R"({"who": "Data"})"},
    {u"data/broken-data.html.json"_qs, "{ nope"},
};

// Existing files are truncated, so the same call lays out a site and later edits a file of it. A
// file that cannot be opened ends the whole run, since the tests after it would report misleading
// failures.
void writeFiles(const QDir &root, const Files &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = root.filePath(it.key());
        // mkpath succeeds for a directory that exists already, so files sharing a directory need
        // no special case. For t/sub/inner.html it makes t and t/sub.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        // The QFile goes out of scope at the end of the turn, which flushes and closes it: once
        // writeFiles returns, the server process can read the new contents.
        file.write(it.value());
    }
}

// "vorlin serve" on a free loopback port.
class ServeProcess
{
public:
    // A failed QVERIFY returns from a test before the test reaches its own stop(). The server is
    // then ended here, so that no child process outlives its owner.
    ~ServeProcess()
    {
        if (m_process.state() != QProcess::NotRunning)
            stop();
    }

    /// Stops the server as Ctrl-C would; true when it ended cleanly, which
    /// in a sanitizer build also means without leaks.
    bool stop()
    {
        // On Unix this sends SIGTERM. The server has to handle it and leave by itself, because a
        // process that dies of a signal does not count as a normal exit below.
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            // After ten seconds the process is killed and waited for, so the QProcess is idle
            // again, but the stop counts as failed.
            m_process.kill();
            m_process.waitForFinished();
            return false;
        }
        // The exit code means something only after a normal exit, so both are asked.
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    // Port 0 lets the system pick a free port, so test runs side by side do not collide. The port
    // is then learned from the address the server prints, and returning after that line means that
    // callers can send requests at once. Relative paths in the arguments count from workingDir.
    bool start(const QStringList &arguments, const QString &workingDir)
    {
        m_process.setWorkingDirectory(workingDir);
        // waitForReadyRead() watches the current read channel, and the line looked for comes on
        // standard error.
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(QStringLiteral(VORLIN_TOOL),
                        QStringList{u"serve"_qs, u"--port"_qs, u"0"_qs} + arguments);
        // The pattern ends in a slash and a newline, so a line that has arrived in part, for
        // instance cut within the port number, does not match yet.
        static const QRegularExpression serving(QStringLiteral("serving (http://\\S+/)\n"));
        // One line can come in several pieces, so the text is gathered over the turns and matched
        // as a whole. The loop ends in failure after ten seconds of silence, or when the process
        // ends without printing its address.
        while (m_process.waitForReadyRead(10000)) {
            m_log += QString::fromUtf8(m_process.readAllStandardError());
            const QRegularExpressionMatch match = serving.match(m_log);
            if (match.hasMatch()) {
                m_base = QUrl(match.captured(1));
                return true;
            }
        }
        qWarning() << "vorlin serve did not start:" << m_log << m_process.readAllStandardOutput();
        return false;
    }

    QUrl url(const QString &pathAndQuery) const { return QUrl(m_base.toString() + pathAndQuery.mid(1)); }
    quint16 port() const { return quint16(m_base.port()); }

    // Returns the text since the start, not just the new part. QProcess receives output while
    // events are handled, so a test that expects a line soon has to poll this, as with
    // QTRY_VERIFY.
    QString log()
    {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log;
    }

private:
    QProcess m_process;
    QString m_log;
    // Holds the port the system picked, so it is of use only after start() returned true.
    QUrl m_base;
};

// What request() copies out of a reply before the reply is deleted. A status of 0 means that no
// HTTP status came, as after a refused connection.
struct Response {
    int status = 0;
    QByteArray contentType;
    QByteArray allow;
    qint64 contentLength = -1;
    QByteArray body;
};

// The answer to a request written as it is, for targets that a client
// library would tidy up first: up to the end of the body its Content-Length
// announces.
QByteArray rawResponse(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    // Without a connection the answer is empty, and when the server falls silent it is what came
    // until then. Callers check how the answer starts, so both show up as failures there.
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    // The bytes may still be queued after this; waitForReadyRead() sends them while it waits,
    // without an event loop.
    socket.write(request);
    static const QRegularExpression contentLength(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"));
    QByteArray answer;
    while (socket.waitForReadyRead(5000)) {
        answer += socket.readAll();
        // Negative until the blank line after the headers has arrived. Until then the length must
        // not be used, as the headers may be incomplete.
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        const QRegularExpressionMatch length = contentLength.match(QString::fromLatin1(answer.left(headerEnd)));
        // The 4 is the length of the blank line's two CR LF pairs. With headers of 100 bytes and a
        // Content-Length of 40, reading stops at 144 bytes. Waiting for the server to close
        // instead would cost five seconds on a connection that is kept open.
        if (headerEnd >= 0 && length.hasMatch() && answer.size() >= headerEnd + 4 + length.captured(1).toLongLong())
            break;
    }
    return answer;
}

} // namespace

class TestServe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void responses_data();
    void responses();
    void pathsThatLeaveTheDirectories_data();
    void pathsThatLeaveTheDirectories();
    void hostNamesOfOtherMachinesRefused_data();
    void hostNamesOfOtherMachinesRefused();
    void methodsOtherThanGetAndHeadRefused_data();
    void methodsOtherThanGetAndHeadRefused();
    void headAnswersWithoutBody();
    void oneLogLinePerRequest();
    void editedFilesServedFresh_data();
    void editedFilesServedFresh();
    void changeNotification_data();
    void changeNotification();
    void boundsRequestsAndConnections();
    void renderOptionsApply();
    void browserShowsPageAndErrorPage();
    void endsCleanlyOnTermination();

private:
    Response request(const QUrl &url, const QByteArray &verb = "GET");
    QString stateOf(const QByteArray &page) const;

    // Declared before m_server and so destroyed after it: the server has ended by the time its
    // working directory is removed.
    QTemporaryDir m_dir;
    QDir m_root;
    std::unique_ptr<ServeProcess> m_server;
    QNetworkAccessManager m_network;
};

// When a check in here fails, Qt Test runs none of the test functions, so they may take the site
// and a running server for granted.
void TestServe::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = QDir(m_dir.path());
    writeFiles(m_root, site);
    // The link lies inside the template directory and points at a file outside it, for the
    // "symbolic link out" row. writeFiles() can make plain files only.
    QVERIFY(QFile::link(m_root.filePath(u"secret.html"_qs), m_root.filePath(u"t/link.html"_qs)));
    m_server = std::make_unique<ServeProcess>();
    // The directories are relative to the working directory given last. The short check interval,
    // in milliseconds, lets the tests that edit files see a change within their time limits.
    QVERIFY(m_server->start({u"--template-dir"_qs, u"t"_qs, u"--context"_qs, u"ctx.json"_qs, u"--data"_qs,
                             u"data"_qs, u"--check-interval"_qs, u"50"_qs},
                            m_root.path()));
}

// Turns the asynchronous network call into a blocking one by running a local event loop until the
// reply has finished.
Response TestServe::request(const QUrl &url, const QByteArray &verb)
{
    // sendCustomRequest() sends the verb as given, so GET, HEAD and the methods to be refused take
    // the same path.
    QNetworkReply *reply = m_network.sendCustomRequest(QNetworkRequest(url), verb);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait if the reply does not finish. The loop is the timer's receiver, so a timer
    // left over from a quick reply dies with the loop.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Response response;
    // A missing attribute is an invalid QVariant, for which toInt() gives 0. A time-out thus fails
    // a status comparison instead of needing a check of its own.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.allow = reply->rawHeader("Allow");
    // Kept apart from the body's size, because the answer to HEAD announces a length without
    // sending a body. A missing header gives 0.
    response.contentLength = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    response.body = reply->readAll();
    reply->deleteLater();
    return response;
}

// The hexadecimal value that a served page carries for its event stream: "state=1a2b&" gives
// "1a2b", and a page without one gives an empty string.
QString TestServe::stateOf(const QByteArray &page) const
{
    static const QRegularExpression state(QStringLiteral("state=([0-9a-f]+)"));
    return state.match(QString::fromUtf8(page)).captured(1);
}

// A row lists texts that the body must contain and texts that it must not contain; an empty list
// checks nothing.
void TestServe::responses_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    const QByteArray html = "text/html; charset=utf-8";
    // The text stops before the page name, which differs from row to row, so one string fits them
    // all.
    const QString script = u"new EventSource(\"/__vorlin/events?page=\""_qs;
    QTest::newRow("listing") << u"/"_qs << 200 << html
                             << QStringList{u"<a href=\"/page.html\">page.html</a>"_qs,
                                            u"<a href=\"/sub/inner.html\">sub/inner.html</a>"_qs, u"notes.txt"_qs}
                             << QStringList{u"logo.png"_qs, u"style.css"_qs, u"hidden"_qs, script};
    // The context has who "World" and n 1, and the page's own data file sets who to "Data". The
    // heading takes the second, while the included part still finds n in the first.
    QTest::newRow("page data over the context")
        << u"/page.html"_qs << 200 << html << QStringList{u"<h1>Hello Data</h1><p>part 1</p>"_qs, script}
        << QStringList();
    QTest::newRow("context alone") << u"/plain.html"_qs << 200 << html << QStringList{u"Hello World"_qs}
                                   << QStringList();
    QTest::newRow("text page, no script") << u"/notes.txt"_qs << 200 << QByteArray("text/plain; charset=utf-8")
                                          << QStringList{u"World & co"_qs} << QStringList{script};
    QTest::newRow("page in a sub-directory") << u"/sub/inner.html"_qs << 200 << html << QStringList{u"inner"_qs}
                                             << QStringList();
    QTest::newRow("image") << u"/logo.png"_qs << 200 << QByteArray("image/png") << QStringList{u"PNG"_qs}
                           << QStringList();
    QTest::newRow("style sheet, not rendered") << u"/style.css"_qs << 200 << QByteArray("text/css; charset=utf-8")
                                               << QStringList{u"h1 { color: teal }"_qs} << QStringList();
    // The directory is a temporary one with a new name in each run, so the expected path is put
    // together here.
    QTest::newRow("missing template")
        << u"/nope.html"_qs << 404 << html
        << QStringList{u"Not found: nope.html"_qs, QStringLiteral("<code>%1</code>").arg(m_root.filePath(u"t"_qs)),
                       script}
        << QStringList();
    QTest::newRow("missing media") << u"/nope.png"_qs << 404 << html << QStringList{u"nope.png"_qs} << QStringList();
    // The unwanted text has a "<" behind it because the error page may well name .hidden.html. The
    // file's contents would be followed by the script tag, the file name by a dot.
    QTest::newRow("hidden file") << u"/.hidden.html"_qs << 404 << html << QStringList() << QStringList{u"hidden<"_qs};
    QTest::newRow("compile error")
        << u"/bad.html"_qs << 500 << html
        << QStringList{u"Template error: bad.html"_qs, u"In <code>bad.html</code>, line 3, column 1:"_qs,
                       u"Unknown filter: nofilter, line 2, bad.html"_qs,
                       u"<span class=\"failing\"><i>3 &gt; </i>{{ x|nofilter }}</span>"_qs,
                       u"<span><i>2   </i>second &lt;b&gt;</span>"_qs, u"<span><i>4   </i>fourth</span>"_qs, script}
        << QStringList{u"second <b>"_qs, u"<i>5"_qs};
    // The title names the page asked for, while the place and the excerpt belong to the parent.
    // The child's source, which holds the word "extends", must not be quoted.
    QTest::newRow("compile error in the parent")
        << u"/child-of-bad.html"_qs << 500 << html
        << QStringList{u"Template error: child-of-bad.html"_qs, u"In <code>bad.html</code>, line 3, column 1:"_qs,
                       u"<span class=\"failing\"><i>3 &gt; </i>{{ x|nofilter }}</span>"_qs}
        << QStringList{u"extends"_qs};
    // "before " is 7 characters long, so the tag starts in column 8.
    QTest::newRow("render error in an include")
        << u"/includes-missing.html"_qs << 500 << html
        << QStringList{u"Render error: includes-missing.html"_qs, u"In <code>includes-missing.html</code>, line 1, column 8:"_qs,
                       u"Template not found, gone.html, included from includes-missing.html"_qs,
                       u"<span class=\"failing\"><i>1 &gt; </i>before {% include &quot;gone.html&quot; %}</span>"_qs}
        << QStringList();
    // addslashes doubles backslashes, so the value grows as 1, 2, 4, 8 and so on along the chain.
    // The shared server is started without limit options, so its defaults have to stop this.
    QTest::newRow("runaway page stopped by the default limits")
        << u"/runaway.html"_qs << 500 << html
        << QStringList{u"Render error: runaway.html"_qs, u"Render limit exceeded: a filter made a value of size"_qs}
        << QStringList();
    QTest::newRow("malformed data file")
        << u"/broken-data.html"_qs << 500 << html
        << QStringList{u"Context error: broken-data.html"_qs, u"broken-data.html.json: malformed JSON at line 1"_qs}
        << QStringList();
}

void TestServe::responses()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    const Response response = request(m_server->url(path));
    QCOMPARE(response.status, status);
    QCOMPARE(response.contentType, contentType);
    const QString body = QString::fromUtf8(response.body);
    // The message carries the whole body, so a failing row shows what was served instead.
    for (const QString &text : present)
        QVERIFY2(body.contains(text), qPrintable(text + u" missing from "_qs + body));
    for (const QString &text : absent)
        QVERIFY2(!body.contains(text), qPrintable(text + u" found in "_qs + body));
}

void TestServe::pathsThatLeaveTheDirectories_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("dot-dot") << QByteArray("/../secret.html");
    // From t/sub two steps up lead to the directory that holds secret.html, so the path names a
    // real file once it is resolved.
    QTest::newRow("dot-dot after a directory") << QByteArray("/sub/../../secret.html");
    // %2e is an encoded dot and %2f an encoded slash: these targets lead upwards only after
    // decoding, so a check of the undecoded text would miss them.
    QTest::newRow("encoded dot-dot") << QByteArray("/%2e%2e/secret.html");
    QTest::newRow("encoded slashes") << QByteArray("/..%2f..%2fsecret.html");
    // The encoded slash leaves an absolute path once the target's own leading slash is taken off.
    QTest::newRow("absolute path") << QByteArray("/%2F" + QFile::encodeName(m_root.filePath(u"secret.html"_qs)));
    QTest::newRow("symbolic link out") << QByteArray("/link.html");
}

void TestServe::pathsThatLeaveTheDirectories()
{
    QFETCH(QByteArray, target);
    const QByteArray answer = rawResponse(m_server->port(), "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n"
                                                                              "Connection: close\r\n\r\n");
    // The status is the one for a missing file, so the answer does not tell that something exists
    // at that place.
    QVERIFY2(answer.startsWith("HTTP/1.1 404 "), answer.constData());
    // The error page may name secret.html, so the word alone proves nothing. The file holds just
    // "secret" without a newline, so an answer that delivered it would end in that word.
    QVERIFY(!answer.contains("secret\n") && !answer.endsWith("secret"));
}

// A page of another site that points its own name at the loopback address
// must not get the templates through the visitor's browser.
void TestServe::hostNamesOfOtherMachinesRefused_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("status");

    // The port is known because Qt Test calls data functions after initTestCase().
    const QByteArray port = QByteArray::number(m_server->port());
    QTest::newRow("loopback address") << "127.0.0.1:" + port << QByteArray("200");
    // Host names are compared without regard to case, and the port may be left out.
    QTest::newRow("localhost") << QByteArray("LocalHost") << QByteArray("200");
    QTest::newRow("IPv6 loopback") << "[::1]:" + port << QByteArray("200");
    QTest::newRow("other name") << "attacker.example:" + port << QByteArray("403");
    // Looking at the start of the name alone would let this one through.
    QTest::newRow("name that starts like an address") << QByteArray("127.0.0.1.attacker.example")
                                                      << QByteArray("403");
}

void TestServe::hostNamesOfOtherMachinesRefused()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, status);
    const QByteArray answer
        = rawResponse(m_server->port(), "GET /plain.html HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    QVERIFY2(answer.startsWith("HTTP/1.1 " + status + ' '), answer.constData());
    // Checked in both directions: the page's text is there with 200 and absent with 403.
    QCOMPARE(answer.contains("Hello World"), status == "200");
}

void TestServe::methodsOtherThanGetAndHeadRefused_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::newRow("POST") << QByteArray("POST");
    QTest::newRow("PUT") << QByteArray("PUT");
    QTest::newRow("DELETE") << QByteArray("DELETE");
}

void TestServe::methodsOtherThanGetAndHeadRefused()
{
    QFETCH(QByteArray, verb);
    const Response response = request(m_server->url(u"/page.html"_qs), verb);
    QCOMPARE(response.status, 405);
    // HTTP requires a 405 answer to list the methods that are allowed.
    QCOMPARE(response.allow, QByteArray("GET, HEAD"));
    QVERIFY(!response.body.contains("Hello"));
}

void TestServe::headAnswersWithoutBody()
{
    const Response get = request(m_server->url(u"/plain.html"_qs));
    const Response head = request(m_server->url(u"/plain.html"_qs), "HEAD");
    QCOMPARE(head.status, 200);
    QCOMPARE(head.contentType, get.contentType);
    // The length is compared with a real GET instead of a fixed number, because the page also
    // carries the script.
    QCOMPARE(head.contentLength, get.body.size());
    QVERIFY(head.body.isEmpty());
}

void TestServe::oneLogLinePerRequest()
{
    // The shared server has logged earlier tests already, so lines are counted from here.
    const qsizetype linesBefore = m_server->log().count(QLatin1Char('\n'));
    request(m_server->url(u"/plain.html?x=1"_qs));
    request(m_server->url(u"/nope.html"_qs));
    request(m_server->url(u"/plain.html"_qs), "POST");
    // The lines arrive some time after the answers, so the count is polled. Three requests with
    // three different outcomes must add exactly three lines.
    QTRY_COMPARE(m_server->log().count(QLatin1Char('\n')), linesBefore + 3);
    const QString log = m_server->log();
    QVERIFY(log.contains(QRegularExpression(QStringLiteral("127.0.0.1 \"GET /plain.html\\?x=1\" 200 \\d+ bytes"))));
    QVERIFY(log.contains(u"\"GET /nope.html\" 404 "_qs));
    QVERIFY(log.contains(u"\"POST /plain.html\" 405 refused"_qs));
}

// The rows edit the page itself, its parent and its data file. Each new text also has another
// length than the old one, so the edit shows even where file times are coarse.
void TestServe::editedFilesServedFresh_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QByteArray>("newText");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("page") << u"/fresh-page.html"_qs << Files{{u"t/fresh-page.html"_qs, "one"}} << u"t/fresh-page.html"_qs
                          << QByteArray("two, edited") << QByteArray("one") << QByteArray("two, edited");
    QTest::newRow("parent") << u"/fresh-child.html"_qs << Files{{u"t/fresh-child.html"_qs, "{% extends \"fresh-base.html\" %}"}, {u"t/fresh-base.html"_qs, "base one"}}
                            << u"t/fresh-base.html"_qs << QByteArray("base two, edited") << QByteArray("base one")
                            << QByteArray("base two, edited");
    QTest::newRow("data file") << u"/fresh-data.html"_qs << Files{{u"t/fresh-data.html"_qs, "{{ v }}"}, {u"data/fresh-data.html.json"_qs, R"({"v": "one"})"}}
                               << u"data/fresh-data.html.json"_qs << QByteArray(R"({"v": "two, edited"})")
                               << QByteArray("one") << QByteArray("two, edited");
}

void TestServe::editedFilesServedFresh()
{
    QFETCH(QString, page);
    // The alias is needed here: the comma in QMap<QString, QByteArray> would split the macro's
    // argument.
    QFETCH(Files, files);
    QFETCH(QString, edited);
    QFETCH(QByteArray, newText);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    writeFiles(m_root, files);
    const QUrl url = m_server->url(page);
    const QByteArray first = request(url).body;
    // This first request makes the server load the old text, without which the edit would prove
    // nothing. The script tag right behind the text shows that nothing else is left in the page.
    QVERIFY2(first.startsWith(before + "<script>"), first.constData());
    writeFiles(m_root, {{edited, newText}});
    // Files are looked at every 50 ms.
    QTRY_VERIFY_WITH_TIMEOUT(request(url).body.startsWith(after + "<script>"), 5000);
}

void TestServe::changeNotification_data()
{
    QTest::addColumn<bool>("editBeforeWatching");
    QTest::addColumn<bool>("edit");

    QTest::newRow("edited while watching") << false << true;
    QTest::newRow("edited before the stream opened") << true << true;
    QTest::newRow("unchanged page") << false << false;
}

// A page's event stream says "reload" once a file the page used changed,
// also when that happened between the page and the stream, and stays quiet
// otherwise.
void TestServe::changeNotification()
{
    QFETCH(bool, editBeforeWatching);
    QFETCH(bool, edit);

    // A file name for each row, such as watched-unchanged-page.html, keeps the edit of one row out
    // of the next.
    const QString page = QStringLiteral("watched-%1.html").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString part = u"t/part-"_qs + page;
    writeFiles(m_root, {{u"t/"_qs + page, "<body>{% include \"part-" + page.toUtf8() + "\" %}</body>"}, {part, "one"}});
    // The state stands for the files as they were when this page was served. Handing it back with
    // the event request lets the server notice an edit made in between.
    const QString state = stateOf(request(m_server->url(u"/"_qs + page)).body);
    QVERIFY(!state.isEmpty());

    if (edit && editBeforeWatching)
        writeFiles(m_root, {{part, "two, edited"}});
    QNetworkReply *events = m_network.get(
        QNetworkRequest(m_server->url(QStringLiteral("/__vorlin/events?page=%1&state=%2").arg(page, state))));
    QByteArray received;
    // An event stream does not finish, so request() would wait in vain; the data is collected as
    // it comes.
    connect(events, &QNetworkReply::readyRead, this, [&] { received += events->readAll(); });
    // A line starting with a colon is a comment in an event stream, which browsers ignore. Here it
    // shows that the stream is open, so an edit after it really happens while watching.
    QTRY_VERIFY(received.startsWith(": watching"));
    if (edit && !editBeforeWatching)
        writeFiles(m_root, {{part, "two, edited"}});

    if (edit)
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("event: reload\n"), 5000);
    else
        QTest::qWait(500); // ten looks at the files
    // For the unchanged page this is the actual check: after the wait, no reload may have been
    // sent.
    QCOMPARE(received.contains("event: reload\n"), edit);
    QCOMPARE(events->header(QNetworkRequest::ContentTypeHeader).toString(), u"text/event-stream"_qs);
    // The stream has no end of its own, so the client ends it.
    events->abort();
    events->deleteLater();
}

void TestServe::boundsRequestsAndConnections()
{
    // A server of its own, because a limit of two connections would get in the way of the other
    // tests.
    ServeProcess server;
    QVERIFY(server.start({u"--template-dir"_qs, u"t"_qs, u"--max-connections"_qs, u"2"_qs}, m_root.path()));

    // A header of 100 KiB gets 431, the status for header fields that are too large.
    const QByteArray tooLarge = rawResponse(server.port(), "GET /plain.html HTTP/1.1\r\nHost: localhost\r\nX-Filler: " + QByteArray(100 * 1024, 'x') + "\r\n\r\n");
    QVERIFY2(tooLarge.startsWith("HTTP/1.1 431 "), tooLarge.constData());

    QTcpSocket first, second;
    // Two connections that send nothing take up both places.
    for (QTcpSocket *socket : {&first, &second}) {
        socket->connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket->waitForConnected(5000));
    }
    QTest::qWait(300); // for the server to take both in
    const QByteArray third = rawResponse(server.port(), "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
    QVERIFY2(third.startsWith("HTTP/1.1 503 "), third.constData());

    first.close();
    // The server notices the close on its next turn; sanitizer builds on a
    // busy machine take seconds for that. One request per try: QTRY_VERIFY
    // would send one more to check, which finds the slot of the request that
    // just succeeded still taken and gets 503.
    QByteArray answer;
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    for (;;) {
        // Closing after the answer keeps a try from holding a place that the next one needs.
        answer = rawResponse(server.port(), "GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
        if (answer.startsWith("HTTP/1.1 200 ") || deadline.hasExpired())
            break;
        QTest::qWait(50);
    }
    QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.constData());
    // The second socket is still open here, so the server also has to end cleanly with a client
    // connected.
    QVERIFY2(server.stop(), qPrintable(server.log()));
}

// The options that concern rendering reach the server's engine: strict mode
// makes a misspelt name an error, a limit given replaces the default one.
void TestServe::renderOptionsApply()
{
    // One page fails under strict mode, one has a misspelt name that a default covers, and one
    // loops more often than the limit allows.
    writeFiles(m_root, {{u"t/misspelt.html"_qs, "Hi {{ who }} {{ whoo }}"}, {u"t/defaulted.html"_qs, "Hi {{ whoo|default:\"you\" }}"}, {u"t/loop.html"_qs, "{% for c in \"abcdefghij\" %}{{ c }}{% endfor %}"}});
    ServeProcess server;
    QVERIFY(server.start({u"--template-dir"_qs, u"t"_qs, u"--context"_qs, u"ctx.json"_qs, u"--strict"_qs,
                          u"--limit-loops"_qs, u"5"_qs},
                         m_root.path()));

    const Response misspelt = request(server.url(u"/misspelt.html"_qs));
    QCOMPARE(misspelt.status, 500);
    QVERIFY2(misspelt.body.contains("Undefined variable 'whoo'"), misspelt.body.constData());
    // "Hi {{ who }} " is 13 characters long, so the misspelt variable starts in column 14. The
    // valid one before it raises no error.
    QVERIFY(misspelt.body.contains("In <code>misspelt.html</code>, line 1, column 14:"));
    const Response defaulted = request(server.url(u"/defaulted.html"_qs));
    QCOMPARE(defaulted.status, 200);
    QVERIFY(defaulted.body.startsWith("Hi you"));
    // The string has ten letters, so the loop passes the limit of 5 halfway.
    const Response loop = request(server.url(u"/loop.html"_qs));
    QCOMPARE(loop.status, 500);
    QVERIFY2(loop.body.contains("Render limit exceeded: over 5 loop iterations"), loop.body.constData());
    QVERIFY2(server.stop(), qPrintable(server.log()));
}

// The page as a real browser builds it, and the error page; both are also
// saved as screenshots next to the test.
void TestServe::browserShowsPageAndErrorPage()
{
    const QString chromium = QStandardPaths::findExecutable(u"chromium"_qs);
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");

    // A new profile for each call keeps caches and settings of one run out of the next; it is
    // removed when the call returns.
    const auto runBrowser = [&](const QStringList &arguments) {
        QTemporaryDir profile;
        QStringList flags{u"--headless"_qs,
                          u"--disable-gpu"_qs,
                          u"--disable-quic"_qs,
                          u"--no-first-run"_qs,
                          u"--disable-background-networking"_qs,
                          u"--disable-component-update"_qs,
                          u"--disable-sync"_qs,
                          u"--user-data-dir="_qs + profile.path()};
        // The browser's sandbox refuses to run as root.
        if (geteuid() == 0)
            flags << u"--no-sandbox"_qs;
        QProcess browser;
        browser.start(chromium, flags + arguments);
        // The text returned on a time-out fails the checks that follow and appears in their
        // messages.
        if (!browser.waitForFinished(60000))
            return QByteArray("browser did not finish");
        return browser.readAllStandardOutput();
    };

    // --dump-dom prints the document after the browser has parsed it and run its scripts, not the
    // bytes received.
    const QByteArray page = runBrowser({u"--dump-dom"_qs, m_server->url(u"/page.html"_qs).toString()});
    QVERIFY2(page.contains("<h1>Hello Data</h1><p>part 1</p>"), page.constData());
    // The page's script ran and asked for the page's change notifications.
    QTRY_VERIFY(m_server->log().contains(u"\"GET /__vorlin/events?page=page.html&state="_qs));
    const QByteArray errorPage = runBrowser({u"--dump-dom"_qs, m_server->url(u"/bad.html"_qs).toString()});
    QVERIFY2(errorPage.contains("Unknown filter: nofilter, line 2, bad.html"), errorPage.constData());
    QVERIFY(errorPage.contains("<span class=\"failing\"><i>3 &gt; </i>{{ x|nofilter }}</span>"));

    const QString screenshot = QDir(QStringLiteral(VORLIN_SCREENSHOT_DIR)).filePath(u"serve-error.png"_qs);
    // Without this, a screenshot from an earlier run would satisfy the size check below.
    QFile::remove(screenshot);
    runBrowser({u"--screenshot="_qs + screenshot, u"--window-size=900,520"_qs,
                m_server->url(u"/bad.html"_qs).toString()});
    QVERIFY2(QFileInfo(screenshot).size() > 0, qPrintable(screenshot));
}

// The server has answered the tests before this one by now, so resources that their requests left
// behind can show in its exit code.
void TestServe::endsCleanlyOnTermination()
{
    QVERIFY2(m_server->stop(), qPrintable(m_server->log()));
}

// Runs with a QCoreApplication, which provides the event loop that networking and processes need,
// without a display.
QTEST_GUILESS_MAIN(TestServe)
#include "tst_serve.moc"
