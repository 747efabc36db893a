/*
 * Exercises the engine and the templates it makes: finding plugin and script libraries, asking
 * template loaders in order, and what compiling and rendering leave behind on failure. Helpers put
 * plugins and scripts into temporary directories, and stub loaders and nodes act as told. Apart
 * from the first two tests, engines come from bareEngine(), so a test sees just the paths and
 * libraries it adds. Each _data method fills the table for the test of the same name. An expected
 * warning is announced before the call that logs it, and a test fails if the warning does not
 * come.
 */
#include "testengine.h"
#include "texttarget.h"

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/filter.h>
#include <vorlin/node.h>
#include <vorlin/outputstream.h>
#include <vorlin/taglibraryinterface.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

using namespace Vorlin;

namespace
{

// Having this library among the defaults is what makes the engine load script libraries. It is a
// switch more than a library: loadLibrary() returns null for it.
const QString scriptHost = QStringLiteral("vorlin_scriptabletags");

// A script library with one filter, to tell it apart from the test plugin.
const QByteArray filterScript = "var fromscript = function(input) { return input; };\n"
                                "fromscript.filterName = \"fromscript\";\n"
                                "Library.addFilter(\"fromscript\");\n";

// Creates the missing directories first, because opening a file for writing does not. False also
// covers a short write, such as on a full disk.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Copies a test plugin to <root>/zeph6/vorlin/<fileName>.
bool placePlugin(const QString &root, const QString &fileName, const QString &source)
{
    // The engine searches this subdirectory of each plugin path. QFile::copy() neither creates
    // directories nor replaces an existing file, so the directory is made first and a file name
    // can be placed once per root.
    const QString dir = root + QStringLiteral("/zeph6/vorlin/");
    QDir().mkpath(dir);
    return QFile::copy(source, dir + fileName);
}

// tagFilters() hands over objects the caller has to delete; just the names are kept. They come in
// hash order, so comparing them with a list is reliable for libraries with a single filter, like
// those used here.
QStringList filterNames(TagLibraryInterface *library)
{
    const QHash<QString, Filter *> filters = library->tagFilters();
    QStringList names = filters.keys();
    qDeleteAll(filters);
    return names;
}

// Answers as told and records what it was asked.
class StubLoader : public AbstractTemplateLoader
{
public:
    // Only CannotLoad makes canLoadTemplate() say no. ReturnsNull and Throws claim the name first,
    // so that the engine gets as far as loadByName().
    enum Behaviour {
        CannotLoad,
        ReturnsNull,
        ReturnsTemplate,
        Throws
    };

    // The template is made whatever the behaviour and belongs to no engine; a test recognizes it
    // by its pointer through ownTemplate().
    explicit StubLoader(Behaviour behaviour, std::pair<QString, QString> media = {})
        : m_behaviour(behaviour)
        , m_media(media)
        , m_template(new TemplateImpl(nullptr))
    {
    }

    Template loadByName(const QString &, const Engine *) const override
    {
        ++loadCalls;
        if (m_behaviour == Throws)
            throw Exception(ErrSyntax, QStringLiteral("stub cannot read"));
        return m_behaviour == ReturnsTemplate ? m_template : Template();
    }

    std::pair<QString, QString> getMediaUri(const QString &fileName) const override
    {
        mediaRequests << fileName;
        return m_media;
    }

    bool canLoadTemplate(const QString &) const override
    {
        return m_behaviour != CannotLoad;
    }

    Template ownTemplate() const
    {
        return m_template;
    }

    mutable int loadCalls = 0;
    mutable QStringList mediaRequests;

private:
    const Behaviour m_behaviour;
    const std::pair<QString, QString> m_media;
    const Template m_template;
};

class ThrowingNode : public Node
{
    Q_OBJECT
public:
    using Node::Node;

    void render(OutputStream *, Context *) const override
    {
        throw Exception(ErrInvalidBlockTag, QStringLiteral("third node failed"));
    }
};

// Renders as the test tells it, with the stream and context of the render.
class CallbackNode : public Node
{
    Q_OBJECT
public:
    using Render = std::function<void(OutputStream *, Context *)>;

    // The function is copied into the node and lives as long as the node, which its parent
    // deletes. Whatever a lambda captures by value lives that long too; captures by reference have
    // to outlast the rendering.
    CallbackNode(const Render &render, QObject *parent)
        : Node(parent)
        , m_render(render)
    {
    }

    void render(OutputStream *stream, Context *c) const override
    {
        m_render(stream, c);
    }

private:
    const Render m_render;
};

// Runs @p render on a thread of its own while the caller waits, as a tag
// may that renders its body elsewhere; its error comes back to the caller.
void renderOnAnotherThread(const std::function<void()> &render)
{
    // An exception that leaves the thread's function would end the program, so only its message is
    // carried over. An empty message means that nothing was thrown.
    QString error;
    QScopedPointer<QThread> thread(QThread::create([&] {
        try {
            render();
        } catch (const Exception &e) {
            error = e.message();
        }
    }));
    thread->start();
    // Waiting keeps the references captured by the thread's function valid while it runs, and
    // makes the write to error visible before it is read.
    thread->wait();
    // The code is ErrRenderLimit whatever the original was, since just the text crosses over.
    if (!error.isEmpty())
        throw Exception(ErrRenderLimit, error);
}

// Escapes by bracketing, so a test can tell which rule was used.
class BracketStream : public OutputStream
{
public:
    using OutputStream::OutputStream;

