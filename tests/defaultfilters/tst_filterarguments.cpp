/*
 * Checks at template compile time which filters must, may or must not take an argument. One
 * hand-written table drives both the per-filter rules test, which compiles each filter with and
 * without an argument, and a comparison with the names that the library itself reports, so a
 * mismatch on either side fails.
 */
#include "filterfixture.h"

#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/filter.h>
#include <vorlin/taglibraryinterface.h>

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
    void everyFilterHasARule();
};

namespace
{

enum Rule {
    Required,
    Optional,
    None
};

// The rule of every standard filter, as Django's filters take arguments.
QList<std::pair<QString, Rule>> standardRules()
{
    QList<std::pair<QString, Rule>> rules;
    const auto add = [&rules](Rule rule, const char *names) {
        // Names are split at single spaces, which is why each string chunk that continues on the
        // next line ends in one; without it two names would run together.
        for (const QString &name : QString::fromLatin1(names).split(QLatin1Char(' ')))
            rules.append({name, rule});
    };
    add(Required, "add center cut default default_if_none dictsort dictsortreversed divisibleby "
                  "get_digit join length_is ljust rjust slice stringformat truncatechars "
                  "truncatechars_html truncatewords truncatewords_html urlizetrunc wordwrap");
    add(Optional, "date floatformat json_script money pluralize time timesince timeuntil urlencode yesno");
    add(None, "addslashes capfirst escape escapejs filesizeformat first force_escape iriencode "
              "last length linebreaks linebreaksbr linenumbers lower make_list phone2numeric "
              "pprint random safe safeseq slugify striptags title unordered_list upper urlize "
              "wordcount");
    return rules;
}

} // namespace

// Needed for a Rule to be stored in a test column and fetched again; it must stand outside the
// namespace and before the first such use.
Q_DECLARE_METATYPE(Rule)

void TestFilterArguments::rules_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<Rule>("rule");
    for (const auto &[name, rule] : standardRules())
        QTest::newRow(qPrintable(name)) << name << rule;
}

void TestFilterArguments::rules()
{
    QFETCH(QString, filter);
    QFETCH(Rule, rule);

    // No value is given for x, so a filter used in an allowed form must also render without error
    // on an undefined variable.
    const RenderResult bare = renderFilterTemplate(QStringLiteral("{{ x|%1 }}").arg(filter));
    const RenderResult withArgument = renderFilterTemplate(QStringLiteral("{{ x|%1:\"1\" }}").arg(filter));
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
    const RenderResult result = renderFilterTemplate(QStringLiteral("a\n\n{{ n|add:1|upper:\"x\" }}"));
    QCOMPARE(result.errorString,
             QStringLiteral("Filter 'upper' takes no argument, line 2, filtertest"));
}

// The table covers every filter of the library, so a new filter cannot go
// without a stated rule.
void TestFilterArguments::everyFilterHasARule()
{
    Engine engine;
    TagLibraryInterface *library = engine.loadLibrary(QStringLiteral("vorlin_defaultfilters"));
    QVERIFY(library);
    const QHash<QString, Filter *> filters = library->tagFilters();
    QStringList provided = filters.keys();
    // The test deletes the filters itself; keys() has copied the names, so they outlive this.
    qDeleteAll(filters);
    QStringList tabled;
    for (const auto &entry : standardRules())
        tabled.append(entry.first);
    // A hash has no fixed order, so both lists are sorted; a name listed twice in the table would
    // also fail the comparison.
    provided.sort();
    tabled.sort();
    QCOMPARE(tabled, provided);
}

QTEST_GUILESS_MAIN(TestFilterArguments)

#include "tst_filterarguments.moc"
