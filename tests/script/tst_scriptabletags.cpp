/*
 * Checks a plugin that lets template tags and filters be written in script, from two sides. Some
 * tests call the plugin's TagLibraryInterface directly with a script path and inspect or apply the
 * factories and filters it returns; others build an Engine, compile template text with it and
 * compare the rendered output or the error left on the template. The direct tests share one plugin
 * instance, which they fetch anew through pluginHost() since the first test deletes and renews it.
 * Expected texts depend on the script libraries under the test root, in places down to their line
 * numbers, so scripts and tables must change together.
 */
#include "context.h"
#include "engine.h"
#include "exception.h"
#include "filter.h"
#include "node.h"
#include "safestring.h"
#include "taglibraryinterface.h"
#include "template.h"
#include "testengine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPluginLoader>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vorlin;

namespace
{

// A value the script engine can only carry as an opaque variant.
struct Opaque {
    int value = 0;
};
// QVariant compares two values of a custom type through the type's own equality operator. Without
// this one, two variants that both hold Opaque{7} would count as different and the "opaque variant
// out" row could not pass.
bool operator==(const Opaque &a, const Opaque &b)
{
    return a.value == b.value;
}

// The name "scripttags" becomes the file zeph6/vorlin/scripttags.qs below the test root. Expected
// error messages are built from the same path, so it has to be spelled exactly as the plugin
// reports it.
QString libraryPath(const QString &name)
{
    return QStringLiteral(VORLIN_TEST_SCRIPT_ROOT "/zeph6/vorlin/%1.qs").arg(name);
}

// An engine that loads only the script host and the given script libraries.
std::unique_ptr<Engine> scriptEngine(const QStringList &libraries)
{
    // The script host goes first in the list and the script libraries follow:
    // scriptEngine({"scripttags"}) asks for vorlin_scriptabletags, then scripttags. The caller
    // owns the engine and may destroy it before its templates, as templateOutlivesEngine() does.
    auto engine = std::make_unique<Engine>();
    engine->setPluginPaths({QStringLiteral(VORLIN_TEST_SCRIPT_ROOT)});
    setDefaultLibraries(*engine, QStringList{QStringLiteral("vorlin_scriptabletags")} + libraries);
    return engine;
}

QPluginLoader &pluginLoader()
{
    // Built on first use and kept until the program ends. Loaders for the same file share one
    // plugin instance, so what libraryIsScriptHostPlugin() does through its own loader also
    // affects the instance seen here.
    static QPluginLoader loader(QStringLiteral(VORLIN_LIBRARY_FILE));
    return loader;
}

// The result is null when the plugin can't be loaded or doesn't offer the interface, so callers
// verify it before use. instance() creates the object on demand, which is why callers ask again
// instead of keeping the pointer between tests.
TagLibraryInterface *pluginHost()
{
    return qobject_cast<TagLibraryInterface *>(pluginLoader().instance());
}

} // namespace

// The macro specialises a Qt template, which can't be done from inside the unnamed namespace, so
// it stands here at global scope.
Q_DECLARE_METATYPE(Opaque)

class TestScriptableTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, after the last test function. It must stay the final user of the
    // shared instance, because the pointers handed out by pluginHost() dangle afterwards.
    void cleanupTestCase();

    void libraryIsScriptHostPlugin();

    // Qt Test pairs a slot with the one of the same name plus "_data": the data slot fills a table
    // and the test slot then runs once per row. QFETCH finds a column by its name and type, so a
    // column and its QFETCH must be changed together.
    void registrations_data();
    void registrations();
    void libraryFileIsAPipe();

    void scriptFailsToEvaluate_data();
    void scriptFailsToEvaluate();

    void renderTags_data();
    void renderTags();

    void factoryErrors_data();
    void factoryErrors();
    void nodeHandedOutTwice();
    void renderErrors_data();
    void renderErrors();
    void scriptEngineUsableAfterRelayedError();

    void filterConversions_data();
    void filterConversions();
    void filterSafety_data();
    void filterSafety();
    void filterArgumentRule_data();
    void filterArgumentRule();

    void redefinedNodeConstructor();
    void nodeTakesConstructorName();
    void templateOutlivesEngine();
    void scriptEngineDoesNotGrow_data();
    void scriptEngineDoesNotGrow();
    void applicationObjectsOutliveFilters_data();
    void applicationObjectsOutliveFilters();
};

void TestScriptableTags::cleanupTestCase()
{
    // Qt never deletes a plugin's instance; the leak checker would see it.
    delete pluginLoader().instance();
}