    // With the stock stream "<" comes out as "&lt;", with this one as "[<]", so the output tells
    // which class did the escaping.
    QString escape(const QString &input) const override
    {
        return QLatin1Char('[') + input + QLatin1Char(']');
    }
};

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshEngineDefaults();
    void pluginPathEditing();

    void loadPluginLibrary_data();
    void loadPluginLibrary();
    void loadedPluginIsCached_data();
    void loadedPluginIsCached();
    void scriptHostNameIsNoLibrary();
    void templateUsesPluginTags();
    void missingDefaultLibraryFailsCompilation();

    void scriptLibraries_data();
    void scriptLibraries();
    void scriptFoundThroughTemplateLoader();
    void unsafeLibraryNames_data();
    void unsafeLibraryNames();

    void loadByNameAsksLoadersInOrder_data();
    void loadByNameAsksLoadersInOrder();
    void loadByNameLetsLoaderExceptionsThrough();
    void templateNotFound();
    void nullLoaderIsPassedOver();
    void mediaUri_data();
    void mediaUri();

    void smartTrimIsTakenAtCreation();
    void emptyContentChangesNothing();
    void failedCompilationKeepsPreviousNodes();
    void compilingWithoutEngine_data();
    void compilingWithoutEngine();
    void renderFailureKeepsEarlierOutput();
    void renderIntoCallersStream_data();
    void renderIntoCallersStream();
    void nodesRenderedOnAnotherThread();
};

void TestEngine::freshEngineDefaults()
{
    // An engine straight from its constructor, since bareEngine() would remove what is compared
    // here. The installed plugin directory comes last, after the application's library paths.
    Engine engine;
    QCOMPARE(engine.defaultLibraries(),
             QStringList({QStringLiteral("vorlin_defaulttags"), QStringLiteral("vorlin_loadertags"),
                          QStringLiteral("vorlin_defaultfilters")}));
    QCOMPARE(engine.pluginPaths(), QCoreApplication::libraryPaths() << QStringLiteral(VORLIN_INSTALLED_PLUGIN_ROOT));
    QVERIFY(!engine.smartTrimEnabled());
    QVERIFY(engine.templateLoaders().isEmpty());
}

void TestEngine::pluginPathEditing()
{
    Engine engine;
    engine.setPluginPaths({QStringLiteral("/a"), QStringLiteral("/b")});
    // A path is added at the front and duplicates stay, so [/a, /b] becomes [/b, /a, /b].
    engine.addPluginPath(QStringLiteral("/b"));
    QCOMPARE(engine.pluginPaths(), QStringList({QStringLiteral("/b"), QStringLiteral("/a"), QStringLiteral("/b")}));
    // Removal compares letter case, so "/B" takes nothing away and three paths remain. The next
    // call removes both copies of "/b" at once.
    engine.removePluginPath(QStringLiteral("/B"));
    QCOMPARE(engine.pluginPaths().size(), 3);
    engine.removePluginPath(QStringLiteral("/b"));
    QCOMPARE(engine.pluginPaths(), QStringList({QStringLiteral("/a")}));

    engine.addDefaultLibrary(QStringLiteral("extra"));
    engine.addDefaultLibrary(QStringLiteral("extra"));
    QCOMPARE(engine.defaultLibraries().count(QStringLiteral("extra")), 2);
    engine.removeDefaultLibrary(QStringLiteral("extra"));
    QCOMPARE(engine.defaultLibraries().size(), 3);
}

void TestEngine::loadPluginLibrary_data()
{
    // Plugin files as "<plugin path>/<file name>=<taglib|notlib>"; the paths
    // are searched in the order given.
    QTest::addColumn<QStringList>("pluginFiles");
    QTest::addColumn<QStringList>("pluginPaths");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");

    const QStringList oneRoot{QStringLiteral("p1")};
    const QStringList twoRoots{QStringLiteral("p1"), QStringLiteral("p2")};
    QTest::newRow("plugin found") << QStringList{QStringLiteral("p1/enginetest.so=taglib")} << oneRoot
                                  << QStringLiteral("enginetest") << true;
    QTest::newRow("name is a prefix of the file")
        << QStringList{QStringLiteral("p1/enginetest_v2.so=taglib")} << oneRoot << QStringLiteral("enginetest") << true;
    QTest::newRow("no matching file") << QStringList{QStringLiteral("p1/other.so=taglib")} << oneRoot
                                      << QStringLiteral("enginetest") << false;
    QTest::newRow("root object is no tag library")
        << QStringList{QStringLiteral("p1/enginetest.so=notlib")} << oneRoot << QStringLiteral("enginetest") << false;
    // The file that sorts first decides for its directory. enginetest_a.so is no tag library, and
    // enginetest_b.so beside it is not tried.
    QTest::newRow("only the first match in name order is tried")
        << QStringList{QStringLiteral("p1/enginetest_a.so=notlib"), QStringLiteral("p1/enginetest_b.so=taglib")}
        << oneRoot << QStringLiteral("enginetest") << false;
    QTest::newRow("a bad first match moves on to the next path")
        << QStringList{QStringLiteral("p1/enginetest_a.so=notlib"), QStringLiteral("p1/enginetest_b.so=taglib"),
                       QStringLiteral("p2/enginetest.so=taglib")}
        << twoRoots << QStringLiteral("enginetest") << true;
    QTest::newRow("letter case of the file does not matter")
        << QStringList{QStringLiteral("p1/EngineTest.so=taglib")} << oneRoot << QStringLiteral("enginetest") << true;
    // By character code "B" comes before "a" and the real library would be found. Ignoring case
    // puts enginetest_a.so first, which is no tag library, so the search fails.
    QTest::newRow("name order ignores letter case")
        << QStringList{QStringLiteral("p1/enginetest_B.so=taglib"), QStringLiteral("p1/enginetest_a.so=notlib")}
        << oneRoot << QStringLiteral("enginetest") << false;
    // The name becomes part of a file name pattern, where ? stands for any one character, here the
    // t.
    QTest::newRow("a wildcard in the name matches")
        << QStringList{QStringLiteral("p1/enginetest.so=taglib")} << oneRoot << QStringLiteral("engine?est") << true;
    QTest::newRow("missing plugin directory is passed over")
        << QStringList{QStringLiteral("p2/enginetest.so=taglib")} << twoRoots << QStringLiteral("enginetest") << true;
}

