/*
 * Runs the command-line tool as a child process with the arguments, files and standard input of a
 * test row, then checks its output, its exit code and the files it wrote. The tests go through
 * run(), which gives the tool a fresh directory and keeps it until the next call, so that results
 * can be read from it. The expected exit codes follow one scheme: 0 for success, 1 for a fault in
 * a template or its rendering, 2 for wrong usage, unreadable input or output that cannot be
 * written. The last test also compiles a translation catalog and compares the tool with the
 * library linked into the test.
 */
#include <vorlin/version.h>

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/qtlocalizer.h>
#include <vorlin/templateloader.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using Files = QMap<QString, QString>;

// The tests do not build on each other: the one thing they share is m_dir, and run() replaces it.
class TestVorlinCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
    void errors_data();
    void errors();
    void outputFile();
    void failedRenderWritesNoOutput();
    void outputOntoSpecialFile_data();
    void outputOntoSpecialFile();
    void failedStandardOutput_data();
    void failedStandardOutput();
    void check_data();
    void check();
    void lintSite_data();
    void lintSite();
    void inspect_data();
    void inspect();
    void versionAndHelp_data();
    void versionAndHelp();
    void messages_data();
    void messages();
    void messagesKeepTranslations();
    void translationRoundTrip_data();
    void translationRoundTrip();

private:
    struct Result {
        // Stays -1 when the tool hangs, and is set to -1 when it crashes. No test expects that
        // value, so both fail the comparison.
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Writes the files into a fresh directory and runs the tool there;
    // prepare, if given, sets the process up before it starts.
    Result run(const QStringList &arguments, const Files &files = {}, const QByteArray &input = {},
               const std::function<void(QProcess &)> &prepare = {});

    // The directory of the latest run. Files that the tool wrote must be read before run() is
    // called again.
    QScopedPointer<QTemporaryDir> m_dir;
};

TestVorlinCli::Result TestVorlinCli::run(const QStringList &arguments, const Files &files, const QByteArray &input,
                                         const std::function<void(QProcess &)> &prepare)
{
    // Deletes the directory of the previous run with its contents, so leftovers cannot make a
    // later test pass.
    m_dir.reset(new QTemporaryDir);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = m_dir->filePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        // The texts are written as UTF-8. The file is flushed and closed when f goes out of scope,
        // before the tool starts.
        f.write(it.value().toUtf8());
    }
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    // Redirections and child modifiers take effect when the process starts, so they have to be set
    // before that.
    if (prepare)
        prepare(process);
    process.start(QStringLiteral(VORLIN_TOOL), arguments);
    process.write(input);
    // The channel closes once the input has been written. This happens for empty input too, so a
    // tool that reads standard input meets its end instead of waiting until the time limit.
    process.closeWriteChannel();
    // The default result is returned on a time-out, and the process is killed as the QProcess is
    // destroyed.
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The expected text is the whole of standard output. No newline is added behind a template that
// does not end in one.
void TestVorlinCli::render_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    const QString t = QStringLiteral("t.html");
    // The value after the equals sign is JSON, so a string needs its own quotes; without them Ada
    // would be malformed.
    QTest::newRow("set a string") << QStringList{u"render"_qs, t, u"--set"_qs, u"who=\"Ada\""_qs}
                                  << Files{{t, u"Hello {{ who }}"_qs}} << QByteArray() << u"Hello Ada"_qs;
    QTest::newRow("autoescape") << QStringList{u"render"_qs, t, u"--set"_qs, u"v=\"<b>&\""_qs}
                                << Files{{t, u"{{ v }}"_qs}} << QByteArray() << u"&lt;b&gt;&amp;"_qs;
    QTest::newRow("no autoescape") << QStringList{u"render"_qs, u"--no-autoescape"_qs, t, u"--set"_qs, u"v=\"<b>\""_qs}
                                   << Files{{t, u"{{ v }}"_qs}} << QByteArray() << u"<b>"_qs;
    // b is a list whose element 1 is an object, so a.b.1.c goes through a key, a key, an index and
    // a key. The size of the list is read like a key too.
    QTest::newRow("nested context") << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs}
                                    << Files{{t, u"{{ a.b.1.c }}/{{ a.list.size }}"_qs},
                                             {u"c.json"_qs, u"{\"a\": {\"b\": [0, {\"c\": \"deep\"}], \"list\": [1, 2, 3]}}"_qs}}
                                    << QByteArray() << u"deep/3"_qs;
    // 9007199254740993 is 2 to the power of 53 plus 1, which a double cannot hold: read as one, it
    // would come out ending in 2. null gives no text at all, hence the empty brackets.
    QTest::newRow("numbers") << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs}
                             << Files{{t, u"{{ big }} {{ int }} {{ real }} [{{ nothing }}] {{ yes }}"_qs},
                                      {u"c.json"_qs, u"{\"big\": 9007199254740993, \"int\": -12, \"real\": 1.5, \"nothing\": null, \"yes\": true}"_qs}}
                             << QByteArray() << u"9007199254740993 -12 1.5 [] true"_qs;
    // The JSON has ü once as an escape and once as plain UTF-8, and the emoji as a pair of
    // surrogate escapes that must be joined into one character.
    QTest::newRow("unicode") << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs}
                             << Files{{t, u"é {{ s }}"_qs}, {u"c.json"_qs, u"{\"s\": \"\\u00fc\\ud83d\\ude00 ü\"}"_qs}}
                             << QByteArray() << u"é ü😀 ü"_qs;
    // Objects keep the key order of the file, in every way a template reads them.
    const QString ordered = u"{\"z\": 1, \"a\": {\"y\": [2, {\"q\": 3, \"p\": 4}], \"x\": 5}, \"m\": 6, \"a2\": 7, \"z\": 8}"_qs;
    // The keys of d are z, a, m and a2, so three ways of reading them give "zama2", where sorting
    // would start with a. The second z adds no entry, which makes the length 4. The inner objects
    // give y, x and q, p, and the other 4 is the value of p.
    QTest::newRow("object key order")
        << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs}
        << Files{{t, u"{% for k, v in d.items %}{{ k }}{% endfor %} {% for k in d %}{{ k }}{% endfor %} {{ d.keys|join:'' }} "
                     "{% for k in d.a %}{{ k }}{% endfor %}{% for k in d.a.y.1 %}{{ k }}{% endfor %} {{ d.a.y.1.p }} {{ d|length }}"_qs},
                 {u"c.json"_qs, u"{\"d\": "_qs + ordered + u"}"_qs}}
        << QByteArray() << u"zama2 zama2 zama2 yxqp 4 4"_qs;
    // These filters write whole objects, nested ones included, so the order has to survive in the
    // values themselves and not just in loops.
    QTest::newRow("object key order in json_script and pprint")
        << QStringList{u"render"_qs, t, u"--no-autoescape"_qs, u"--set"_qs, u"d={\"z\": 1, \"a\": {\"y\": 2, \"x\": 3}}"_qs}
        << Files{{t, u"{{ d|json_script:'i' }} {{ d|pprint }}"_qs}} << QByteArray()
        << u"<script id=\"i\" type=\"application/json\">{\"z\": 1, \"a\": {\"y\": 2, \"x\": 3}}</script> "
           "{\"z\": 1, \"a\": {\"y\": 2, \"x\": 3}}"_qs;
    // z stays first although its last value comes after a.
    QTest::newRow("a key written twice keeps its place, takes the last value")
        << QStringList{u"render"_qs, t, u"--set"_qs, u"d={\"z\": 1, \"a\": 2, \"z\": 3}"_qs}
        << Files{{t, u"{% for k, v in d.items %}{{ k }}={{ v }};{% endfor %}"_qs}}
        << QByteArray() << u"z=3;a=2;"_qs;
    // --set wins over the context file for the same name.
    QTest::newRow("set replaces context") << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs, u"--set"_qs, u"x=2"_qs}
                                          << Files{{t, u"{{ x }}"_qs}, {u"c.json"_qs, u"{\"x\": 1}"_qs}}
                                          << QByteArray() << u"2"_qs;
    QTest::newRow("context from stdin") << QStringList{u"render"_qs, t, u"--context"_qs, u"-"_qs}
                                        << Files{{t, u"{{ x }}"_qs}} << QByteArray("{\"x\": \"in\"}") << u"in"_qs;
    // What a shell's process substitution hands over: a /dev/fd path to a pipe.
    QTest::newRow("context from a pipe by name") << QStringList{u"render"_qs, t, u"--context"_qs, u"/dev/fd/0"_qs}
                                                 << Files{{t, u"{{ x }}"_qs}} << QByteArray("{\"x\": \"piped\"}")
                                                 << u"piped"_qs;
    // The dash stands for standard input here as well, this time as the place of the template.
    QTest::newRow("template from stdin") << QStringList{u"render"_qs, u"-"_qs, u"--set"_qs, u"x=3"_qs}
                                         << Files{} << QByteArray("x={{ x }}") << u"x=3"_qs;
    // The theme is a sub-directory of the template directories. Directory a comes first but has no
    // dark/page, so the search goes on to b, and a/page is not used as a fallback.
    QTest::newRow("template dirs and theme")
        << QStringList{u"render"_qs, u"--template-dir"_qs, u"a"_qs, u"--template-dir"_qs, u"b"_qs, u"--theme"_qs, u"dark"_qs, u"page"_qs}
        << Files{{u"b/dark/page"_qs, u"from b"_qs}, {u"a/page"_qs, u"outside the theme"_qs}} << QByteArray() << u"from b"_qs;
    QTest::newRow("first template dir wins")
        << QStringList{u"render"_qs, u"--template-dir"_qs, u"a"_qs, u"--template-dir"_qs, u"b"_qs, u"page"_qs}
        << Files{{u"a/page"_qs, u"from a"_qs}, {u"b/page"_qs, u"from b"_qs}} << QByteArray() << u"from a"_qs;
    // The middle line holds nothing but a comment, so it disappears together with its indentation
    // and one newline. The next row shows the same template without the option: two spaces and
    // both newlines stay.
    QTest::newRow("smart trim") << QStringList{u"render"_qs, u"--smart-trim"_qs, t}
                                << Files{{t, u"a\n  {# note #}\nb"_qs}} << QByteArray() << u"a\nb"_qs;
    QTest::newRow("no smart trim") << QStringList{u"render"_qs, t}
                                   << Files{{t, u"a\n  {# note #}\nb"_qs}} << QByteArray() << u"a\n  \nb"_qs;
    // German formatting groups thousands with a dot, uses a decimal comma and shows two decimals.
    QTest::newRow("locale") << QStringList{u"render"_qs, u"--locale"_qs, u"de_DE"_qs, t}
                            << Files{{t, u"{{ _(1234.5) }}"_qs}} << QByteArray() << u"1.234,50"_qs;
    // No template directory is given, so the include is looked up beside the template, in sub. The
    // included part sees the variable and escapes it.
    QTest::newRow("include sibling") << QStringList{u"render"_qs, u"sub/t.html"_qs, u"--set"_qs, u"x=\"<x>\""_qs}
                                     << Files{{u"sub/t.html"_qs, u"[{% include \"part.html\" %}]"_qs},
                                              {u"sub/part.html"_qs, u"part {{ x }}"_qs}}
                                     << QByteArray() << u"[part &lt;x&gt;]"_qs;
}

