// Property lookup by the type of the value looked into, on its own and as a
// render makes it.

#include "benchengine.h"
#include "people.h"

#include <vorlin/metatype.h>
#include <vorlin/safestring.h>

#include <QtTest/QTest>

using namespace Vorlin;
using namespace VorlinBench;

class BenchLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookup_data();
    void lookup();
    void lookupInRender_data();
    void lookupInRender();

private:
    Person m_person{1, nullptr};
};

void BenchLookup::lookup_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("property");

    const QVariantHash hash{{QStringLiteral("name"), QStringLiteral("Ann")}, {QStringLiteral("age"), 7}};
    QTest::newRow("QVariantHash key") << QVariant(hash) << QStringLiteral("name");
    QTest::newRow("QVariantMap key")
        << QVariant(QVariantMap{{QStringLiteral("name"), QStringLiteral("Ann")}}) << QStringLiteral("name");
    QTest::newRow("QVariantList index") << QVariant(QVariantList{1, 2, 3}) << QStringLiteral("1");
    QTest::newRow("QStringList index")
        << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}) << QStringLiteral("1");
    QTest::newRow("QObject property") << QVariant::fromValue(&m_person) << QStringLiteral("name");
    QTest::newRow("QObject enum property") << QVariant::fromValue(&m_person) << QStringLiteral("role");
    QTest::newRow("QObject nested object") << QVariant::fromValue(&m_person) << QStringLiteral("address");
    QTest::newRow("QObject enumeration key") << QVariant::fromValue(&m_person) << QStringLiteral("Admin");
    QTest::newRow("gadget property") << QVariant::fromValue(m_person.badge()) << QStringLiteral("label");
    QTest::newRow("string method")
        << QVariant::fromValue(SafeString(QStringLiteral("hello"))) << QStringLiteral("upper");
}

void BenchLookup::lookup()
{
    QFETCH(QVariant, value);
    QFETCH(QString, property);
    QVERIFY(MetaType::lookup(value, property).isValid());
    QBENCHMARK {
        MetaType::lookup(value, property);
    }
}

void BenchLookup::lookupInRender_data()
{
    lookup_data();
}

// A render remembers each type's way of lookup and the properties it found,
// so its lookups cost less than the one-off ones above. Per iteration: 1,000
// lookups and the loop around them.
void BenchLookup::lookupInRender()
{
    QFETCH(QVariant, value);
    QFETCH(QString, property);
    BenchEngine bench;
    const Template t = bench.compile(QStringLiteral("{% for v in values %}{% if v.%1 %}{% endif %}{% endfor %}").arg(property));
    const QVariantHash values{{QStringLiteral("values"), QVariantList(1000, value)}};
    renderChecked(t, values);
    QBENCHMARK {
        renderChecked(t, values);
    }
}

QTEST_GUILESS_MAIN(BenchLookup)
#include "bench_lookup.moc"
