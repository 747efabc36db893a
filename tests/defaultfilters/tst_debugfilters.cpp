/*
 * Checks the text that pprint gives for scalars, dates, containers, objects and gadgets, both with
 * HTML escaping and without. The data function fills a table of templates, inputs and expected
 * texts, and Qt Test then runs the test slot once per row. Where two expected texts are given, the
 * first is the escaped one.
 */
#include "filterrows.h"

#include <QtCore/QDate>
#include <QtCore/QObject>

using namespace Vorlin;

namespace
{

// The inherited objectName property is not part of the expected text, which lists just the three
// properties declared here, in this order.
class Item : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name)
    Q_PROPERTY(int price MEMBER m_price)
    Q_PROPERTY(QObject *next MEMBER m_next)
public:
    Item(const QString &name, int price, QObject *parent)
        : QObject(parent)
        , m_name(name)
        , m_price(price)
    {
    }
    QString m_name;
    int m_price = 0;
    QObject *m_next = nullptr;
};

struct Point {
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)
    Q_PROPERTY(int y MEMBER y)
public:
    int x = 0;
    int y = 0;
};

} // namespace

class TestDebugFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pprint_data();
    void pprint() { verifyFilterRow(); }
};

void TestDebugFilters::pprint_data()
{
    addFilterColumns();
    addFilterRow("text quoted", "{{ x|pprint }}", withText("a \"b\"\\\n<c>"), "&quot;a \\&quot;b\\&quot;\\\\\\n&lt;c&gt;&quot;",
                 "\"a \\\"b\\\"\\\\\\n<c>\"");
    addFilterRow("scalars", "{{ 3|pprint }} {{ 2.5|pprint }} {{ x|pprint }} {{ missing|pprint }}", withX(true),
                 "3 2.5 true null");
    addFilterRow("date", "{{ x|pprint }}", withX(QDate(2026, 3, 14)), "2026-03-14");
    addFilterRow("list and map on one line", "{{ x|pprint }}",
                 withX(QVariantList{1, QVariantHash{{"b", 2}, {"a", QVariantList()}}, QVariantHash()}),
                 "[1, {&quot;a&quot;: [], &quot;b&quot;: 2}, {}]", "[1, {\"a\": [], \"b\": 2}, {}]");
    const QString longText(80, QLatin1Char('x'));
    // Single quotes stand in for the quote marks, so one pattern yields both expected texts; the
    // 80 letters hold no quote that the replacement could hit. Key j comes before k although the
    // hash is filled the other way round.
    const QString multiLine = QStringLiteral("{\n  'j': 2,\n  'k': [\n    '%1',\n    1\n  ]\n}").arg(longText);
    addFilterRow("too long for a line", "{{ x|pprint }}",
                 withX(QVariantHash{{"k", QVariantList{longText, 1}}, {"j", 2}}),
                 QString(multiLine).replace(QLatin1Char('\''), QLatin1String("&quot;")).toUtf8().constData(),
                 QString(multiLine).replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8().constData());

    // The rows keep plain pointers and are rendered after this function has returned, so the items
    // must live on; the test object owns them through this parent.
    auto *owner = new QObject(this);
    auto *cup = new Item(QStringLiteral("cup"), 3, owner);
    addFilterRow("object properties", "{{ x|pprint }}", withX(QVariant::fromValue<QObject *>(cup)),
                 "Item {name: &quot;cup&quot;, price: 3, next: null}", "Item {name: \"cup\", price: 3, next: null}");
    // The item met again inside itself is shortened to its class name, which ends the recursion.
    auto *loop = new Item(QStringLiteral("a"), 1, owner);
    loop->m_next = loop;
    addFilterRow("object that refers to itself", "{{ x|pprint }}", withX(QVariant::fromValue<QObject *>(loop)),
                 "Item {name: &quot;a&quot;, price: 1, next: &lt;Item …&gt;}",
                 "Item {name: \"a\", price: 1, next: <Item …>}");
    addFilterRow("gadget properties", "{{ x|pprint }}", withX(QVariant::fromValue(Point{4, 5})), "Point {x: 4, y: 5}");
}

QTEST_GUILESS_MAIN(TestDebugFilters)

#include "tst_debugfilters.moc"
