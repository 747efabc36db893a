// Compilation's hot paths: lexing, filter expressions, whole templates.

#include "benchengine.h"
#include "lexer_p.h"

#include <vorlin/filterexpression.h>
#include <vorlin/parser.h>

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
    QTest::addColumn<QString>("expression");
    QTest::newRow("plain name") << QStringLiteral("user");
    QTest::newRow("dotted path") << QStringLiteral("user.profile.address.city");
    QTest::newRow("number") << QStringLiteral("42");
    QTest::newRow("filter chain") << QStringLiteral("user.name|lower|default:\"nobody\"|truncatechars:10");
}

void BenchCompile::filterExpression()
{
    QFETCH(QString, expression);
    BenchEngine bench;
    const Template owner = bench.compile(QStringLiteral("x"));
    Parser parser({}, owner.data());
    QBENCHMARK {
        const FilterExpression compiled(expression, &parser);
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

QTEST_GUILESS_MAIN(BenchCompile)
#include "bench_compile.moc"