void TestVorlinCli::render()
{
    QFETCH(QStringList, arguments);
    QFETCH(Files, files);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);

    const Result result = run(arguments, files, input);
    // Compared first, so a failing row shows the tool's own message and not just a difference in
    // output.
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, expected);
    QCOMPARE(result.exitCode, 0);
}

// The expected message may be a part of the line. Where it ends in a newline it also fixes the
// end, because errors() accepts a single line.
void TestVorlinCli::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString t = QStringLiteral("t.html");
    const Files plain{{t, u"x"_qs}};
    // Mistakes in how the tool is called end with 2, before a template is touched.
    QTest::newRow("no command") << QStringList{} << Files{} << 2 << u"vorlin: no command given"_qs;
    QTest::newRow("unknown command") << QStringList{u"draw"_qs} << Files{} << 2 << u"vorlin: unknown command 'draw'"_qs;
    QTest::newRow("unknown option") << QStringList{u"render"_qs, u"--colour"_qs, t} << plain << 2 << u"vorlin: Unknown option 'colour'"_qs;
    QTest::newRow("no template") << QStringList{u"render"_qs} << plain << 2 << u"exactly one TEMPLATE"_qs;
    QTest::newRow("missing context file") << QStringList{u"render"_qs, t, u"--context"_qs, u"nope.json"_qs} << plain << 2
                                          << u"vorlin: cannot read context file 'nope.json'"_qs;
    QTest::newRow("malformed json") << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs}
                                    << Files{{t, u"x"_qs}, {u"c.json"_qs, u"{\n  \"a\": [1,\n  ]\n}"_qs}} << 2
                                    << u"vorlin: c.json: malformed JSON at line 3, column"_qs;
    QTest::newRow("top level not an object") << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs}
                                             << Files{{t, u"x"_qs}, {u"c.json"_qs, u"[1, 2]"_qs}} << 2
                                             << u"vorlin: c.json: the top level of the JSON document is not an object"_qs;
    QTest::newRow("set without value") << QStringList{u"render"_qs, t, u"--set"_qs, u"name"_qs} << plain << 2
                                       << u"vorlin: --set expects NAME=JSON, got 'name'"_qs;
    QTest::newRow("set with bad json") << QStringList{u"render"_qs, t, u"--set"_qs, u"name={"_qs} << plain << 2
                                       << u"vorlin: --set name: malformed JSON at line 1"_qs;
    QTest::newRow("unknown locale") << QStringList{u"render"_qs, u"--locale"_qs, u"xx_nowhere"_qs, t} << plain << 2
                                    << u"vorlin: unknown locale 'xx_nowhere'"_qs;
    // The device delivers bytes without end, so the tool has to give up once the limit is passed;
    // reading to the end first would never return.
    QTest::newRow("endless context") << QStringList{u"render"_qs, t, u"--context"_qs, u"/dev/zero"_qs,
                                                    u"--max-context-size"_qs, u"1000"_qs}
                                     << plain << 2
                                     << u"vorlin: cannot read context file '/dev/zero': larger than the limit of 1000 bytes"_qs;
    // The document is 19 bytes long, over the limit of 10.
    QTest::newRow("context file too big") << QStringList{u"render"_qs, t, u"--context"_qs, u"c.json"_qs,
                                                         u"--max-context-size"_qs, u"10"_qs}
                                          << Files{{t, u"x"_qs}, {u"c.json"_qs, u"{\"a\": \"0123456789\"}"_qs}} << 2
                                          << u"vorlin: cannot read context file 'c.json': larger than the limit of 10 bytes"_qs;
    // Suffixes are refused instead of being read as 1.
    QTest::newRow("context size not a number") << QStringList{u"render"_qs, t, u"--max-context-size"_qs, u"1G"_qs}
                                               << plain << 2
                                               << u"vorlin: --max-context-size expects a number of bytes, got '1G'"_qs;
    // Standard input can be read once, so it cannot supply both the template and the context.
    QTest::newRow("both from stdin") << QStringList{u"render"_qs, u"-"_qs, u"--context"_qs, u"-"_qs} << Files{} << 2
                                     << u"cannot both come from standard input"_qs;
    QTest::newRow("compile error") << QStringList{u"render"_qs, t} << Files{{t, u"a\n{% nosuchtag %}"_qs}} << 1
                                   << u"t.html:2:1: error: Invalid block tag on line 1: 'nosuchtag''"_qs;
    QTest::newRow("error inside a tag's body")
        << QStringList{u"render"_qs, t} << Files{{t, u"{% if x %}\n  <{{ a|nosuchfilter }}>{% endif %}"_qs}} << 1
        << u"t.html:2:4: error: Unknown filter: nosuchfilter, line 1, t.html, line 0, t.html\n"_qs;
    QTest::newRow("error in an included template")
        << QStringList{u"render"_qs, u"sub/t.html"_qs}
        << Files{{u"sub/t.html"_qs, u"{% include \"inc.html\" %}"_qs}, {u"sub/inc.html"_qs, u"\n {% nosuchtag %}"_qs}} << 1
        << u"sub/inc.html:2:2: error: Invalid block tag on line 1: 'nosuchtag''"_qs;
    QTest::newRow("unclosed tag") << QStringList{u"render"_qs, t} << Files{{t, u"{% if x %}"_qs}} << 1
                                  << u"Unclosed tag in template t.html. Expected one of: (elif else endif)"_qs;
    // "  Hello " is 8 characters long, which puts the variable in column 9. user exists, so the
    // message names the part that could not be found in it.
    QTest::newRow("strict render of a misspelt variable")
        << QStringList{u"render"_qs, u"--strict"_qs, t, u"--set"_qs, u"user={\"name\": \"Ada\"}"_qs}
        << Files{{t, u"<p>\n  Hello {{ user.nmae }}</p>"_qs}} << 1
        << u"t.html:2:9: error: Undefined variable 'user.nmae' (no 'nmae' in 'user'), line 1, t.html\n"_qs;
    QTest::newRow("missing template") << QStringList{u"render"_qs, u"--template-dir"_qs, u"."_qs, u"nope.html"_qs} << Files{} << 1
                                      << u"nope.html:1:1: error: Template not found, nope.html\n"_qs;
    QTest::newRow("serve without directory") << QStringList{u"serve"_qs} << Files{} << 2
                                             << u"vorlin: serve needs at least one --template-dir"_qs;
    QTest::newRow("serve context from stdin")
        << QStringList{u"serve"_qs, u"--template-dir"_qs, u"."_qs, u"--context"_qs, u"-"_qs} << Files{} << 2
        << u"vorlin: serve reads --context again when it changes: give a file, not standard input"_qs;
    QTest::newRow("serve on a host name")
        << QStringList{u"serve"_qs, u"--template-dir"_qs, u"."_qs, u"--bind"_qs, u"example.org"_qs} << Files{} << 2
        << u"vorlin: --bind expects an IP address or localhost, got 'example.org'"_qs;
    // 65535 is the largest TCP port number, so this is the first value beyond it.
    QTest::newRow("serve on a port out of range")
        << QStringList{u"serve"_qs, u"--template-dir"_qs, u"."_qs, u"--port"_qs, u"65536"_qs} << Files{} << 2
        << u"vorlin: --port expects a number from 0 to 65535, got '65536'"_qs;
    QTest::newRow("catalog without locale") << QStringList{u"render"_qs, u"--catalog"_qs, u"de.qm"_qs, t} << plain << 2
                                            << u"vorlin: --catalog needs --locale"_qs;
    QTest::newRow("missing catalog") << QStringList{u"render"_qs, u"--locale"_qs, u"de_DE"_qs, u"--catalog"_qs, u"de.qm"_qs, t}
                                     << plain << 2 << u"vorlin: cannot load translation file 'de.qm'"_qs;
    QTest::newRow("messages without output") << QStringList{u"messages"_qs, u"--template-dir"_qs, u"."_qs} << plain << 2
                                             << u"vorlin: messages needs -o FILE.ts"_qs;
    QTest::newRow("messages without template dir") << QStringList{u"messages"_qs, u"-o"_qs, u"x.ts"_qs} << plain << 2
                                                   << u"vorlin: messages needs at least one --template-dir"_qs;
    QTest::newRow("messages of a broken tag")
        << QStringList{u"messages"_qs, u"--template-dir"_qs, u"."_qs, u"-o"_qs, u"x.ts"_qs}
        << Files{{t, u"{% load i18n %}\n{% blocktranslate %}{% if x %}{% endblocktranslate %}"_qs}} << 1
        << u"t.html:2:1: error: 'blocktranslate' doesn't allow other block tags (seen 'if x') inside it\n"_qs;
    // The file is well-formed XML without being a catalog, so being able to parse it is not
    // enough.
    QTest::newRow("messages into a file that is not a catalog")
        << QStringList{u"messages"_qs, u"--template-dir"_qs, u"t"_qs, u"-o"_qs, u"x.ts"_qs}
        << Files{{u"t/a.html"_qs, u"{{ _('a') }}"_qs}, {u"x.ts"_qs, u"<html/>"_qs}} << 2
        << u"vorlin: x.ts: not a translation file"_qs;
    // Ten items in three nested loops make 1000 innermost passes, so a limit of 50 ends the
    // rendering early.
    const Files loops{{t, u"\n{% for a in l %}{% for b in l %}{% for c in l %}{% endfor %}{% endfor %}{% endfor %}"_qs}};
    const QString tenItems = u"l=[0,1,2,3,4,5,6,7,8,9]"_qs;
    QTest::newRow("loop limit") << QStringList{u"render"_qs, t, u"--set"_qs, tenItems, u"--limit-loops"_qs, u"50"_qs}
                                << loops << 1 << u"error: Render limit exceeded: over 50 loop iterations, line 1, t.html\n"_qs;
    // Twenty items in five nested loops make 3.2 million innermost passes, far more than fits into
    // one millisecond. The loops are empty, so the time check cannot depend on output being
    // written.
    QTest::newRow("time limit") << QStringList{u"render"_qs, t, u"--set"_qs, u"l=[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19]"_qs,
                                               u"--limit-time"_qs, u"1"_qs}
                                << Files{{t, u"{% for a in l %}{% for b in l %}{% for c in l %}{% for d in l %}{% for e in l %}"
                                             "{% endfor %}{% endfor %}{% endfor %}{% endfor %}{% endfor %}"_qs}}
                                << 1 << u"error: Render limit exceeded: took over 1 ms, line 0, t.html\n"_qs;
    // The value is 10 bytes long, so this single write already goes over the limit of 5.
    QTest::newRow("output limit") << QStringList{u"render"_qs, t, u"--set"_qs, u"x=\"0123456789\""_qs, u"--limit-output"_qs, u"5"_qs}
                                  << Files{{t, u"{{ x }}"_qs}} << 1 << u"t.html:1:1: error: Render limit exceeded: output over 5 bytes"_qs;
    QTest::newRow("limit not a number") << QStringList{u"render"_qs, t, u"--limit-loops"_qs, u"many"_qs} << plain << 2
                                        << u"vorlin: --limit-loops needs a positive number, not 'many'"_qs;
}