void TestEngine::loadPluginLibrary()
{
    QFETCH(QStringList, pluginFiles);
    QFETCH(QStringList, pluginPaths);
    QFETCH(QString, name);
    QFETCH(bool, found);

    QTemporaryDir dir;
    // "p1/enginetest.so=taglib" is taken apart at the equals sign and then at the first slash. The
    // result is a copy of the tag library at p1/zeph6/vorlin/enginetest.so below the temporary
    // directory.
    for (const QString &entry : pluginFiles) {
        const QString target = entry.section(QLatin1Char('='), 0, 0);
        const QString source = entry.section(QLatin1Char('='), 1) == QLatin1String("taglib")
            ? QStringLiteral(ENGINE_TEST_TAGLIB)
            : QStringLiteral(ENGINE_TEST_NOTATAGLIB);
        QVERIFY(placePlugin(dir.filePath(target.section(QLatin1Char('/'), 0, 0)), target.section(QLatin1Char('/'), 1),
                            source));
    }

    auto engine = bareEngine();
    QStringList paths;
    for (const QString &path : pluginPaths)
        paths << dir.filePath(path);
    engine->setPluginPaths(paths);

    // Success and exception are both possible ends, and found says which one the row calls for;
    // the QVERIFY2 in each branch rejects the wrong one.
    try {
        TagLibraryInterface *library = engine->loadLibrary(name);
        QVERIFY2(found, "a library was loaded where none should be");
        QVERIFY(library);
        QCOMPARE(filterNames(library), QStringList{QStringLiteral("fromplugin")});
    } catch (const Exception &e) {
        QVERIFY2(!found, qPrintable(e.message()));
        QCOMPARE(e.code(), int(ErrSyntax));
        QStringList searched;
        for (const QString &path : std::as_const(paths))
            searched << path + QStringLiteral("/zeph6/vorlin");
        // The two-argument arg() replaces %1 and %2 in one pass, so a percent sign in a temporary
        // path is not taken for a place marker.
        QCOMPARE(e.message(), QStringLiteral("Plugin library '%1' not found. Searched: %2. Script libraries (%1.qs) "
                                             "are not searched: 'vorlin_scriptabletags' is not among the default "
                                             "libraries.")
                                  .arg(name, searched.join(QStringLiteral(", "))));
    }
}

void TestEngine::loadedPluginIsCached_data()
{
    QTest::addColumn<bool>("preload");
    QTest::newRow("loaded by loadLibrary") << false;
    QTest::newRow("preloaded as a default library") << true;
}

void TestEngine::loadedPluginIsCached()
{
    QFETCH(bool, preload);

    QTemporaryDir dir;
    QVERIFY(placePlugin(dir.path(), QStringLiteral("enginetest.so"), QStringLiteral(ENGINE_TEST_TAGLIB)));
    auto engine = bareEngine();
    engine->setPluginPaths({dir.path()});

    // Stays null in the preloaded row, where no pointer is at hand from loading the defaults; that
    // row can check only that two later calls agree.
    TagLibraryInterface *first = nullptr;
    if (preload) {
        engine->addDefaultLibrary(QStringLiteral("enginetest"));
        engine->loadDefaultLibraries();
    } else {
        first = engine->loadLibrary(QStringLiteral("enginetest"));
        QVERIFY(first);
    }

    // Neither the paths nor the file are looked at again.
    engine->setPluginPaths({});
    // With the paths emptied and the file gone, a new search would have to throw, so a result here
    // can only come from what the engine kept.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("zeph6/vorlin/enginetest.so"))));
    TagLibraryInterface *second = engine->loadLibrary(QStringLiteral("enginetest"));
    QVERIFY(second);
    if (first)
        QCOMPARE(second, first);
    QCOMPARE(engine->loadLibrary(QStringLiteral("enginetest")), second);
}