void TestScriptableTags::libraryIsScriptHostPlugin()
{
    QPluginLoader loader(QStringLiteral(VORLIN_LIBRARY_FILE));
    // The metadata is embedded in the library file and can be read without creating the plugin
    // object, so these checks come before the call to instance().
    const QJsonObject metaData = loader.metaData();
    QCOMPARE(metaData.value(QLatin1String("IID")).toString(),
             QStringLiteral("org.vorlin.Vorlin.TagLibraryInterface"));
    QCOMPARE(metaData.value(QLatin1String("className")).toString(), QStringLiteral("ScriptableTagLibrary"));

    // A QPointer turns null when its object is destroyed. The check after the delete further down
    // relies on that; a plain pointer would still hold the old address.
    QPointer<QObject> instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    QVERIFY(instance->inherits("Vorlin::ScriptableTagLibrary"));
    QCOMPARE(instance->metaObject()->className(), "Vorlin::ScriptableTagLibrary");
    QVERIFY(qobject_cast<TagLibraryInterface *>(instance.data()));
    // qobject_cast looks the interface up by its IID, while this lookup uses the plain class name.
    // Both ways have to succeed.
    QVERIFY(instance->qt_metacast("TagLibraryInterface"));
    // Asking again while the object is alive must return the same object, not a second host.
    QCOMPARE(loader.instance(), instance.data());

    // Values crossing between scripts and slots travel under these names.
    for (const char *name : {"Vorlin::Engine*", "Vorlin::Node*", "ScriptableContext*", "ScriptableFilterExpression*",
                             "QList<QObject*>"})
        QVERIFY2(QMetaType::fromName(name).isValid(), name);

    // The instance function makes a new host once the shared one is gone.
    delete instance.data();
    QVERIFY(!instance);
    // The new object stays behind as the shared instance for the tests that follow, and
    // cleanupTestCase() deletes it. A host pointer taken before the delete above must not be used
    // after it.
    QObject *renewed = loader.instance();
    QVERIFY(renewed);
    QVERIFY(renewed->inherits("Vorlin::ScriptableTagLibrary"));
}

void TestScriptableTags::registrations_data()
{
    // The expected names have to be listed in sorted order, since the test sorts the hash keys
    // before it compares them.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("filters");

    // A path that doesn't exist yields two empty tables, not an exception.
    QTest::newRow("missing file") << QStringLiteral("/no/such/dir/none.qs") << QStringList() << QStringList();
    // "twice" is registered twice, "ghost" names no function; two filters
    // without a "filterName" both land under "undefined".
    QTest::newRow("replaced and unnamed") << libraryPath(QStringLiteral("registrations"))
                                          << QStringList{QStringLiteral("first"), QStringLiteral("ghost"),
                                                         QStringLiteral("twice")}
                                          << QStringList{QStringLiteral("undefined"), QStringLiteral("upper2")};
}

void TestScriptableTags::registrations()
{
    QFETCH(QString, path);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, filters);

    TagLibraryInterface *host = pluginHost();
    QVERIFY(host);
    const QHash<QString, AbstractNodeFactory *> factories = host->tagFactories(path);
    const QHash<QString, Filter *> filterTable = host->tagFilters(path);

    // A QHash returns its keys in no fixed order, so they are sorted to make the comparison
    // repeatable.
    QStringList factoryKeys = factories.keys();
    factoryKeys.sort();
    QStringList filterKeys = filterTable.keys();
    filterKeys.sort();
    QCOMPARE(factoryKeys, tags);
    QCOMPARE(filterKeys, filters);
    // A factory with a parent would be deleted by that parent as well as by the qDeleteAll below,
    // so the caller's ownership depends on this.
    for (AbstractNodeFactory *factory : factories)
        QVERIFY(!factory->parent());

    // The last registration without a global wins "undefined"; using it is harmless.
    if (Filter *unnamed = filterTable.value(QStringLiteral("undefined")))
        QVERIFY(!unnamed->apply(QStringLiteral("x")).isValid());

    // The tables hold plain pointers and free nothing themselves; the caller has to delete the
    // factories and filters.
    qDeleteAll(factories);
    qDeleteAll(filterTable);
}

// Opening a pipe to read it waits for a writer; a library must not.
void TestScriptableTags::libraryFileIsAPipe()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piped.qs"));
    // The POSIX calls need the path in the file system's encoding. The bytes are kept in a
    // variable because the watchdog thread still uses them long after mkfifo has returned.
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    TagLibraryInterface *host = pluginHost();
    QVERIFY(host);

    // Should a load wait on the pipe, a writer that comes and goes lets it
    // go on, and the test fails instead of hanging.
    std::atomic<bool> loaded{false};
    // Becomes true only when the watchdog managed to open the pipe for writing, which requires
    // that someone had it open for reading at that moment.
    std::atomic<bool> released{false};
    // The thread captures the local variables by reference, so it has to be waited for before this
    // function returns.
    QThread *watchdog = QThread::create([&] {
        // A load that doesn't touch the pipe finishes well within these ten seconds, and the
        // thread then leaves the first loop without ever opening the pipe.
        const QDeadlineTimer patience(std::chrono::seconds(10));
        while (!loaded && !patience.hasExpired())
            QThread::msleep(10);
        // One release may not be enough, because tagFactories() and tagFilters() are separate
        // loads and either could wait on the pipe. The thread therefore keeps offering a writer
        // until both have returned.
        while (!loaded) {
            // With O_NONBLOCK, opening a pipe for writing fails at once when nobody is reading it.
            // Without the flag the watchdog itself could hang here and wait() would never return.
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                released = true;
                ::close(writer);
            }
            QThread::msleep(10);
        }
    });
    watchdog->start();
    const QHash<QString, AbstractNodeFactory *> factories = host->tagFactories(path);
    const QHash<QString, Filter *> filters = host->tagFilters(path);
    // This has to be set before wait(), since the thread's loops end only when they see it.
    loaded = true;
    watchdog->wait();
    delete watchdog;
    // Checked ahead of the tables so that a load which waited is reported as such. Not waiting
    // isn't sufficient either: the pipe must then give empty tables, like a missing file.
    QVERIFY2(!released, "loading the library waited on the pipe");
    QVERIFY(factories.isEmpty());
    QVERIFY(filters.isEmpty());
}