void TestVorlinCli::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(Files, files);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const Result result = run(arguments, files);
    QVERIFY2(result.err.startsWith(message) || result.err.contains(message), qPrintable(result.err));
    // Exactly one line: an error must not be followed by usage text or by further messages.
    QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    // Nothing may reach standard output on failure, or a pipe behind the tool would take part of a
    // page for the result.
    QCOMPARE(result.out, QString());
    QCOMPARE(result.exitCode, exitCode);
}

void TestVorlinCli::outputFile()
{
    const Result result = run({u"render"_qs, u"t.html"_qs, u"--output"_qs, u"out.html"_qs, u"--set"_qs, u"x=\"é\""_qs},
                              {{u"t.html"_qs, u"<{{ x }}>"_qs}});
    QCOMPARE(result.exitCode, 0);
    // With an output file given, standard output stays empty.
    QCOMPARE(result.out, QString());
    QFile out(m_dir->filePath(u"out.html"_qs));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QStringLiteral("<é>").toUtf8()); // UTF-8, no newline added
}

// The failed run must leave no file at all, not even an empty one, which a later build step could
// take for a result.
void TestVorlinCli::failedRenderWritesNoOutput()
{
    const Result result = run({u"render"_qs, u"t.html"_qs, u"--output"_qs, u"out.html"_qs},
                              {{u"t.html"_qs, u"{% nosuchtag %}"_qs}});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(!QFile::exists(m_dir->filePath(u"out.html"_qs)));
}