void TestEngine::scriptHostNameIsNoLibrary()
{
    auto engine = bareEngine();
    engine->addDefaultLibrary(scriptHost);
    engine->loadDefaultLibraries();
    // The host is loaded, yet asking for it gives null and no exception; a caller of loadLibrary()
    // has to allow for both ways of getting no library.
    QCOMPARE(engine->loadLibrary(scriptHost), static_cast<TagLibraryInterface *>(nullptr));
}

void TestEngine::templateUsesPluginTags()
{
    QTemporaryDir dir;
    QVERIFY(placePlugin(dir.path(), QStringLiteral("enginetest.so"), QStringLiteral(ENGINE_TEST_TAGLIB)));
    auto engine = bareEngine();
    engine->setPluginPaths({dir.path()});
    engine->addDefaultLibrary(QStringLiteral("enginetest"));

    // Text, tag and text make three nodes. The fail tag compiles without complaint and throws only
    // when rendered.
    const Template t = engine->newTemplate(QStringLiteral("before {% fail %} after"), QStringLiteral("uses-plugin"));
    QCOMPARE(t->errorString(), QString());
    QCOMPARE(t->nodeList().size(), 3);

    Context c;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("fail tag rendered")));
    QCOMPARE(t->render(&c), QStringLiteral("before "));
    QCOMPARE(t->error(), int(ErrInvalidBlockTag));
}

void TestEngine::missingDefaultLibraryFailsCompilation()
{
    // newTemplate() loads the default libraries as part of its work, so one missing library fails
    // even a text without tags. The error ends up in the template instead of being thrown.
    auto engine = bareEngine();
    engine->addDefaultLibrary(QStringLiteral("vorlin_nosuchlibrary"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("vorlin_nosuchlibrary")));
    const Template t = engine->newTemplate(QStringLiteral("plain text"), QStringLiteral("t"));
    QCOMPARE(t->error(), int(ErrSyntax));
    QCOMPARE(t->errorString(), QStringLiteral("Plugin library 'vorlin_nosuchlibrary' not found. Searched: no plugin "
                                              "paths. Script libraries (vorlin_nosuchlibrary.qs) are not searched: "
                                              "'vorlin_scriptabletags' is not among the default libraries."));
}

void TestEngine::scriptLibraries_data()
{
    // Both libraries are called enginetest and have one filter each, so the filter's name shows
    // which of them answered.
    QTest::addColumn<bool>("withPlugin");
    QTest::addColumn<bool>("withScriptHost");
    QTest::addColumn<bool>("pluginLoadedFirst");
    QTest::addColumn<QString>("expectedFilter"); // empty: not found

    QTest::newRow("script wins over a plugin of the same name")
        << true << true << false << QStringLiteral("fromscript");
    // The plugin was cached by the first call; loading the host later does not replace it with the
    // script.
    QTest::newRow("plugin loaded before the host stays")
        << true << true << true << QStringLiteral("fromplugin");
    QTest::newRow("script only") << false << true << false << QStringLiteral("fromscript");
    QTest::newRow("script only, no host") << false << false << false << QString();
    QTest::newRow("no host, plugin found") << true << false << false << QStringLiteral("fromplugin");
}

void TestEngine::scriptLibraries()
{
    QFETCH(bool, withPlugin);
    QFETCH(bool, withScriptHost);
    QFETCH(bool, pluginLoadedFirst);
    QFETCH(QString, expectedFilter);

    // Apart, since a plugin directory's first match by name would be the script.
    QTemporaryDir dir;
    // The q of enginetest.qs sorts before the s of enginetest.so. In rows without a plugin the
    // plugin root is never created, which the search has to cope with.
    const QString pluginRoot = dir.filePath(QStringLiteral("plugins"));
    const QString scriptRoot = dir.filePath(QStringLiteral("scripts"));
    QVERIFY(writeFile(scriptRoot + QStringLiteral("/zeph6/vorlin/enginetest.qs"), filterScript));
    if (withPlugin)
        QVERIFY(placePlugin(pluginRoot, QStringLiteral("enginetest.so"), QStringLiteral(ENGINE_TEST_TAGLIB)));

    auto engine = bareEngine();
    engine->setPluginPaths({pluginRoot, scriptRoot});
    try {
        // The order is the point of this step: the plugin has to be in the engine's cache before
        // the host is added and loaded.
        if (pluginLoadedFirst)
            engine->loadLibrary(QStringLiteral("enginetest"));
        if (withScriptHost) {
            engine->addDefaultLibrary(scriptHost);
            engine->loadDefaultLibraries();
        }
        TagLibraryInterface *library = engine->loadLibrary(QStringLiteral("enginetest"));
        QVERIFY(!expectedFilter.isEmpty());
        QCOMPARE(filterNames(library), QStringList{expectedFilter});
        // A script library keeps its container; its script runs again.
        QCOMPARE(engine->loadLibrary(QStringLiteral("enginetest")), library);
        QCOMPARE(filterNames(library), QStringList{expectedFilter});
    } catch (const Exception &e) {
        // Compared with loadPluginLibrary(), the message changes once a matching script lies in a
        // searched directory: it then names the file that exists.
        QVERIFY2(expectedFilter.isEmpty(), qPrintable(e.message()));
        // The script is there; the message says why it was not taken.
        QCOMPARE(e.message(), QStringLiteral("Plugin library 'enginetest' not found. Searched: %1/zeph6/vorlin, "
                                             "%2/zeph6/vorlin. enginetest.qs exists, but script libraries load only "
                                             "with 'vorlin_scriptabletags' among the default libraries.")
                                  .arg(pluginRoot, scriptRoot));
    }
}