void TestScriptableTags::scriptFailsToEvaluate_data()
{
    // The message column holds a fragment, not the full text. The same fragment is looked for in
    // the exception thrown by the host and in the error of a template compiled with that library.
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("message");

    QTest::newRow("syntax error") << QStringLiteral("broken_syntax")
                                  << QStringLiteral("SyntaxError: Expected token `)' (%1, line 1)")
                                         .arg(libraryPath(QStringLiteral("broken_syntax")));
    QTest::newRow("throws at top level") << QStringLiteral("broken_throw") << QStringLiteral("top level failure");
    QTest::newRow("library error at top level") << QStringLiteral("broken_variable")
                                                << QStringLiteral("Variable may not end with a dot: name.");
    QTest::newRow("fails on its second run") << QStringLiteral("broken_second") << QStringLiteral("second evaluation");
}

void TestScriptableTags::scriptFailsToEvaluate()
{
    QFETCH(QString, library);
    QFETCH(QString, message);

    TagLibraryInterface *host = pluginHost();
    QVERIFY(host);
    // Declared outside the try block so that the guard can free the factories when tagFactories()
    // succeeds and tagFilters() then throws, which a script failing only on a later run can cause.
    QHash<QString, AbstractNodeFactory *> factories;
    const auto cleanup = qScopeGuard([&] { qDeleteAll(factories); });
    try {
        factories = host->tagFactories(libraryPath(library));
        qDeleteAll(host->tagFilters(libraryPath(library)));
        QFAIL("no exception");
    } catch (const Exception &e) {
        // QCOMPARE wants both sides to have the same type, hence the cast of the enumerator to
        // int.
        QCOMPARE(e.code(), int(ErrSyntax));
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }

    // Through an engine the same failure arrives differently: newTemplate() throws nothing and the
    // template carries the error, even though its text "text" uses no tag or filter at all.
    auto engine = scriptEngine({library});
    const Template t = engine->newTemplate(QStringLiteral("text"), QStringLiteral("page"));
    QCOMPARE(t->error(), int(ErrSyntax));
    QVERIFY2(t->errorString().contains(message), qPrintable(t->errorString()));

    // A library that fails leaves the host able to run the next one.
    auto working = scriptEngine({QStringLiteral("scripttags")});
    const Template next = working->newTemplate(QStringLiteral("{% wrap %}x{% endwrap %}"), QStringLiteral("next"));
    QCOMPARE(next->error(), int(ErrNone));
}

