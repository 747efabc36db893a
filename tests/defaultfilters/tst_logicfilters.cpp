/*
 * Checks the filters that choose a text by whether a value is true, missing or countable. Qt Test
 * runs each slot once per row that its _data partner added, with verifyFilterRow doing the work
 * for ordinary rows. A row gives a name, a template, the context and the expected output; where a
 * second expected text follows, it is the same result without HTML escaping. Square brackets in a
 * template make an empty result visible.
 */
#include "filterrows.h"

#include <QtCore/QObject>

using namespace Vorlin;

namespace
{

// Binds the value to x. Rows that pass {} instead leave x undefined, which is a different case
// from an x that is empty or zero.
QVariantHash value(const QVariant &x)
{
    return {{QStringLiteral("x"), x}};
}

} // namespace

class TestLogicFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults_data();
    void defaults() { verifyFilterRow(); }
    void pluralize_data();
    void pluralize() { verifyFilterRow(); }
    void yesno_data();
    void yesno() { verifyFilterRow(); }
    void oddValues_data();
    void oddValues();
};

void TestLogicFilters::defaults_data()
{
    addFilterColumns();
    addFilterRow("missing", "{{ x|default:'none' }}", {}, "none");
    // Any false value is replaced, not just a missing one: empty text, 0, false and an empty list
    // all give the argument.
    addFilterRow("empty text", "{{ x|default:'none' }}", value(QString()), "none");
    addFilterRow("zero", "{{ x|default:'none' }}", value(0), "none");
    addFilterRow("false", "{{ x|default:'none' }}", value(false), "none");
    addFilterRow("empty list", "{{ x|default:'none' }}", value(QVariantList()), "none");
    addFilterRow("true value kept", "{{ x|default:'none' }}", value(QStringLiteral("<a>")),
                 "&lt;a&gt;", "<a>");
    // A literal argument is template text and so safe; one from data is not.
    addFilterRow("literal markup", "{{ x|default:'<i>' }}", {}, "<i>");
    addFilterRow("markup from data", "{{ x|default:y }}", {{QStringLiteral("y"), QStringLiteral("<i>")}},
                 "&lt;i&gt;", "<i>");
    addFilterRow("number argument", "{{ x|default:5|add:1 }}", {}, "6");
    addFilterRow("if_none missing", "{{ x|default_if_none:'none' }}", {}, "none");
    // A null object pointer counts as none even though the variant holding it has a type.
    addFilterRow("if_none null object", "{{ x|default_if_none:'none' }}",
                 value(QVariant::fromValue<QObject *>(nullptr)), "none");
    // Here only none is replaced, so the empty text and the 0 that default would replace come
    // through.
    addFilterRow("if_none keeps false values", "[{{ x|default_if_none:'none' }}]", value(QString()),
                 "[]");
    addFilterRow("if_none keeps zero", "{{ x|default_if_none:'none' }}", value(0), "0");
}

void TestLogicFilters::pluralize_data()
{
    addFilterColumns();
    addFilterRow("one", "vote{{ x|pluralize }}", value(1), "vote");
    addFilterRow("zero", "vote{{ x|pluralize }}", value(0), "votes");
    addFilterRow("two", "vote{{ x|pluralize }}", value(2), "votes");
    // The number is compared by value: 1.0 is singular and 1.5 is plural.
    addFilterRow("one point zero", "vote{{ x|pluralize }}", value(1.0), "vote");
    addFilterRow("one point five", "vote{{ x|pluralize }}", value(1.5), "votes");
    addFilterRow("numeric text", "vote{{ x|pluralize }}", value(QStringLiteral("1")), "vote");
    addFilterRow("suffix", "walrus{{ x|pluralize:'es' }}", value(2), "walruses");
    // With a comma the first part is the singular ending and the second the plural: cherr + y for
    // 1, cherr + ies for 3.
    addFilterRow("both suffixes singular", "cherr{{ x|pluralize:'y,ies' }}", value(1), "cherry");
    addFilterRow("both suffixes plural", "cherr{{ x|pluralize:'y,ies' }}", value(3), "cherries");
    // More than two parts are refused, and the result is empty whatever the count.
    addFilterRow("three suffixes", "[{{ x|pluralize:'a,b,c' }}]", value(3), "[]");
    // A list counts by its length, so the single element 7 still gives the singular; a mapping
    // counts its entries.
    addFilterRow("list of one", "item{{ x|pluralize }}", value(QVariantList{7}), "item");
    addFilterRow("list of two", "item{{ x|pluralize }}", value(QVariantList{7, 8}), "items");
    addFilterRow("mapping", "item{{ x|pluralize }}",
                 value(QVariantMap{{QStringLiteral("a"), 1}}), "item");
    // Text that is no number gives neither ending.
    addFilterRow("other text has no count", "[{{ x|pluralize }}]", value(QStringLiteral("a")), "[]");
    addFilterRow("missing", "[{{ x|pluralize }}]", {}, "[]");
    addFilterRow("suffix from data escaped", "{{ x|pluralize:s }}",
                 {{QStringLiteral("x"), 2}, {QStringLiteral("s"), QStringLiteral("<s>")}},
                 "&lt;s&gt;", "<s>");
}

void TestLogicFilters::yesno_data()
{
    addFilterColumns();
    addFilterRow("default true", "{{ x|yesno }}", value(true), "yes");
    addFilterRow("default false", "{{ x|yesno }}", value(false), "no");
    addFilterRow("default none", "{{ x|yesno }}", {}, "maybe");
    addFilterRow("custom true", "{{ x|yesno:'on,off,unknown' }}", value(QStringLiteral("x")), "on");
    addFilterRow("custom false", "{{ x|yesno:'on,off,unknown' }}", value(0), "off");
    addFilterRow("custom none", "{{ x|yesno:'on,off,unknown' }}", {}, "unknown");
    // None has a choice of its own only when there are exactly three; with two or four it takes
    // the second, the one for false.
    addFilterRow("two choices, none is no", "{{ x|yesno:'on,off' }}", {}, "off");
    addFilterRow("four choices, none is no", "{{ x|yesno:'a,b,c,d' }}", {}, "b");
    // A single choice is too few to pick from, so the input is returned, and escaped as usual.
    addFilterRow("one choice gives the input", "{{ x|yesno:'on' }}", value(QStringLiteral("<y>")),
                 "&lt;y&gt;", "<y>");
    // Two commas make three empty choices, and an empty choice is a valid answer.
    addFilterRow("empty choices", "{{ x|yesno:',,' }}", value(true), "");
    addFilterRow("choice markup from data", "{{ x|yesno:c }}",
                 {{QStringLiteral("x"), 1}, {QStringLiteral("c"), QStringLiteral("<b>,no")}},
                 "&lt;b&gt;", "<b>");
}

// The row name doubles as the filter name, so a failure shows which filter it was.
void TestLogicFilters::oddValues_data()
{
    QTest::addColumn<QString>("filter");
    for (const char *filter : {"default", "default_if_none", "pluralize", "yesno"})
        QTest::newRow(filter) << QString::fromLatin1(filter);
}

void TestLogicFilters::oddValues()
{
    QFETCH(QString, filter);
    verifyFilterCopesWithOddValues(filter);
}

QTEST_GUILESS_MAIN(TestLogicFilters)
#include "tst_logicfilters.moc"
