#include "filterfixture.h"

#include <vorlin/exception.h>

#include <QtCore/QObject>
#include <QtTest/QTest>

using namespace Vorlin;

// Every standard filter says whether it takes an argument; a template that
// writes it the other way fails to compile, naming the filter.
class TestFilterArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void errorNamesTemplateAndLine();
};

namespace
{

enum Rule { Required, Optional, None };

} // namespace

Q_DECLARE_METATYPE(Rule)

void TestFilterArguments::rules_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<Rule>("rule");

    const auto add = [](Rule rule, const char *names) {
        for (const QString &name : QString::fromLatin1(names).split(QLatin1Char(' ')))
            QTest::newRow(qPrintable(name)) << name << rule;
    };
    add(Required, "add center cut default default_if_none dictsort dictsortreversed divisibleby "
                  "get_digit join length_is ljust rjust slice stringformat truncatechars "
                  "truncatechars_html truncatewords truncatewords_html urlizetrunc wordwrap");
    add(Optional, "date floatformat json_script pluralize time timesince timeuntil urlencode yesno");
    add(None, "addslashes capfirst escape escapejs filesizeformat first force_escape iriencode "
              "last length linebreaks linebreaksbr linenumbers lower make_list phone2numeric "
              "pprint random safe safeseq slugify striptags title unordered_list upper urlize "
              "wordcount");
}

void TestFilterArguments::rules()
{
    QFETCH(QString, filter);
    QFETCH(Rule, rule);

    const FilterRender bare = renderFilterTemplate(QStringLiteral("{{ x|%1 }}").arg(filter));
    const FilterRender withArgument =
        renderFilterTemplate(QStringLiteral("{{ x|%1:\"1\" }}").arg(filter));
    QCOMPARE(bare.error, rule == Required ? int(ErrSyntax) : 0);
    QCOMPARE(withArgument.error, rule == None ? int(ErrSyntax) : 0);
    if (rule == Required)
        QCOMPARE(bare.errorString,
                 QStringLiteral("Filter '%1' requires an argument, line 0, filtertest").arg(filter));
    if (rule == None)
        QCOMPARE(withArgument.errorString,
                 QStringLiteral("Filter '%1' takes no argument, line 0, filtertest").arg(filter));
}

void TestFilterArguments::errorNamesTemplateAndLine()
{
    const FilterRender result =
        renderFilterTemplate(QStringLiteral("a\n\n{{ n|add:1|upper:\"x\" }}"));
    QCOMPARE(result.errorString,
             QStringLiteral("Filter 'upper' takes no argument, line 2, filtertest"));
}

QTEST_GUILESS_MAIN(TestFilterArguments)

#include "tst_filterarguments.moc"