void TestScriptableTags::renderTags_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QVariantHash>("values");
    QTest::addColumn<QString>("expected");

    // The two value sets hold the same text and differ only in the mark. As a plain string, a<b is
    // escaped when a variable is written out; marked Safe, it is written as it stands.
    const QVariantHash markup{{QStringLiteral("name"), QStringLiteral("a<b")}};
    const QVariantHash safeMarkup{{QStringLiteral("name"), QVariant::fromValue(SafeString(QStringLiteral("a<b"), SafeString::Safe))}};

    // wrap puts brackets around its rendered body. The inner tag gives [y], the outer one adds x
    // and the escaped name in front of it, and the digits 1 and 2 show that the text around the
    // tags is untouched.
    QTest::newRow("body rendered through the context") << QStringLiteral("1{% wrap %}x{{ name }}{% wrap %}y{% endwrap %}{% endwrap %}2")
                                                       << markup << QStringLiteral("1[xa&lt;b[y]]2");
    QTest::newRow("empty body") << QStringLiteral("{% wrap %}{% endwrap %}") << markup << QStringLiteral("[]");
    // The part before "or" and the part after it are joined by a slash. The second block has no
    // "or", so its second part is empty but the slash is still written: c/. The bar between the
    // blocks is ordinary template text.
    QTest::newRow("body up to either stop tag")
        << QStringLiteral("{% either %}a{{ name }}{% or %}b{% endeither %}|{% either %}c{% endeither %}") << markup
        << QStringLiteral("aa&lt;b/b|c/");
    // The tag and the filter from "extra" are known only once loadscript has been handled, so it
    // has to come first in the template.
    QTest::newRow("library loaded by a tag") << QStringLiteral("{% loadscript extra %}{% extratag %} {{ name|extrafilter }}")
                                             << markup << QStringLiteral("extra extra(a&lt;b)");
    QTest::newRow("later registration wins") << QStringLiteral("{% replaced %}") << markup
                                             << QStringLiteral("number 1,string x,2");
    // echo writes its resolved arguments separated by bars, with "safe:" in front of those
    // carrying the mark. The literal and the result of safeupper have it; name, upper2 and prefix
    // don't. None of it is escaped, as a tag's output is written as it is, and a missing variable
    // reaches the script as undefined.
    QTest::newRow("arguments as filter expressions")
        << QStringLiteral("{% echo name \"lit\" 3 name|upper2 name|safeupper name|prefix:\"p\" missing %}") << markup
        << QStringLiteral("a<b|safe:lit|3|A<B|safe:A<B|pa<b|undefined");
    QTest::newRow("resolved safe string keeps its mark") << QStringLiteral("{% echo name %}") << safeMarkup
                                                         << QStringLiteral("safe:a<b");
    // Each tag writes three results and the two outputs follow each other directly. A missing
    // variable gives false for the first two, yet two missing ones still give true for the third,
    // so they count as equal.
    QTest::newRow("truth and equality") << QStringLiteral("{% truth name \"a<b\" %}{% truth missing missing %}")
                                        << markup << QStringLiteral("true,true,true") + QStringLiteral("false,false,true");
    // Only the result of safeupper escapes being escaped. In the last case the literal "<" given
    // to prefix is escaped along with the name, so a mark on the argument doesn't pass to the
    // result.
    QTest::newRow("filters in variables") << QStringLiteral("{{ name|upper2 }} {{ name|safeupper }} {{ name|prefix:\"<\" }}")
                                          << markup << QStringLiteral("A&lt;B A<B &lt;a&lt;b");
    // The input is marked here, yet the output is escaped: a script that returns an ordinary
    // string has to mark it again if it wants it written unchanged.
    QTest::newRow("script string result drops the safe mark") << QStringLiteral("{{ name|upper2 }}") << safeMarkup
                                                              << QStringLiteral("A&lt;B");
    // nexttoken writes the token's type number, a colon and its content. It also consumes the
    // token, so the parser never meets "endfoo" as a tag, and a text token is written once instead
    // of twice.
    QTest::newRow("next block token") << QStringLiteral("{% nexttoken %}{% endfoo %}after") << markup
                                      << QStringLiteral("2:endfooafter");
    QTest::newRow("next text token") << QStringLiteral("{% nexttoken %}text") << markup << QStringLiteral("0:text");
    // With nothing left to take, the script gets type 0 and empty content, the same type number as
    // for a text token, so the type alone doesn't tell the two apart.
    QTest::newRow("no token left") << QStringLiteral("{% nexttoken %}") << markup << QStringLiteral("0:");
    // The rows for "value" fix how the result of a script's render method becomes text. A number,
    // null and an array take their usual script string form (42, null, x,y), while undefined
    // writes nothing instead of the word.
    QTest::newRow("render returns a number") << QStringLiteral("<{% value number %}>") << markup << QStringLiteral("<42>");
    QTest::newRow("render returns null") << QStringLiteral("<{% value null %}>") << markup << QStringLiteral("<null>");
    QTest::newRow("render returns empty") << QStringLiteral("<{% value empty %}>") << markup << QStringLiteral("<>");
    QTest::newRow("render returns undefined") << QStringLiteral("<{% value undefined %}>") << markup << QStringLiteral("<>");
    QTest::newRow("render result unescaped") << QStringLiteral("<{% value markup %}>") << markup << QStringLiteral("<a<b>");
    QTest::newRow("render returns an array") << QStringLiteral("<{% value array %}>") << markup << QStringLiteral("<x,y>");
    QTest::newRow("constructor arguments") << QStringLiteral("{% args %}") << markup << QStringLiteral("number 1,string x,2");
    QTest::newRow("context slots") << QStringLiteral("{% context %}") << markup
                                   << QStringLiteral("pushed/pushed/undefined/0");
    QTest::newRow("null context wrappers") << QStringLiteral("{% nullcontext %}") << markup
                                           << QStringLiteral("undefined,false,undefined,false,false,false");
    QTest::newRow("mark_safe") << QStringLiteral("{% marksafe %}") << markup << QStringLiteral("true:a<b:null:true");
    QTest::newRow("escape_html") << QStringLiteral("{% escaped %}") << markup << QStringLiteral("a&lt;b<i>a&amp;b3");
    QTest::newRow("template from script") << QStringLiteral("{% inner %}") << markup
                                          << QStringLiteral("3:<a&lt;b>:a&lt;b>");
    // A script that stores the parser can go on using it while the same template is being parsed.
    // The next row uses it after parsing has ended, where it has to answer with empty values
    // rather than reach a parser that is gone.
    QTest::newRow("kept parser while parsing") << QStringLiteral("{% keep %}{% peek %}rest") << markup
                                               << QStringLiteral("keptfalse/truerest");
    QTest::newRow("kept parser after parsing") << QStringLiteral("{% keep %}{% usekept %}") << markup
                                               << QStringLiteral("keptfalse:undefined:0");
    // A filter's input serves its call; one kept longer has nothing behind it.
    QTest::newRow("kept filter input after its call") << QStringLiteral("{{ name|keepinput }}{% showkept %}") << markup
                                                      << QStringLiteral("a&lt;bundefined");
}

void TestScriptableTags::renderTags()
{
    QFETCH(QString, content);
    QFETCH(QVariantHash, values);
    QFETCH(QString, expected);

    auto engine = scriptEngine({QStringLiteral("scripttags")});
    const Template t = engine->newTemplate(content, QStringLiteral("page"));
    // Compilation is checked first so that a template which failed to parse shows its own message,
    // not just a difference in output.
    QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
    Context c(values);
    QCOMPARE(t->render(&c), expected);
    // A failure during rendering is recorded on the template as well, so the error is looked at
    // again after render().
    QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
}