void TestEngine::scriptFoundThroughTemplateLoader()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("templates/zeph6/vorlin/viatemplates.qs")), filterScript));

    auto engine = bareEngine();
    auto loader = QSharedPointer<FileSystemTemplateLoader>::create();
    // The engine has no plugin paths, so the script can only come from this loader. The engine
    // asks it for the file below zeph6/vorlin, and the loader resolves that against its template
    // directory.
    loader->setTemplateDirs({dir.filePath(QStringLiteral("templates"))});
    engine->addTemplateLoader(loader);
    engine->addDefaultLibrary(scriptHost);
    engine->loadDefaultLibraries();

    TagLibraryInterface *library = engine->loadLibrary(QStringLiteral("viatemplates"));
    QVERIFY(library);
    QCOMPARE(filterNames(library), QStringList{QStringLiteral("fromscript")});
}

void TestEngine::unsafeLibraryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expectedMediaRequests");

    // The control row: an ordinary name goes to the loaders as one request, with a leading slash.
    // Names with path parts, dots alone or nothing at all are turned down before any loader is
    // asked.
    QTest::newRow("safe name is looked up") << QStringLiteral("nosuchscript")
                                            << QStringList{QStringLiteral("/zeph6/vorlin/nosuchscript.qs")};
    QTest::newRow("parent directories") << QStringLiteral("../../../outside/evil") << QStringList();
    QTest::newRow("backslashes") << QStringLiteral("..\\..\\..\\outside\\evil") << QStringList();
    QTest::newRow("absolute path") << QDir::rootPath() + QStringLiteral("outside/evil") << QStringList();
    QTest::newRow("dots only") << QStringLiteral("..") << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
}

void TestEngine::unsafeLibraryNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expectedMediaRequests);

    // The parent-directory name leads from the plugin directory to a real
    // script and plugin outside it.
    QTemporaryDir dir;
    const QString pluginRoot = dir.filePath(QStringLiteral("plugins"));
    // These files exist so that a refusal cannot be put down to a missing file. From
    // plugins/zeph6/vorlin three steps up lead to the temporary directory, then down to
    // outside/evil; the check below confirms it.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("outside/evil.qs")), filterScript));
    QVERIFY(QFile::copy(QStringLiteral(ENGINE_TEST_TAGLIB), dir.filePath(QStringLiteral("outside/evil.so"))));
    QVERIFY(placePlugin(pluginRoot, QStringLiteral("enginetest.so"), QStringLiteral(ENGINE_TEST_TAGLIB)));
    QVERIFY(QFile::exists(pluginRoot + QStringLiteral("/zeph6/vorlin/../../../outside/evil.qs")));

    auto engine = bareEngine();
    engine->setPluginPaths({pluginRoot});
    auto loader = QSharedPointer<StubLoader>::create(StubLoader::CannotLoad);
    engine->addTemplateLoader(loader);
    engine->addDefaultLibrary(scriptHost);
    engine->addDefaultLibrary(name);
    // The name is a default library too, so this call meets it as well and must not throw. What it
    // asks of the loader is cleared, so the list below holds only the requests of loadLibrary().
    engine->loadDefaultLibraries();
    loader->mediaRequests.clear();

    try {
        engine->loadLibrary(name);
        QFAIL("an unsafe or missing name was loaded");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), int(ErrSyntax));
        QCOMPARE(e.message(), QStringLiteral("Plugin library '%1' not found. Searched: %2/zeph6/vorlin.").arg(name, pluginRoot));
    }
    QCOMPARE(loader->mediaRequests, expectedMediaRequests);
}

void TestEngine::loadByNameAsksLoadersInOrder_data()
{
    QTest::addColumn<QList<int>>("behaviours");
    QTest::addColumn<int>("winner"); // -1: the not-found template
    QTest::addColumn<QList<int>>("expectedLoadCalls");

    QTest::newRow("first that loads wins")
        << QList<int>{StubLoader::ReturnsTemplate, StubLoader::ReturnsTemplate} << 0 << QList<int>{1, 0};
    QTest::newRow("loader that cannot load is not asked to")
        << QList<int>{StubLoader::CannotLoad, StubLoader::ReturnsTemplate} << 1 << QList<int>{0, 1};
    // Null from a loader that claimed the name is no final answer: the first loader is asked once,
    // and so is the second.
    QTest::newRow("null result moves on")
        << QList<int>{StubLoader::ReturnsNull, StubLoader::ReturnsTemplate} << 1 << QList<int>{1, 1};
    QTest::newRow("nobody provides it")
        << QList<int>{StubLoader::CannotLoad, StubLoader::ReturnsNull} << -1 << QList<int>{0, 1};
}