void TestVorlinCli::outputOntoSpecialFile_data()
{
    QTest::addColumn<int>("kind"); // the file type bits of the node

    QTest::newRow("named pipe") << int(S_IFIFO);
    QTest::newRow("device node") << int(S_IFCHR);
}

// A node that is not a regular file is written into, never replaced.
void TestVorlinCli::outputOntoSpecialFile()
{
    QFETCH(int, kind);

    // A directory apart from m_dir, because run() replaces that one and the node has to exist
    // before the tool starts.
    QTemporaryDir dir;
    // Making a device node takes privileges that an ordinary user lacks, so that row may be
    // skipped; a named pipe needs none.
    const QByteArray node = QFile::encodeName(dir.filePath(u"node"_qs));
    // A copy of the null device, so that the real one is not at stake.
    if (::mknod(node.constData(), mode_t(kind) | 0666, kind == S_IFCHR ? makedev(1, 3) : 0) != 0)
        QSKIP("cannot make the node here");
    // Open for reading first, so that opening the pipe to write does not wait.
    const int reader = kind == S_IFIFO ? ::open(node.constData(), O_RDONLY | O_NONBLOCK) : -1;

    const Result result = run({u"render"_qs, u"t.html"_qs, u"--output"_qs, QFile::decodeName(node)},
                              {{u"t.html"_qs, u"through"_qs}});
    // Larger than the 7 bytes expected, so that surplus output would be noticed too.
    QByteArray piped(64, '\0');
    // The tool has ended by now. Its text waits in the pipe's buffer, because the reading end was
    // open all the time. A failed read gives -1, which the comparison below turns into an empty
    // text.
    const ssize_t size = reader >= 0 ? ::read(reader, piped.data(), piped.size()) : 0;
    if (reader >= 0)
        ::close(reader);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    struct stat info;
    QVERIFY(::stat(node.constData(), &info) == 0);
    // A tool that wrote a temporary file and renamed it over the target would leave a regular file
    // here, so the type of the node is what shows that it was written into.
    QCOMPARE(int(info.st_mode & S_IFMT), kind);
    if (kind == S_IFIFO)
        QCOMPARE(piped.left(qMax(size, ssize_t(0))), QByteArray("through"));
}

void TestVorlinCli::failedStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sink"); // what standard output is

    const QStringList render{u"render"_qs, u"t.html"_qs};
    // On Linux the device behind this row accepts being opened but fails writes as if the disk
    // were full.
    QTest::newRow("render into a full device") << render << u"full"_qs;
    QTest::newRow("render into a closed stream") << render << u"closed"_qs;
    QTest::newRow("render into a pipe nobody reads") << render << u"broken pipe"_qs;
    // The check report, the version and the help text go to standard output like a rendered page,
    // so they have to notice the failure as well.
    QTest::newRow("check into a full device") << QStringList{u"check"_qs, u"t.html"_qs} << u"full"_qs;
    QTest::newRow("version into a closed stream") << QStringList{u"--version"_qs} << u"closed"_qs;
    QTest::newRow("help into a pipe nobody reads") << QStringList{u"render"_qs, u"--help"_qs} << u"broken pipe"_qs;
}