void TestScriptableTags::factoryErrors_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString scriptTags = libraryPath(QStringLiteral("scripttags"));
    QTest::newRow("factory throws") << QStringLiteral("x\n{% throwing %}") << int(ErrSyntax)
                                    << QStringLiteral("Error: factory failed (%1, line 220), line 1, page").arg(scriptTags);
    // A thrown string carries no position, unlike an Error object, so the message names the script
    // file without a line.
    QTest::newRow("factory throws a string") << QStringLiteral("{% refusing %}") << int(ErrSyntax)
                                             << QStringLiteral("factory refused (%1), line 0, page").arg(scriptTags);
    QTest::newRow("plain object") << QStringLiteral("{% plain %}") << int(ErrEmptyBlockTag)
                                  << QStringLiteral("Failed to get node from plain, line 0, page");
    // A tag registered under a name that has no function does no harm while the library loads. The
    // error appears only when a template uses the tag.
    QTest::newRow("no factory function") << QStringLiteral("{% ghost %}") << int(ErrEmptyBlockTag)
                                         << QStringLiteral("Failed to get node from ghost, line 0, page");
    // An error raised by the parser while a script is calling it keeps its own code, instead of
    // turning into the ErrSyntax used for what scripts throw themselves.
    QTest::newRow("parser error in slot") << QStringLiteral("{% unclosed %}") << int(ErrUnclosedBlockTag)
                                          << QStringLiteral("No closing tag found for endnothere");
    // Catching the error in the script doesn't undo it: the template still fails with the parser's
    // code and message. In the row after this one the script compiles another template after the
    // catch, and that must not wipe out the recorded error.
    QTest::newRow("parser error caught by script") << QStringLiteral("{% caughtunclosed %}") << int(ErrUnclosedBlockTag)
                                                   << QStringLiteral("No closing tag found for endnothere");
    QTest::newRow("parser error caught before a nested template")
        << QStringLiteral("{% caughtthentemplate %}") << int(ErrUnclosedBlockTag)
        << QStringLiteral("No closing tag found for endnothere");
    QTest::newRow("unclosed body") << QStringLiteral("{% wrap %}x") << int(ErrUnclosedBlockTag)
                                   << QStringLiteral("endwrap");
    QTest::newRow("unknown filter") << QStringLiteral("{% badfilter %}") << int(ErrUnknownFilter)
                                    << QStringLiteral("Unknown filter: nosuchfilter");
    QTest::newRow("bad variable") << QStringLiteral("{% badvariable %}") << int(ErrSyntax)
                                  << QStringLiteral("Variable may not end with a dot: name.");
    QTest::newRow("no node constructor") << QStringLiteral("{% noconstructor %}") << int(ErrSyntax)
                                         << QStringLiteral("NoSuchNodeConstructor");
    QTest::newRow("tag loads a missing library") << QStringLiteral("{% loadscript nosuchlibrary %}") << int(ErrSyntax)
                                                 << QStringLiteral("Plugin library 'nosuchlibrary' not found.");
    // The library does define upper2. The expression is built without a parser, though, and then
    // the filter name can't be resolved.
    QTest::newRow("filter without a parser") << QStringLiteral("{% noparserfilter %}") << int(ErrUnknownFilter)
                                             << QStringLiteral("Unknown filter: upper2");
    QTest::newRow("node constructor throws") << QStringLiteral("{% throwingconstructor %}") << int(ErrSyntax)
                                             << QStringLiteral("constructor failed");
}

void TestScriptableTags::factoryErrors()
{
    QFETCH(QString, content);
    QFETCH(int, code);
    QFETCH(QString, message);

    auto engine = scriptEngine({QStringLiteral("scripttags")});
    const Template t = engine->newTemplate(content, QStringLiteral("page"));
    QCOMPARE(t->error(), code);
    QVERIFY2(t->errorString().contains(message), qPrintable(t->errorString()));
}

void TestScriptableTags::nodeHandedOutTwice()
{
    auto engine = scriptEngine({QStringLiteral("scripttags")});
    // The script behind "cached" returns the same node object on every call. The first template
    // takes ownership of it, which leaves nothing to hand to the second.
    const Template first = engine->newTemplate(QStringLiteral("{% cached %}"), QStringLiteral("first"));
    QVERIFY2(first->error() == ErrNone, qPrintable(first->errorString()));

    // The node is the first template's; a second must not take it away.
    Template second = engine->newTemplate(QStringLiteral("{% cached %}"), QStringLiteral("second"));
    QCOMPARE(second->error(), int(ErrEmptyBlockTag));
    QCOMPARE(second->errorString(), QStringLiteral("Failed to get node from cached, line 0, second"));
    // Destroying the failed template before the first one renders is the point of the test: had
    // the second template taken the node, it would delete it here and the rendering below would
    // use a dead object.
    second.reset();
    Context c;
    QCOMPARE(first->render(&c), QStringLiteral("cached"));
}

void TestScriptableTags::renderErrors_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString dotted = QStringLiteral("Variable may not end with a dot: name.");
    const QString underscore = QStringLiteral("Variables and attributes may not begin with underscores: _hidden");
    // These templates compile without error and fail only when rendered. An error raised by the
    // library inside a script's render method keeps its own code, as it does in factories.
    QTest::newRow("variable made in render") << QStringLiteral("{% renderfail variable %}") << int(ErrSyntax) << dotted;
    QTest::newRow("filter expression made in render") << QStringLiteral("{% renderfail filter %}")
                                                      << int(ErrUnknownFilter) << QStringLiteral("Unknown filter: upper2");
    // As with the parser, an error the script catches still fails the rendering.
    QTest::newRow("error caught by the script") << QStringLiteral("{% renderfail caught %}") << int(ErrSyntax)
                                                << underscore;
    // The failing tag is rendered by the script of the wrap tag around it, so the error has to
    // pass through one script call more to reach the template.
    QTest::newRow("child of a script node") << QStringLiteral("{% wrap %}{% renderfail variable %}{% endwrap %}")
                                            << int(ErrSyntax) << dotted;
    QTest::newRow("script filter") << QStringLiteral("{{ name|badvariable }}") << int(ErrSyntax) << underscore;

    // What the script throws fails the rendering and says where it was thrown.
    const QString scriptTags = libraryPath(QStringLiteral("scripttags"));
    // The message names the constructor of the node that failed. Its line number belongs to
    // scripttags.qs and moves with edits to that file, and so does the one in the filter row that
    // follows.
    QTest::newRow("render method throws")
        << QStringLiteral("<{% value throw %}{{ name }}>") << int(ErrSyntax)
        << QStringLiteral("Script node 'ValueNode': Error: render failed (%1, line 112)").arg(scriptTags);
    QTest::newRow("script filter throws")
        << QStringLiteral("{{ name|thrower:\"error\" }}") << int(ErrSyntax)
        << QStringLiteral("Script filter 'thrower': Error: filter failed (%1, line 358)").arg(scriptTags);
    QTest::newRow("script filter throws a string")
        << QStringLiteral("{{ name|thrower:\"string\" }}") << int(ErrSyntax)
        << QStringLiteral("Script filter 'thrower': filter refused (%1)").arg(scriptTags);
}