void TestEngine::loadByNameAsksLoadersInOrder()
{
    QFETCH(QList<int>, behaviours);
    QFETCH(int, winner);
    QFETCH(QList<int>, expectedLoadCalls);

    auto engine = bareEngine();
    QList<QSharedPointer<StubLoader>> loaders;
    for (int behaviour : behaviours) {
        loaders << QSharedPointer<StubLoader>::create(StubLoader::Behaviour(behaviour));
        engine->addTemplateLoader(loaders.last());
    }
    QCOMPARE(engine->templateLoaders().size(), loaders.size());
    QCOMPARE(engine->templateLoaders().first(), loaders.first().staticCast<AbstractTemplateLoader>());

    const Template t = engine->loadByName(QStringLiteral("page"));
    QVERIFY(t);
    if (winner >= 0)
        QCOMPARE(t, loaders.at(winner)->ownTemplate());
    else
        QCOMPARE(t->error(), int(ErrSyntax));

    QList<int> loadCalls;
    for (const auto &loader : loaders)
        loadCalls << loader->loadCalls;
    QCOMPARE(loadCalls, expectedLoadCalls);
}

void TestEngine::loadByNameLetsLoaderExceptionsThrough()
{
    auto engine = bareEngine();
    // Would deliver the template if asked. An exception ends the search, unlike a null result, so
    // this loader's count has to stay 0.
    auto second = QSharedPointer<StubLoader>::create(StubLoader::ReturnsTemplate);
    engine->addTemplateLoader(QSharedPointer<StubLoader>::create(StubLoader::Throws));
    engine->addTemplateLoader(second);
    try {
        engine->loadByName(QStringLiteral("page"));
        QFAIL("the loader's exception was swallowed");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), QStringLiteral("stub cannot read"));
    }
    QCOMPARE(second->loadCalls, 0);
}

void TestEngine::templateNotFound()
{
    auto engine = bareEngine();
    const Template t = engine->loadByName(QStringLiteral("missing/page.html"));
    // A missing template is reported by a template object that carries the error and the name;
    // callers look at error(), not for null.
    QVERIFY(t);
    QCOMPARE(t->objectName(), QStringLiteral("missing/page.html"));
    QCOMPARE(t->error(), int(ErrSyntax));
    QCOMPARE(t->errorString(), QStringLiteral("Template not found, missing/page.html"));
    QCOMPARE(t->engine(), static_cast<const Engine *>(engine.get()));
    QVERIFY(t->nodeList().isEmpty());

    // Rendering what never loaded still reports why.
    Context c;
    QCOMPARE(t->render(&c), QString());
    QCOMPARE(t->error(), int(ErrSyntax));
    QCOMPARE(t->errorString(), QStringLiteral("Template not found, missing/page.html"));
}

void TestEngine::nullLoaderIsPassedOver()
{
    const std::pair<QString, QString> media{QStringLiteral("/base/"), QStringLiteral("logo.png")};
    auto stub = QSharedPointer<StubLoader>::create(StubLoader::ReturnsTemplate, media);
    auto engine = bareEngine();
    // The null pointer is kept in the list, which is why the size is 2, and each walk over the
    // loaders has to skip it.
    engine->addTemplateLoader({});
    engine->addTemplateLoader(stub);
    QCOMPARE(engine->templateLoaders().size(), 2);

    QCOMPARE(engine->loadByName(QStringLiteral("page")), stub->ownTemplate());
    QCOMPARE(engine->mediaUri(QStringLiteral("logo.png")), media);

    // The script-file search asks the loaders too.
    auto quiet = QSharedPointer<StubLoader>::create(StubLoader::CannotLoad);
    // The null loader stands ahead of the recorder. The one recorded request shows that the search
    // got past it and asked the next.
    auto scriptEngine = bareEngine();
    scriptEngine->addTemplateLoader({});
    scriptEngine->addTemplateLoader(quiet);
    scriptEngine->addDefaultLibrary(scriptHost);
    scriptEngine->loadDefaultLibraries();
    QVERIFY_THROWS_EXCEPTION(Exception, scriptEngine->loadLibrary(QStringLiteral("nosuchscript")));
    QCOMPARE(quiet->mediaRequests, QStringList{QStringLiteral("/zeph6/vorlin/nosuchscript.qs")});
}

void TestEngine::mediaUri_data()
{
    using Uri = std::pair<QString, QString>;
    QTest::addColumn<QList<Uri>>("answers");
    QTest::addColumn<Uri>("expected");
    QTest::addColumn<QList<int>>("expectedRequests");

    const Uri none;
    // The second part decides: an answer with an empty relative part counts as not found, even if
    // it has a base.
    const Uri baseOnly{QStringLiteral("/base/"), QString()};
    const Uri first{QStringLiteral("/one/"), QStringLiteral("logo.png")};
    const Uri second{QStringLiteral("/two/"), QStringLiteral("logo.png")};

    QTest::newRow("no loaders") << QList<Uri>() << none << QList<int>();
    QTest::newRow("first answer wins") << QList<Uri>{first, second} << first << QList<int>{1, 0};
    QTest::newRow("empty relative part moves on") << QList<Uri>{baseOnly, second} << second << QList<int>{1, 1};
    // When nothing is found, the last loader's answer is returned as it is, so the "/base/" of the
    // earlier loader is not kept.
    QTest::newRow("last answer when none is found") << QList<Uri>{baseOnly, none} << none << QList<int>{1, 1};
    QTest::newRow("last answer keeps its base") << QList<Uri>{none, baseOnly} << baseOnly << QList<int>{1, 1};
}