// Output that goes nowhere is a failure, even for a few bytes.
void TestVorlinCli::failedStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, sink);

    // The reading end is closed at once, so a write into the other end fails for want of a reader.
    int brokenPipe[2] = {-1, -1};
    QVERIFY(::pipe(brokenPipe) == 0);
    ::close(brokenPipe[0]);
    // A plain int can be captured by value, so the child's modifier does not depend on the array.
    const int pipeEnd = brokenPipe[1];
    const Result result = run(arguments, {{u"t.html"_qs, u"text"_qs}}, {}, [&](QProcess &process) {
        // The full device is a path, so QProcess can redirect to it; the other two cases need
        // calls in the child itself.
        if (sink == u"full"_qs)
            process.setStandardOutputFile(u"/dev/full"_qs);
        // Runs in the child after QProcess has set up its channels and before the tool is
        // executed, so what it does to standard output stays in force. An ignored signal remains
        // ignored in the program executed, which is how the tool inherits that setting.
        process.setChildProcessModifier([sink, pipeEnd] {
            // A writer that ignores SIGPIPE sees EPIPE instead of dying.
            std::signal(SIGPIPE, SIG_IGN);
            if (sink == u"closed"_qs)
                ::close(STDOUT_FILENO);
            else if (sink == u"broken pipe"_qs)
                ::dup2(pipeEnd, STDOUT_FILENO);
        });
    });
    ::close(pipeEnd);
    QVERIFY2(result.err.startsWith(u"vorlin: cannot write to standard output: "_qs), qPrintable(result.err));
    // The template itself is fine, so 2 tells a failed output apart from a failed render.
    QCOMPARE(result.exitCode, 2);
}

void TestVorlinCli::check_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Files>("files");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");

    // Five files, of which three count as templates. A name with a leading dot is skipped, both as
    // a file and as a directory, although these two would fail to compile.
    const Files tree{{u"t/good.html"_qs, u"{{ x }}"_qs},
                     {u"t/sub/bad.html"_qs, u"{% nosuchtag %}"_qs},
                     {u"t/sub/fine.txt"_qs, u"text"_qs},
                     {u"t/.hidden"_qs, u"{% broken"_qs},
                     {u"t/.git/config"_qs, u"{% nosuchtag %}"_qs}};
    // The path is relative to the template directory. The good templates print nothing and appear
    // only in the count.
    QTest::newRow("whole tree") << QStringList{u"check"_qs, u"--template-dir"_qs, u"t"_qs} << tree << 1
                                << u"sub/bad.html:1:1: error: Invalid block tag on line 0: 'nosuchtag''. Did you forget to register or load this tag?\n"
                                   "3 templates, 1 failed\n"_qs;
    // With names given, nothing else is looked at: sub/bad.html goes unmentioned and the exit code
    // is 0.
    QTest::newRow("named templates") << QStringList{u"check"_qs, u"--template-dir"_qs, u"t"_qs, u"good.html"_qs, u"sub/fine.txt"_qs}
                                     << tree << 0 << u"2 templates, 0 failed\n"_qs;
    // Compiling goes on after an error, so three faults in one file give three lines but count as
    // one failed template. The last one follows the 11 characters of the endif tag and so starts
    // in column 12.
    QTest::newRow("every error of a file")
        << QStringList{u"check"_qs, u"t/two.html"_qs}
        << Files{{u"t/two.html"_qs, u"{{ a|nosuchfilter }}\n{% if x %}\n  {% nosuchtag %}\n{% endif %}{{ b. }}"_qs}} << 1
        << u"t/two.html:1:1: error: Unknown filter: nosuchfilter, line 0, two.html\n"
           "t/two.html:3:3: error: Invalid block tag on line 2: 'nosuchtag', expected 'elif', 'else', 'endif'\n"
           "t/two.html:4:12: error: Variable may not end with a dot: b., line 3, two.html\n"
           "1 templates, 1 failed\n"_qs;
    // Without a template directory the arguments are file paths and are reported as given, while
    // the engine's message has the bare name. A missing file counts as a template that failed.
    QTest::newRow("file paths") << QStringList{u"check"_qs, u"t/good.html"_qs, u"t/missing.html"_qs} << tree << 1
                                << u"t/missing.html:1:1: error: Template not found, missing.html\n2 templates, 1 failed\n"_qs;
}

void TestVorlinCli::check()
{
    QFETCH(QStringList, arguments);
    QFETCH(Files, files);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    // The report is the result asked for, so it comes on standard output, unlike the errors of a
    // render.
    const Result result = run(arguments, files);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.exitCode, exitCode);
}

void TestVorlinCli::lintSite_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");

    // The site has a misspelt variable (typo.html), a missing include
    // (sidebar_page.html) and a block its parent lacks (orphan.html).
    const QString orphan = u"orphan.html:3:1: error: Block 'sidebar' is not defined in 'layout.html' or its parents, "
                           "so it is never rendered\n"_qs;
    // Diagnostics come in the order of the template names and then of their places, so the rows
    // can join these two lines with others: orphan.html, page.html, sidebar_page.html, typo.html.
    const QString missingInclude = u"sidebar_page.html:2:20: error: Included template 'sidebar.html': Template not found, sidebar.html\n"_qs;
    // The misspelt variable goes unreported, since without strict mode an unknown name is no
    // error.
    QTest::newRow("what is known without values") << QStringList{} << orphan + missingInclude + u"7 templates, 2 failed\n"_qs;
    // The context says what user contains, so the misspelling becomes an error and typo.html the
    // third failure.
    QTest::newRow("strict with a context")
        << QStringList{u"--strict"_qs, u"--context"_qs, QStringLiteral(VORLIN_TEST_SITE_DIR "/context.json")}
        << orphan + missingInclude
            + u"typo.html:3:10: error: Undefined variable 'user.nmae' (no 'nmae' in 'user')\n7 templates, 3 failed\n"_qs;
    // Names tested for (default, if) are not listed; warnings fail nothing.
    QTest::newRow("strict without a context")
        << QStringList{u"--strict"_qs}
        << u"footer.html:1:9: warning: Undeclared variable 'site': read as 'site.name', bound nowhere in the template\n"
           "layout.html:2:25: warning: Undeclared variable 'site': read as 'site.name', bound nowhere in the template\n"_qs
            + orphan
            + u"page.html:2:53: warning: Undeclared variable 'site': read as 'site.name', bound nowhere in the template\n"
              "page.html:5:5: warning: Undeclared variable 'cart': read as 'cart.items', bound nowhere in the template\n"_qs
            + missingInclude
            + u"sidebar_page.html:2:48: warning: Undeclared variable 'user': read as 'user.name', bound nowhere in the template\n"
              "typo.html:3:10: warning: Undeclared variable 'user': read as 'user.nmae', bound nowhere in the template\n"
              "7 templates, 2 failed\n"_qs;
    // Not the tool's output but the summary that lintSite() builds from the parsed report.
    QTest::newRow("json for tools")
        << QStringList{u"--strict"_qs, u"--context"_qs, QStringLiteral(VORLIN_TEST_SITE_DIR "/context.json"),
                       u"--format"_qs, u"json"_qs}
        << u"3 failed: orphan.html:3:1:error sidebar_page.html:2:20:error typo.html:3:10:error"_qs;
}