void TestScriptableTags::renderErrors()
{
    QFETCH(QString, content);
    QFETCH(int, code);
    QFETCH(QString, message);

    auto engine = scriptEngine({QStringLiteral("scripttags")});
    const Template t = engine->newTemplate(content, QStringLiteral("page"));
    QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
    Context c({{QStringLiteral("name"), QStringLiteral("n")}});
    // The returned text is ignored on purpose, because the failure shows in the template's error
    // and not as an exception.
    t->render(&c);
    QCOMPARE(t->error(), code);
    QVERIFY2(t->errorString().contains(message), qPrintable(t->errorString()));

    // Nothing of the failure is left behind for the next rendering.
    const Template next = engine->newTemplate(QStringLiteral("{% wrap %}{{ name }}{% endwrap %}"), QStringLiteral("next"));
    // The same engine and the same context are used again, so a recorded error or a half-finished
    // state left in either would show up here.
    QCOMPARE(next->render(&c), QStringLiteral("[n]"));
    QCOMPARE(next->error(), int(ErrNone));
}

void TestScriptableTags::scriptEngineUsableAfterRelayedError()
{
    auto engine = scriptEngine({QStringLiteral("scripttags")});
    // This is the compile-time counterpart of the check at the end of renderErrors(): a factory
    // that was broken off by a parser error must not disturb the next template on the same script
    // engine.
    const Template failed = engine->newTemplate(QStringLiteral("{% unclosed %}"), QStringLiteral("failed"));
    QCOMPARE(failed->error(), int(ErrUnclosedBlockTag));

    const Template next = engine->newTemplate(QStringLiteral("{% wrap %}{{ name }}{% endwrap %}"), QStringLiteral("next"));
    QVERIFY2(next->error() == ErrNone, qPrintable(next->errorString()));
    Context c({{QStringLiteral("name"), QStringLiteral("n")}});
    QCOMPARE(next->render(&c), QStringLiteral("[n]"));
}

void TestScriptableTags::filterConversions_data()
{
    // An invalid QVariant stands for "nothing" in these tables: no argument in the argument
    // column, no usable result in the expected column.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QVariant>("expected");

    // The variants below store only the pointer, so the object has to outlive the table. Its
    // parent is the test object, which also deletes it.
    auto *named = new QObject(this);
    named->setObjectName(QStringLiteral("obj"));
    const QString describe = QStringLiteral("describe");
    const QString result = QStringLiteral("result");
    // Strings come back from a filter as SafeString values, never as QString, so the expected
    // values are built with their mark spelled out.
    const auto text = [](const QString &s) { return QVariant::fromValue(SafeString(s, SafeString::NotSafe)); };
    const auto safe = [](const QString &s) { return QVariant::fromValue(SafeString(s, SafeString::Safe)); };
    const QVariant plain(QStringLiteral("a<b"));

    // describe writes what kind of value the script received, then a bar, then the same for the
    // argument. A plain string used as input arrives as a safe string object with its mark set to
    // false.
    QTest::newRow("plain string in") << describe << plain << QVariant() << text(QStringLiteral("safestring(false,a<b)|undefined"));
    QTest::newRow("safe string in") << describe << safe(QStringLiteral("a<b")) << QVariant()
                                    << text(QStringLiteral("safestring(true,a<b)|undefined"));
    // Inside a list, strings arrive as ordinary script strings and not as safe string objects,
    // unlike a string that is itself the input.
    QTest::newRow("list of strings in")
        << describe << QVariant(QVariantList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}) << QVariant()
        << text(QStringLiteral("array[string(x),string(y),string(z)]|undefined"));
    QTest::newRow("list of objects in") << describe << QVariant(QVariantList{QVariant::fromValue<QObject *>(named)})
                                        << QVariant() << text(QStringLiteral("array[qobject(obj)]|undefined"));
    QTest::newRow("object in") << describe << QVariant::fromValue<QObject *>(named) << QVariant()
                               << text(QStringLiteral("qobject(obj)|undefined"));
    QTest::newRow("number in") << describe << QVariant(3) << QVariant() << text(QStringLiteral("number(3)|undefined"));
    // A plain string is wrapped only as input; as an argument it reaches the script as an ordinary
    // string. The next row shows that a marked argument does keep its wrapper.
    QTest::newRow("plain string argument") << describe << QVariant(true) << QVariant(QStringLiteral("p"))
                                           << text(QStringLiteral("boolean(true)|string(p)"));
    QTest::newRow("safe string argument") << describe << QVariant(true) << safe(QStringLiteral("s"))
                                          << text(QStringLiteral("boolean(true)|safestring(true,s)"));

    // The "result" filter chooses what to return by its argument. The row for "array", for
    // example, calls it with that word and expects a list of x and y.
    const auto resultRow = [&](const char *name, const QVariant &input, const char *kind, const QVariant &expected) {
        QTest::newRow(name) << result << input << QVariant(QString::fromLatin1(kind)) << expected;
    };
    resultRow("string out, not safe", plain, "string", text(QStringLiteral("a<b")));
    resultRow("mark_safe out", plain, "safe", safe(QStringLiteral("a<b")));
    resultRow("safe input out keeps its mark", safe(QStringLiteral("s")), "safeinput", safe(QStringLiteral("s")));
    resultRow("array out", plain, "array", QVariant(QVariantList{QStringLiteral("x"), QStringLiteral("y")}));
    // The script can't look into this value, but it must come back with its type and its number 7
    // unchanged.
    resultRow("opaque variant out", QVariant::fromValue(Opaque{7}), "input", QVariant::fromValue(Opaque{7}));
    resultRow("template before any engine", plain, "template", text(QStringLiteral("undefined")));
    // From this row on the script returns something that isn't accepted as a filter result, and
    // the outcome is an invalid variant rather than a converted value such as the text of the
    // number.
    resultRow("number out", plain, "number", QVariant());
    resultRow("boolean out", plain, "bool", QVariant());
    resultRow("null out", plain, "null", QVariant());
    resultRow("undefined out", plain, "undefined", QVariant());
    resultRow("plain object out", plain, "object", QVariant());
    resultRow("other object out", plain, "qobject", QVariant());
    resultRow("error value out", plain, "error", QVariant());
}