void TestEngine::mediaUri()
{
    using Uri = std::pair<QString, QString>;
    // The alias is needed because QFETCH is a macro: the comma in std::pair<QString, QString>
    // would split its argument in two.
    QFETCH(QList<Uri>, answers);
    QFETCH(Uri, expected);
    QFETCH(QList<int>, expectedRequests);

    auto engine = bareEngine();
    QList<QSharedPointer<StubLoader>> loaders;
    for (const Uri &answer : answers) {
        // These loaders say they cannot load templates and are asked all the same:
        // canLoadTemplate() has no say in media lookups.
        loaders << QSharedPointer<StubLoader>::create(StubLoader::CannotLoad, answer);
        engine->addTemplateLoader(loaders.last());
    }
    QCOMPARE(engine->mediaUri(QStringLiteral("logo.png")), expected);

    QList<int> requests;
    for (const auto &loader : loaders)
        requests << loader->mediaRequests.size();
    QCOMPARE(requests, expectedRequests);
}

void TestEngine::smartTrimIsTakenAtCreation()
{
    // The middle line holds just a comment. Without smart trim its two spaces and line break
    // remain; with it the whole line disappears, leaving a and b on adjacent lines.
    const QString text = QStringLiteral("a\n  {# note #}\nb");
    auto engine = bareEngine();
    const Template before = engine->newTemplate(text, QStringLiteral("before"));
    engine->setSmartTrimEnabled(true);
    QVERIFY(engine->smartTrimEnabled());
    const Template after = engine->newTemplate(text, QStringLiteral("after"));

    // Compiling again keeps the mode the template was made with.
    engine->setSmartTrimEnabled(false);
    after->setContent(text);

    Context c;
    QCOMPARE(before->render(&c), QStringLiteral("a\n  \nb"));
    QCOMPARE(after->render(&c), QStringLiteral("a\nb"));
    QCOMPARE(after->objectName(), QStringLiteral("after"));
}

void TestEngine::emptyContentChangesNothing()
{
    auto engine = bareEngine();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nosuchtag")));
    const Template t = engine->newTemplate(QStringLiteral("{% nosuchtag %}"), QStringLiteral("t"));
    QCOMPARE(t->error(), int(ErrInvalidBlockTag));
    const QString message = t->errorString();
    QVERIFY(message.contains(QLatin1String("nosuchtag")));

    // The error and its message have to survive, so setContent() with an empty text does not count
    // as a successful compile that resets them.
    t->setContent(QString());
    QCOMPARE(t->error(), int(ErrInvalidBlockTag));
    QCOMPARE(t->errorString(), message);
    QVERIFY(t->nodeList().isEmpty());
}

void TestEngine::failedCompilationKeepsPreviousNodes()
{
    auto engine = bareEngine();
    const Template t = engine->newTemplate(QStringLiteral("old"), QStringLiteral("t"));
    QCOMPARE(t->error(), int(ErrNone));
    // Copied before the second compile; the later comparison is by pointer, so the very same nodes
    // must still be in place, not equal new ones.
    const NodeList oldNodes = t->nodeList();
    QCOMPARE(oldNodes.size(), 1);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nosuchtag")));
    t->setContent(QStringLiteral("new {% nosuchtag %}"));
    QCOMPARE(t->error(), int(ErrInvalidBlockTag));
    QCOMPARE(static_cast<QList<Node *>>(t->nodeList()), static_cast<QList<Node *>>(oldNodes));
    // The text node made before the failure stays a child of the template.
    QCOMPARE(t->findChildren<Node *>().size(), 2);

    // The last good nodes render, and the failed compile is still reported.
    Context c;
    // Saved first, because rendering also reports through error(): a successful render must not
    // wipe the message of the failed compile.
    const QString message = t->errorString();
    QCOMPARE(t->render(&c), QStringLiteral("old"));
    QCOMPARE(t->error(), int(ErrInvalidBlockTag));
    QCOMPARE(t->errorString(), message);
}

void TestEngine::compilingWithoutEngine_data()
{
    QTest::addColumn<bool>("engineDestroyed");
    QTest::newRow("made without an engine") << false;
    QTest::newRow("engine destroyed since") << true;
}

void TestEngine::compilingWithoutEngine()
{
    QFETCH(bool, engineDestroyed);

    // Declared outside the block so that the template outlives its engine, which is destroyed at
    // the end of the inner scope.
    Template t;
    if (engineDestroyed) {
        auto engine = bareEngine();
        t = engine->newTemplate(QStringLiteral("first"), QStringLiteral("orphan"));
        QCOMPARE(t->engine(), static_cast<const Engine *>(engine.get()));
    } else {
        t.reset(new TemplateImpl(nullptr));
        t->setObjectName(QStringLiteral("orphan"));
    }
    // The template keeps no dangling pointer: engine() turns to null once the engine is destroyed,
    // the same state as in a template made without one.
    QCOMPARE(t->engine(), static_cast<const Engine *>(nullptr));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("orphan")));
    t->setContent(QStringLiteral("second"));
    // Without an engine setContent() does not throw; it sets an error that mentions the template's
    // name and the engine.
    QCOMPARE(t->error(), int(ErrSyntax));
    QVERIFY(t->errorString().contains(QLatin1String("orphan")));
    QVERIFY(t->errorString().contains(QLatin1String("engine")));
}