void TestVorlinCli::lintSite()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);

    // No files are handed to run(): the tool works in an empty directory and finds the site
    // through the path fixed at build time.
    const Result result = run(QStringList{u"check"_qs, u"--template-dir"_qs, QStringLiteral(VORLIN_TEST_SITE_DIR)} + options);
    // Holds for each row, because the orphaned block and the missing include are found without any
    // option.
    QCOMPARE(result.exitCode, 1);
    if (!options.contains(u"json"_qs)) {
        QCOMPARE(result.out, expected);
        return;
    }
    // Output that is not valid JSON gives an empty object. The summary then says "0 failed"
    // without any places, and the comparison fails.
    const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QStringList places;
    for (const QJsonValue &value : report.value(u"diagnostics"_qs).toArray()) {
        const QJsonObject d = value.toObject();
        places << QStringLiteral("%1:%2:%3:%4")
                      .arg(d.value(u"file"_qs).toString())
                      .arg(d.value(u"line"_qs).toInt())
                      .arg(d.value(u"column"_qs).toInt())
                      .arg(d.value(u"severity"_qs).toString());
    }
    QCOMPARE(QStringLiteral("%1 failed: %2").arg(report.value(u"failed"_qs).toInt()).arg(places.join(QLatin1Char(' '))),
             expected);
}

// The expected texts are parts of the output. Those for JSON are written without white space,
// which inspect() removes before it compares.
void TestVorlinCli::inspect_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // Lists without entries are still written, so a reader of the JSON need not check whether a
    // key exists. The tag list has the opening tags, without endblock.
    QTest::newRow("one template as an object")
        << QStringList{u"inspect"_qs, u"--template-dir"_qs, u"t"_qs, u"--json"_qs, u"page.html"_qs}
        << u"{\"blocks\":[{\"line\":2,\"name\":\"b\"}],\"extends\":[{\"line\":1,\"name\":\"base.html\"}],"
           "\"filters\":[{\"line\":2,\"name\":\"upper\"}],\"includes\":[],\"libraries\":[],\"opaque\":[],"
           "\"tags\":[{\"line\":1,\"name\":\"extends\"},{\"line\":2,\"name\":\"block\"}],"
           "\"template\":\"page.html\",\"variables\":[{\"line\":2,\"path\":\"user.name\"}]}"_qs;
    // base.html includes whatever the variable name holds. The entry gives the expression and is
    // marked as computed, so it cannot be mistaken for a file called "name".
    QTest::newRow("several as an array, computed names marked")
        << QStringList{u"inspect"_qs, u"--template-dir"_qs, u"t"_qs, u"--json"_qs, u"page.html"_qs, u"base.html"_qs}
        << u"\"includes\":[{\"computed\":true,\"line\":1,\"name\":\"name\"}]"_qs;
    QTest::newRow("text") << QStringList{u"inspect"_qs, u"--template-dir"_qs, u"t"_qs, u"page.html"_qs}
                          << u"page.html\n  variables: user.name (line 2)\n"_qs;
}

void TestVorlinCli::inspect()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    const Files files{{u"t/page.html"_qs, u"{% extends \"base.html\" %}\n{% block b %}{{ user.name|upper }}{% endblock %}"_qs},
                      {u"t/base.html"_qs, u"{% block b %}{% endblock %}{% include name %}"_qs}};
    const Result result = run(arguments, files);
    QCOMPARE(result.exitCode, 0);
    // JSON compared without its layout.
    QString out = result.out;
    // Removing white space everywhere does no harm here, since no name in these templates contains
    // any.
    if (arguments.contains(u"--json"_qs))
        out.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(out.contains(expected), qPrintable(result.out));
    // The row with two templates has six arguments and the one with a single template five. Two or
    // more templates must give an array, even where the expected part does not show it.
    if (arguments.size() > 5)
        QVERIFY(out.startsWith(QLatin1Char('[')));
}

void TestVorlinCli::versionAndHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // The tool reports the library it runs with, the one these headers describe.
    QTest::newRow("version") << QStringList{u"--version"_qs}
                             << QStringLiteral("vorlin " VORLIN_VERSION_STR "\n");
    // Help goes to standard output with exit code 0, whereas a call without a command is an error
    // that ends with 2.
    QTest::newRow("help") << QStringList{u"--help"_qs} << u"Usage: vorlin <command>"_qs;
    QTest::newRow("render help") << QStringList{u"render"_qs, u"--help"_qs} << u"--context <file>"_qs;
    QTest::newRow("check help") << QStringList{u"check"_qs, u"--help"_qs} << u"--template-dir <dir>"_qs;
}

void TestVorlinCli::versionAndHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    const Result result = run(arguments);
    QVERIFY2(result.out.contains(expected), qPrintable(result.out));
    QCOMPARE(result.exitCode, 0);
}

namespace
{

// One line per message of a catalog's template context, "line source" and
// what else it holds: locations, [comment], {plural note}, numerus, and the
// translation's type and text.
QStringList catalogSummary(const QByteArray &catalog)
{
    QStringList lines;
    QXmlStreamReader xml(catalog);
    QString line;
    // Kept apart from the line and joined at the end of the message, so that the summary does not
    // depend on where the translation stands among the other elements.
    QString translation;
    // atEnd() is also true after a parse error, so a malformed catalog gives the lines read so far
    // and the comparison fails.
    while (!xml.atEnd()) {
        xml.readNext();
        // Both texts are cleared for the next message, since a part that is missing there would
        // otherwise show the previous one's.
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            lines.append(line + translation);
            line.clear();
            translation.clear();
        }
        if (!xml.isStartElement())
            continue;
        // A view into the reader's data, so it has to be compared before readElementText() moves
        // the reader on.
        const QStringView name = xml.name();
        if (name == QLatin1String("message") && xml.attributes().value(u"numerus"_qs) == QLatin1String("yes")) {
            line += u"numerus "_qs;
        } else if (name == QLatin1String("location")) {
            line += xml.attributes().value(u"filename"_qs).toString() + QLatin1Char(':')
                + xml.attributes().value(u"line"_qs).toString() + QLatin1Char(' ');
        } else if (name == QLatin1String("source")) {
            line += xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            line += u" ["_qs + xml.readElementText() + QLatin1Char(']');
        } else if (name == QLatin1String("extracomment")) {
            line += u" {"_qs + xml.readElementText() + QLatin1Char('}');
        } else if (name == QLatin1String("translation")) {
            // Just the type is taken: a plural message has child elements here, on which
            // readElementText() would fail. The text of a plain translation is thus not in the
            // summary. A finished message ends in " = ", an open one in " = unfinished".
            translation = u" = "_qs + xml.attributes().value(u"type"_qs).toString();
        } else if (name == QLatin1String("numerusform")) {
            // Each plural form adds a slash and its text, so two empty forms of an open message
            // give " = unfinished//".
            translation += QLatin1Char('/') + xml.readElementText();
        } else if (name == QLatin1String("name") && xml.readElementText() != QLatin1String("VL_FILENAME")) {
            // A context other than the one for templates shows up as the bare word "context",
            // ahead of its messages.
            lines.append(u"context"_qs);
        }
    }
    return lines;
}