void TestScriptableTags::filterConversions()
{
    QFETCH(QString, filter);
    QFETCH(QVariant, input);
    QFETCH(QVariant, argument);
    QFETCH(QVariant, expected);

    TagLibraryInterface *host = pluginHost();
    QVERIFY(host);
    const QHash<QString, Filter *> filters = host->tagFilters(libraryPath(QStringLiteral("conversions")));
    // The guard also runs when a failing check returns early from the function, so the filters are
    // freed on every way out.
    const auto cleanup = qScopeGuard([&] { qDeleteAll(filters); });
    QVERIFY(filters.value(filter));

    const QVariant value = filters.value(filter)->apply(input, argument);
    // The types are compared first. Otherwise a result of the wrong type could turn into an empty
    // SafeString in the conversion below and hide what really came back.
    QCOMPARE(value.metaType(), expected.metaType());
    // Text and mark are checked separately, so a failure says which of the two is wrong.
    if (expected.metaType() == QMetaType::fromType<SafeString>()) {
        QCOMPARE(value.value<SafeString>().string(), expected.value<SafeString>().string());
        QCOMPARE(value.value<SafeString>().isSafe(), expected.value<SafeString>().isSafe());
    } else {
        QCOMPARE(value, expected);
    }
}

void TestScriptableTags::filterSafety_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("safe");

    QTest::newRow("isSafe true") << QStringLiteral("result") << true;
    QTest::newRow("no isSafe") << QStringLiteral("describe") << false;
    // Only a real boolean counts. A string would be true in a script condition, but here it is
    // treated as if isSafe were not set.
    QTest::newRow("isSafe is a string") << QStringLiteral("stringsafe") << false;
}

void TestScriptableTags::filterSafety()
{
    QFETCH(QString, filter);
    QFETCH(bool, safe);

    TagLibraryInterface *host = pluginHost();
    QVERIFY(host);
    const QHash<QString, Filter *> filters = host->tagFilters(libraryPath(QStringLiteral("conversions")));
    const auto cleanup = qScopeGuard([&] { qDeleteAll(filters); });
    QVERIFY(filters.value(filter));
    QCOMPARE(filters.value(filter)->isSafe(), safe);
}

void TestScriptableTags::filterArgumentRule_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("rule");

    QTest::newRow("required") << QStringLiteral("needsargument") << int(Filter::ArgumentRule::Required);
    QTest::newRow("none") << QStringLiteral("takesnone") << int(Filter::ArgumentRule::None);
    // A filter that declares nothing about its argument may be used with or without one.
    QTest::newRow("undeclared takes either") << QStringLiteral("describe") << int(Filter::ArgumentRule::Optional);
}

void TestScriptableTags::filterArgumentRule()
{
    QFETCH(QString, filter);
    QFETCH(int, rule);

    TagLibraryInterface *host = pluginHost();
    QVERIFY(host);
    const QHash<QString, Filter *> filters = host->tagFilters(libraryPath(QStringLiteral("conversions")));
    const auto cleanup = qScopeGuard([&] { qDeleteAll(filters); });
    QVERIFY(filters.value(filter));
    QCOMPARE(int(filters.value(filter)->argumentRule()), rule);
}

void TestScriptableTags::redefinedNodeConstructor()
{
    // Both libraries run in one global object: "Node" finds the constructor
    // evaluated last, while each filter keeps the function it was given.
    auto engine = scriptEngine({QStringLiteral("redefine_a"), QStringLiteral("redefine_b")});
    const Template t = engine->newTemplate(QStringLiteral("{% taga %}{% tagb %}{{ x|filtera }}{{ x|filterb }}"),
                                           QStringLiteral("page"));
    QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
    Context c({{QStringLiteral("x"), QStringLiteral("x")}});
    // Both tags create their node through the name "Node" and get the constructor of redefine_b,
    // hence BB. The filters hold on to their own functions and give a and b.
    QCOMPARE(t->render(&c), QStringLiteral("BBab"));
}

void TestScriptableTags::nodeTakesConstructorName()
{
    auto engine = scriptEngine({QStringLiteral("scripttags")});
    const Template t = engine->newTemplate(QStringLiteral("{% args %}{% wrap %}{% endwrap %}"), QStringLiteral("page"));
    QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
    QStringList scriptNodes;
    const NodeList nodes = t->nodeList();
    // The list also contains nodes that don't come from scripts, such as those of the template's
    // own structure, so entries are picked by class name. Their order is that of the tags in the
    // template.
    for (const Node *node : nodes) {
        if (node->inherits("ScriptableNode"))
            scriptNodes.append(node->objectName());
    }
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    QCOMPARE(scriptNodes, (QStringList{QStringLiteral("ArgsNode"), QStringLiteral("WrapNode")}));
}