void TestEngine::renderFailureKeepsEarlierOutput()
{
    auto engine = bareEngine();
    // Starts from an empty template and builds the node list by hand. The template is the nodes'
    // parent and deletes them; setNodeList() decides what is rendered and in which order.
    const Template t = engine->newTemplate(QString(), QStringLiteral("t"));
    NodeList nodes;
    nodes.append(new TextNode(QStringLiteral("one "), t.get()));
    nodes.append(new TextNode(QStringLiteral("two "), t.get()));
    nodes.append(new ThrowingNode(t.get()));
    nodes.append(new TextNode(QStringLiteral("four"), t.get()));
    t->setNodeList(nodes);
    QCOMPARE(t->error(), int(ErrNone));

    Context c;
    // Plays the part of an entry from an earlier use of the context. Rendering clears it, and the
    // check below shows that this holds for a render that fails.
    c.addExternalMedia(QStringLiteral("/base/"), QStringLiteral("stale.png"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("third node failed")));
    QCOMPARE(t->render(&c), QStringLiteral("one two "));
    QCOMPARE(t->error(), int(ErrInvalidBlockTag));
    QCOMPARE(t->errorString(), QStringLiteral("third node failed"));
    QVERIFY(c.externalMedia().isEmpty());

    QString output;
    QTextStream textStream(&output);
    OutputStream stream(&textStream);
    // Needed again, as each ignoreMessage() covers one message. The caller's stream comes back
    // even after a failure, so error() has to be asked whether the output is cut short.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("third node failed")));
    QCOMPARE(t->render(&stream, &c), &stream);
    textStream.flush();
    QCOMPARE(output, QStringLiteral("one two "));
}

void TestEngine::renderIntoCallersStream_data()
{
    QTest::addColumn<int>("fieldWidth");
    QTest::addColumn<bool>("toDevice");
    QTest::addColumn<bool>("bracketing");
    QTest::addColumn<QString>("expected");

    // The value of v is "<". Each template writes its letter, the escaped value and a dot, then
    // come c from the last node and z after the render.
    QTest::newRow("string") << 0 << false << false << QStringLiteral("a&lt;.b&lt;.cz");
    QTest::newRow("device") << 0 << true << false << QStringLiteral("a&lt;.b&lt;.cz");
    // Each piece is padded on its own to five columns: "a" gets four spaces, "&lt;" one, "." four.
    // The width also has to hold in the nested template and for the z written afterwards.
    QTest::newRow("padded") << 5 << false << false << QStringLiteral("    a &lt;    .    b &lt;    .    c    z");
    // Shows that the nested render keeps using the caller's stream class; falling back to a plain
    // OutputStream would give "&lt;" for the second value.
    QTest::newRow("own escaping") << 0 << false << true << QStringLiteral("a[<].b[<].cz");
}

void TestEngine::renderIntoCallersStream()
{
    QFETCH(int, fieldWidth);
    QFETCH(bool, toDevice);
    QFETCH(bool, bracketing);
    QFETCH(QString, expected);

    auto engine = bareEngine();
    const Template inner = engine->newTemplate(QStringLiteral("b{{ v }}."), QStringLiteral("inner"));
    const Template outer = engine->newTemplate(QStringLiteral("a{{ v }}."), QStringLiteral("outer"));
    NodeList nodes = outer->nodeList();
    // Another template rendered into the same stream, in the middle of this one.
    nodes.append(new CallbackNode([inner](OutputStream *stream, Context *c) { inner->render(stream, c); }, outer.get()));
    nodes.append(new TextNode(QStringLiteral("c"), outer.get()));
    outer->setNodeList(nodes);

    // Declared before the stream, which holds a pointer to target.stream and so must be destroyed
    // first.
    TextTarget target(toDevice, fieldWidth);
    const std::unique_ptr<OutputStream> stream(bracketing ? new BracketStream(&target.stream)
                                                          : new OutputStream(&target.stream));

    Context c({{QStringLiteral("v"), QStringLiteral("<")}});
    QCOMPARE(outer->render(stream.get(), &c), stream.get());
    QCOMPARE(outer->error(), int(ErrNone));
    // The stream writes as before once the render is over.
    *stream << QStringLiteral("z");
    QCOMPARE(target.written(), expected);
}

void TestEngine::nodesRenderedOnAnotherThread()
{
    auto engine = bareEngine();
    const Template t = engine->newTemplate(QString(), QStringLiteral("t"));
    NodeList body;
    // Has the template as parent but is not in its node list, so it is rendered only through the
    // callback below.
    body.append(new TextNode(QStringLiteral("elsewhere"), t.get()));
    NodeList nodes;
    nodes.append(new TextNode(QStringLiteral("here, "), t.get()));
    // Copying the list copies pointers, not nodes. Inside, stream and c can be captured by
    // reference because renderOnAnotherThread() returns only after the thread has ended.
    const auto elsewhere = [body](OutputStream *stream, Context *c) {
        renderOnAnotherThread([&] { body.render(stream, c); });
    };
    nodes.append(new CallbackNode(elsewhere, t.get()));
    t->setNodeList(nodes);

    Context c;
    QCOMPARE(t->render(&c), QStringLiteral("here, elsewhere"));
    QCOMPARE(t->errorString(), QString());
}

QTEST_GUILESS_MAIN(TestEngine)

#include "tst_engine.moc"