// A file that cannot be opened gives an empty array, which fails the comparison in the calling
// test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestVorlinCli::messages_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("expected");

    // A message needs a fixed text and, where it has one, a fixed context: the last two tags use
    // variables for these and are left out. Neither noop nor a filter behind the literal keeps a
    // text from being collected.
    QTest::newRow("translate")
        << Files{{u"t/a.html"_qs, u"{% load i18n %}{% translate \"Welcome\" %}\n{% trans 'May' context \"month\" %}\n"
                                  "{% translate 'Later' noop as later %}{% translate 'Hi'|upper %}\n"
                                  "{% translate variable %}{% translate 'Skipped' context variable %}"_qs}}
        << QStringList()
        << QStringList{u"a.html:1 Welcome = unfinished"_qs, u"a.html:2 May [month] = unfinished"_qs,
                       u"a.html:3 Later = unfinished"_qs, u"a.html:3 Hi = unfinished"_qs};
    // Variables become numbered placeholders and a literal percent sign is doubled, so "100%"
    // cannot be mistaken for one. The counter becomes %n, while kind is %1 in both the singular
    // and the plural. trimmed joins the lines of its body with a single space.
    QTest::newRow("blocktranslate")
        << Files{{u"t/a.html"_qs, u"{% load i18n %}\n{% blocktranslate with n=user.name %}Hi {{ n }}, 100%{% endblocktranslate %}\n"
                                  "{% blocktrans count c=items|length context 'cart' %}One {{ kind }}{% plural %}{{ c }} {{ kind }}s"
                                  "{% endblocktrans %}\n{% blocktranslate trimmed %}\n  a\n  b\n{% endblocktranslate %}"_qs}}
        << QStringList()
        << QStringList{u"a.html:2 Hi %1, 100%% = unfinished"_qs,
                       u"numerus a.html:3 One %1 [cart] {Plural: %n %1s} = unfinished//"_qs,
                       u"a.html:4 a b = unfinished"_qs};
    // Marked texts are found in a variable, in the condition of a tag and in a filter's argument.
    // The last one marks a variable, which has no text to extract.
    QTest::newRow("marked literals")
        << Files{{u"t/a.html"_qs, u"{{ _(\"Shop\") }}{% if x == _('Cart') %}{% endif %}{{ x|default:_(\"None\") }}{{ _(name) }}"_qs}}
        << QStringList()
        << QStringList{u"a.html:1 Shop = unfinished"_qs, u"a.html:1 Cart = unfinished"_qs, u"a.html:1 None = unfinished"_qs};
    // Text that is not evaluated when the page is rendered must not reach the translators.
    QTest::newRow("comment and verbatim are left out")
        << Files{{u"t/a.html"_qs, u"{% comment %}{{ _('No') }}{% endcomment %}{% verbatim v %}{{ _('No') }}{% endverbatim v %}"
                                  "{# {{ _('No') }} #}{{ _('Yes') }}"_qs}}
        << QStringList() << QStringList{u"a.html:1 Yes = unfinished"_qs};
    // The text occurs in two templates and gives one message with two locations. Templates are
    // taken in the order of their names, so a/c.html comes before b.html.
    QTest::newRow("one message, all its places, in template order")
        << Files{{u"t/b.html"_qs, u"\n{{ _('Both') }}"_qs}, {u"t/a/c.html"_qs, u"{{ _('Both') }}{{ _('Only c') }}"_qs}}
        << QStringList()
        << QStringList{u"a/c.html:1 b.html:2 Both = unfinished"_qs, u"a/c.html:1 Only c = unfinished"_qs};
    // The name is looked up inside the theme and recorded without it. Neither the other template
    // of the theme nor the one outside contributes.
    QTest::newRow("named templates in a theme")
        << Files{{u"t/dark/a.html"_qs, u"{{ _('A') }}"_qs}, {u"t/dark/b.html"_qs, u"{{ _('B') }}"_qs}, {u"t/a.html"_qs, u"{{ _('Outside') }}"_qs}}
        << QStringList{u"--theme"_qs, u"dark"_qs, u"b.html"_qs} << QStringList{u"b.html:1 B = unfinished"_qs};
}

void TestVorlinCli::messages()
{
    QFETCH(Files, files);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, expected);

    const Result result = run(QStringList{u"messages"_qs, u"--template-dir"_qs, u"t"_qs, u"-o"_qs, u"out.ts"_qs} + extra, files);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(catalogSummary(readFile(m_dir->filePath(u"out.ts"_qs))), expected);
}

// Extracting into a catalog that translators have worked on keeps their
// work: translations of messages still found, messages no longer found
// (marked vanished), other contexts, and the language.
void TestVorlinCli::messagesKeepTranslations()
{
    // Four messages for the four cases: one still in use, one in use with plural forms, one no
    // longer found, and one no longer found that was never translated. The Dialog context belongs
    // to other code.
    const QString catalog = uR"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context><name>Dialog</name>
<message><source>OK</source><translation>Gut</translation></message>
</context>
<context><name>VL_FILENAME</name>
<message><location filename="old.html" line="9"/><source>Kept</source><translation>Behalten</translation></message>
<message numerus="yes"><source>One file</source><extracomment>Plural: %n files</extracomment>
<translation><numerusform>Eine Datei</numerusform><numerusform>%n Dateien</numerusform></translation></message>
<message><source>Gone</source><translation>Weg</translation></message>
<message><source>Never translated</source><translation type="unfinished"></translation></message>
</context>
</TS>
)"_qs;
    const Files files{{u"t/a.html"_qs, u"{% load i18n %}{{ _('New') }}{% translate 'Kept' %}\n"
                                       "{% blocktranslate count n=x %}One file{% plural %}{{ n }} files{% endblocktranslate %}"_qs},
                      {u"de.ts"_qs, catalog}};
    const Result result = run({u"messages"_qs, u"--template-dir"_qs, u"t"_qs, u"-o"_qs, u"de.ts"_qs}, files);
    QCOMPARE(result.err, QString());
    // The count covers what was found in the templates, not the older messages that are carried
    // along.
    QCOMPARE(result.out, u"3 messages from 1 templates written to de.ts\n"_qs);
    const QByteArray merged = readFile(m_dir->filePath(u"de.ts"_qs));
    QVERIFY(merged.contains("language=\"de_DE\""));
    // The other context comes first, then the messages found, in template order, then the vanished
    // one. Kept moves from old.html:9 to a.html:1. "Never translated" is dropped, as it has no
    // work to lose.
    QCOMPARE(catalogSummary(merged),
             (QStringList{u"context"_qs, u"OK = "_qs, u"a.html:1 New = unfinished"_qs, u"a.html:1 Kept = "_qs,
                          u"numerus a.html:2 One file {Plural: %n files} = /Eine Datei/%n Dateien"_qs,
                          u"Gone = vanished"_qs}));
    // The summary leaves out the text of plain translations, so these two are checked in the file
    // itself.
    QVERIFY(merged.contains("<translation>Behalten</translation>"));
    QVERIFY(merged.contains("<translation type=\"vanished\">Weg</translation>"));
}