void TestScriptableTags::templateOutlivesEngine()
{
    auto engine = scriptEngine({QStringLiteral("scripttags")});
    Template t = engine->newTemplate(QStringLiteral("{% value number %}{{ name|upper2 }}"), QStringLiteral("page"));
    QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
    // The template keeps its nodes and filters while the host and script engine they were made
    // with go away. Compiling before this line and rendering after it is what the test is about.
    engine.reset();
    // The script engine is gone with the host; script nodes and filters
    // must neither crash nor write anything.
    Context c({{QStringLiteral("name"), QStringLiteral("n")}});
    QVERIFY(!t->render(&c).contains(QLatin1String("42")));
    // Destroying the template is part of the test too, since the script nodes are deleted when
    // their script engine no longer exists.
    t.reset();
}

void TestScriptableTags::scriptEngineDoesNotGrow_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("compileEveryTime");

    QTest::newRow("filter input and argument") << QStringLiteral("{{ name|prefix:\"a\" }}") << false;
    QTest::newRow("mark_safe in a filter") << QStringLiteral("{{ name|safeupper }}") << false;
    QTest::newRow("values made in render methods")
        << QStringLiteral("{% echo name name|upper2 %}{% context %}{% marksafe %}{% inner %}") << false;
    // Factories run only while a template is compiled, so this row has to compile again in every
    // round. The other rows reuse one template and repeat only the rendering.
    QTest::newRow("compiling script tags") << QStringLiteral("{% wrap %}{% echo name %}{% endwrap %}") << true;
}

// Whatever a script call needs must not pile up in the script engine: a
// long-running application renders and compiles without end.
void TestScriptableTags::scriptEngineDoesNotGrow()
{
    QFETCH(QString, content);
    QFETCH(bool, compileEveryTime);

    auto engine = scriptEngine({QStringLiteral("scripttags")});
    Context c({{QStringLiteral("name"), QStringLiteral("n")}});
    Template t;
    // The first call compiles because no template exists yet. A failed check returns only from the
    // lambda, but Qt Test still records the failure for the running test.
    const auto round = [&] {
        if (!t || compileEveryTime)
            t = engine->newTemplate(content, QStringLiteral("page"));
        t->render(&c);
        QVERIFY2(t->error() == ErrNone, qPrintable(t->errorString()));
    };
    // One round runs before anything is counted, so that objects made once on first use belong to
    // the starting number and aren't taken for growth.
    round();
    QObject *scriptEngine = nullptr;
    const QList<QObject *> descendants = engine->findChildren<QObject *>();
    // The script engine isn't handed out by the engine, so it is searched for among all its
    // descendants by class name, which also matches derived classes.
    for (QObject *object : descendants) {
        if (object->inherits("QJSEngine"))
            scriptEngine = object;
    }
    QVERIFY(scriptEngine);
    // Objects made for script calls and parented to the script engine would pile up here. If each
    // round left a single one behind, the count would end 500 higher, so the comparison after the
    // loop asks for exact equality.
    const qsizetype children = scriptEngine->children().size();
    for (int i = 0; i < 500; ++i)
        round();
    QCOMPARE(scriptEngine->children().size(), children);
}

void TestScriptableTags::applicationObjectsOutliveFilters_data()
{
    QTest::addColumn<bool>("inList");
    QTest::addColumn<QString>("expected");

    QTest::newRow("object") << false << QStringLiteral("object");
    QTest::newRow("object in a list") << true << QStringLiteral("array of object");
}

// An object of the application's that reaches a script filter stays the
// application's, parent or none: the script engine must not collect it.
void TestScriptableTags::applicationObjectsOutliveFilters()
{
    QFETCH(bool, inList);
    QFETCH(QString, expected);

    auto engine = scriptEngine({QStringLiteral("scripttags")});
    // Having no parent is essential: a script engine normally takes ownership of a parentless
    // object it wraps and deletes it when the wrapper is collected. A parent would hide that
    // mistake.
    auto *object = new QObject;
    const QPointer<QObject> alive(object);
    const QVariant value = QVariant::fromValue(object);
    // The list row puts the same object one level down, because elements of a list are converted
    // separately from a value passed directly.
    Context c({{QStringLiteral("x"), inList ? QVariant(QVariantList{value}) : value}});
    const Template t = engine->newTemplate(QStringLiteral("{{ x|typeof }}"), QStringLiteral("page"));
    QCOMPARE(t->render(&c), expected);

    QJSEngine *scriptEngine = engine->findChild<QJSEngine *>();
    QVERIFY(scriptEngine);
    // By now the rendering is over and nothing in the script should refer to the object's wrapper,
    // so a forced collection would take the object along if the script engine owned it.
    scriptEngine->collectGarbage();
    // The collector may only schedule a deletion for later. Delivering the pending deletions now
    // makes such an object disappear before the check instead of after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    // The test still owns the object and has to delete it, but only after the check that it
    // survived.
    delete object;
}

// Runs the tests with a QCoreApplication, which plugin loading and posted events rely on, and
// needs no display. The include below supplies the meta-object code, since the class is declared
// in a source file and not in a header.
QTEST_GUILESS_MAIN(TestScriptableTags)

#include "tst_scriptabletags.moc"
