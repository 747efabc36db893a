// Compilation's hot paths: lexing, filter expressions, whole templates.

#include "benchengine.h"
#include "lexer_p.h"

#include <vorlin/filterexpression.h>
#include <vorlin/parser.h>

#include <memory>
#include <utility>

using namespace Vorlin;
using namespace VorlinBench;

namespace
{

QString repeated(const QString &unit, int times)
{
    QString text;
    text.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

class BenchCompile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lex_data();
    void lex();
    void filterExpression_data();
    void filterExpression();
    void compileTemplate_data();
    void compileTemplate();
    void freshEngine();
};

void BenchCompile::lex_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("text only, 100 KB") << repeated(QStringLiteral("Lorem ipsum dolor sit amet, consectetur.\n"), 2500);
    QTest::newRow("variables") << repeated(QStringLiteral("<b>{{ user.name }}</b> {{ site.title|upper }}\n"), 2000);
    QTest::newRow("block tags") << repeated(QStringLiteral("{% if a %}x{% else %}y{% endif %}\n"), 2000);
}

void BenchCompile::lex()
{
    QFETCH(QString, text);
    QBENCHMARK {
        Lexer lexer(text);
        QVERIFY(!lexer.tokenize().isEmpty());
    }
}

void BenchCompile::filterExpression_data()
{
    // A parser compiles each text once and copies it after that: a text
    // seen for the first time gets its number in place of %1, a repeated
    // one is the same every turn.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("repeated");
    const QList<std::pair<const char *, QString>> patterns = {
        {"plain name", QStringLiteral("user%1")},
        {"dotted path", QStringLiteral("user%1.profile.address.city")},
        {"number", QStringLiteral("4%1")},
        {"filter chain", QStringLiteral("user%1.name|lower|default:\"nobody\"|truncatechars:10")},
    };
    for (const auto &[name, pattern] : patterns) {
        QTest::addRow("%s, first use", name) << pattern << false;
        QTest::addRow("%s, repeated", name) << pattern << true;
    }
}

void BenchCompile::filterExpression()
{
    QFETCH(QString, pattern);
    QFETCH(bool, repeated);
    QStringList texts;
    for (int i = 0; i < (repeated ? 1 : 1 << 16); ++i)
        texts.append(pattern.arg(i));
    BenchEngine bench;
    const Template owner = bench.compile(QStringLiteral("x"));
    std::unique_ptr<Parser> parser;
    qsizetype next = texts.size();
    QBENCHMARK {
        // First uses get a fresh parser once all texts are known to it.
        if (next == texts.size()) {
            if (!repeated || !parser)
                parser = std::make_unique<Parser>(QList<Token>(), owner.data());
            next = 0;
        }
        const FilterExpression compiled(texts.at(next++), parser.get());
        QVERIFY(compiled.isValid());
    }
}

void BenchCompile::compileTemplate_data()
{
    QTest::addColumn<QString>("text");
    const QString section = QStringLiteral(
        "<section><h2>{{ site.title }}</h2><p>Some text about {{ user.name|upper }}.</p>\n"
        "{% if flags.on %}<p>{{ user.email }}</p>{% else %}<p>off</p>{% endif %}\n"
        "<ul>{% for it in items %}<li>{{ it.name }}: {{ it.price }}</li>{% endfor %}</ul></section>\n");
    QTest::newRow("sections, 100 KB") << repeated(section, 100 * 1024 / section.size());
}

void BenchCompile::compileTemplate()
{
    QFETCH(QString, text);
    BenchEngine bench;
    QBENCHMARK {
        bench.compile(text);
    }
}

// What every compile with a new engine pays before the first token: setting
// the engine up, finding and opening its libraries, and taking it down.
void BenchCompile::freshEngine()
{
    QBENCHMARK {
        BenchEngine bench;
        bench.compile(QStringLiteral("{% if x %}{{ x }}{% endif %}"));
    }
}

QTEST_GUILESS_MAIN(BenchCompile)
#include "bench_compile.moc"