// Extract, translate, compile with lrelease, render in German: through the
// tool and through the library. With smart trim, the messages must be read
// from the body as the trimming engine sees it.
void TestVorlinCli::translationRoundTrip_data()
{
    // The columns one and many are the tool's output for one and three items; library is what the
    // engine gives for two.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("many");
    QTest::addColumn<QString>("library");

    // The tool gets "<Ann>" as the user, to show that values put into a translation are still
    // escaped. The library gets a plain "Ann".
    QTest::newRow("one line")
        << u"{% load i18n %}{% translate 'Welcome' %}, {% blocktranslate count n=items|length with who=user %}"
           "{{ who }} has one item{% plural %}{{ who }} has {{ n }} items{% endblocktranslate %}"_qs
        << QStringList()
        << QStringList{u"page.html:1 Welcome = "_qs,
                       u"numerus page.html:1 %1 has one item {Plural: %1 has %n items} = /%1 hat einen Artikel/%1 hat %n Artikel"_qs}
        << u"Willkommen, &lt;Ann&gt; hat einen Artikel"_qs << u"Willkommen, &lt;Ann&gt; hat 3 Artikel"_qs
        << u"Willkommen, Ann hat 2 Artikel"_qs;
    // A line with nothing but a tag loses the newline before it. The messages therefore begin with
    // a newline but do not end in one, and the page has no line break after the comma. The texts
    // extracted must match that exactly, or the lookup in the catalog would find nothing.
    QTest::newRow("smart trim")
        << u"{% load i18n %}{% translate 'Welcome' %},\n{% blocktranslate count n=items|length with who=user %}\n"
           "{{ who }} has one item\n  {% plural %}\n{{ who }} has {{ n }} items\n{% endblocktranslate %}\n."_qs
        << QStringList{u"--smart-trim"_qs}
        << QStringList{u"page.html:1 Welcome = "_qs,
                       u"numerus page.html:2 \n%1 has one item {Plural: \n%1 has %n items} = /%1 hat einen Artikel/%1 hat %n Artikel"_qs}
        << u"Willkommen,&lt;Ann&gt; hat einen Artikel\n."_qs << u"Willkommen,&lt;Ann&gt; hat 3 Artikel\n."_qs
        << u"Willkommen,Ann hat 2 Artikel\n."_qs;
}

void TestVorlinCli::translationRoundTrip()
{
    QFETCH(QString, page);
    QFETCH(QStringList, options);
    QFETCH(QStringList, summary);
    QFETCH(QString, one);
    QFETCH(QString, many);
    QFETCH(QString, library);

    // The language decides how many plural forms are written for a message; German has two.
    Result result = run(QStringList{u"messages"_qs, u"--template-dir"_qs, u"t"_qs, u"-o"_qs, u"de.ts"_qs,
                                    u"--language"_qs, u"de_DE"_qs}
                            + options,
                        {{u"t/page.html"_qs, page}});
    QCOMPARE(result.exitCode, 0);

    // The translator's part.
    QByteArray catalog = readFile(m_dir->filePath(u"de.ts"_qs));
    // The search text includes the indentation of the written file. replace() leaves the catalog
    // unchanged when nothing matches, and the comparison with the summary below then reports it.
    catalog.replace("<source>Welcome</source>\n            <translation type=\"unfinished\"></translation>",
                    "<source>Welcome</source>\n            <translation>Willkommen</translation>");
    // The order of the forms matters: the first is used for one item, the second for other
    // numbers. %1 stays the user, and %n becomes the count.
    catalog.replace("<translation type=\"unfinished\">\n                <numerusform></numerusform>\n"
                    "                <numerusform></numerusform>",
                    "<translation>\n                <numerusform>%1 hat einen Artikel</numerusform>\n"
                    "                <numerusform>%1 hat %n Artikel</numerusform>");
    QCOMPARE(catalogSummary(catalog), summary);
    QFile ts(m_dir->filePath(u"de.ts"_qs));
    QVERIFY(ts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ts.write(catalog);
    // Closed before lrelease starts, as that is another process and would miss text still held in
    // the buffer.
    ts.close();

    // run() starts from a fresh directory, so the compiled catalog is kept aside.
    QTemporaryDir kept;
    // Must stay valid through the two tool runs and the loading further down, so kept lives until
    // the end of the test.
    const QString qm = kept.filePath(u"de.qm"_qs);
    QProcess lrelease;
    lrelease.start(QStringLiteral(VORLIN_LRELEASE), {u"-silent"_qs, m_dir->filePath(u"de.ts"_qs), u"-qm"_qs, qm});
    QVERIFY(lrelease.waitForFinished(30000));
    QCOMPARE(lrelease.exitCode(), 0);

    // The page options are passed again, because the tool has to trim the page in the same way for
    // rendering as it did for extracting.
    const auto renderWithTool = [&](const QString &items) {
        return run(QStringList{u"render"_qs, u"--template-dir"_qs, u"t"_qs, u"--locale"_qs, u"de_DE"_qs,
                               u"--catalog"_qs, qm, u"page.html"_qs, u"--set"_qs, u"items="_qs + items, u"--set"_qs,
                               u"user=\"<Ann>\""_qs}
                       + options,
                   {{u"t/page.html"_qs, page}});
    };
    // One item selects the singular form; the three items further down select the plural.
    result = renderWithTool(u"[1]"_qs);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, one);
    QCOMPARE(renderWithTool(u"[1, 2, 3]"_qs).out, many);

    // Handed to the localizer by address, and declared before it so that it is destroyed later.
    QTranslator translator;
    QVERIFY(translator.load(qm));
    auto localizer = QSharedPointer<Vorlin::QtLocalizer>::create(QLocale(u"de_DE"_qs));
    localizer->installTranslator(&translator, u"de_DE"_qs);
    Vorlin::Engine engine;
    // Set before the page is compiled, since trimming concerns how the source is split into text
    // and tags.
    engine.setSmartTrimEnabled(options.contains(u"--smart-trim"_qs));
    const Vorlin::Template t = engine.newTemplate(page, u"page.html"_qs);
    // Two items give the plural form with %n replaced by 2.
    Vorlin::Context c({{u"items"_qs, QVariantList{1, 2}}, {u"user"_qs, u"Ann"_qs}});
    c.setLocalizer(localizer);
    // The engine gets the catalog through the context here, so this checks the library without the
    // tool's own handling of options and files.
    QCOMPARE(t->render(&c), library);
}

// Processes and translations need a QCoreApplication but no display.
QTEST_GUILESS_MAIN(TestVorlinCli)
#include "tst_vorlincli.moc"
