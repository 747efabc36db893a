// Rendering's hot paths, and a context of QObjects against the same
// output written by hand.

#include "benchengine.h"
#include "people.h"

#include <vorlin/outputstream.h>
#include <vorlin/safestring.h>

#include <QtCore/QTextStream>

using namespace Vorlin;
using namespace VorlinBench;

namespace
{

// Length of the lists built in initTestCase(): one timed iteration over people or hashes covers
// this many entries, so divide its time by 1,000 for the cost per person.
constexpr int peopleCount = 1000;

// handWritten() has to produce exactly this text, because peopleContext() compares the two
// outputs. A change of field order, punctuation or newline here must be made there too.
const QString peopleTemplate = QStringLiteral(
    "{% for p in people %}<li>{{ p.name }} ({{ p.role }}) {{ p.address.city }}, {{ p.address.street }} "
    "[{{ p.badge.label }} {{ p.badge.level }}]</li>\n{% endfor %}");

// What an application would write without an engine.
void appendEscaped(QString &out, const QString &text)
{
    // Each input character is looked at once and replacements are not scanned again, so the & of
    // an inserted entity is not escaped a second time: a<b becomes a&lt;b and stays so.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        default: out += ch;
        }
    }
}

// The three hand-written rows share this body and differ only in how read turns a record into
// Fields, so a difference in their times comes from the reading.
template<typename Records, typename Read>
QString handWritten(const Records &people, Read read)
{
    QString out;
    for (const auto &p : people) {
        // The names bind by position to the members of Fields. Swapping two members of the same
        // type, such as city and street, would still compile but put them in the wrong place.
        const auto [name, role, city, street, label, level] = read(p);
        out += QLatin1String("<li>");
        appendEscaped(out, name);
        out += QLatin1String(" (") + QString::number(role) + QLatin1String(") ");
        appendEscaped(out, city);
        out += QLatin1String(", ");
        appendEscaped(out, street);
        out += QLatin1String(" [");
        appendEscaped(out, label);
        out += QLatin1Char(' ') + QString::number(level) + QLatin1String("]</li>\n");
    }
    return out;
}

// The readers below fill this by position as well, so the order of the members is part of their
// contract.
struct Fields {
    QString name;
    int role;
    QString city, street, label;
    int level;
};

Fields fromObject(const Person *p)
{
    return {p->name(), int(p->role()), p->address()->city(), p->address()->street(), p->badge().label,
            p->badge().level};
}

// Generic Qt code reads properties by name, through the meta-object system.
Fields fromProperties(const Person *p)
{
    // The variant holds a pointer to the address the person owns, so nothing is to be deleted
    // here. The cast gives null for a property of another type, and the pointer is used without a
    // check.
    const auto *address = p->property("address").value<Address *>();
    // The badge is fetched by name once, as a whole; its two members are then read directly.
    const Badge badge = p->property("badge").value<Badge>();
    return {p->property("name").toString(), p->property("role").toInt(), address->property("city").toString(),
            address->property("street").toString(), badge.label, badge.level};
}

Fields fromHash(const QVariant &person)
{
    // The keys must match those written by personAsHash(). A missing key gives an empty string or
    // 0 rather than an error, which shows up only when the output is compared.
    const QVariantHash h = person.toHash();
    const QVariantHash address = h.value(QStringLiteral("address")).toHash();
    const QVariantHash badge = h.value(QStringLiteral("badge")).toHash();
    return {h.value(QStringLiteral("name")).toString(), h.value(QStringLiteral("role")).toInt(),
            address.value(QStringLiteral("city")).toString(), address.value(QStringLiteral("street")).toString(),
            badge.value(QStringLiteral("label")).toString(), badge.value(QStringLiteral("level")).toInt()};
}

} // namespace

class BenchRender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first benchmark, so the people are ready for each of them
    // and building them is not timed.
    void initTestCase();

    void escape_data();
    void escape();
    void forLoop();
    void includeInLoop();
    void textHeavy();
    void peopleContext_data();
    void peopleContext();

private:
    // Parent of the Person objects, which it deletes when the test object goes; the lists below
    // hold plain pointers and own nothing.
    QObject m_owner;
    // This list and the two after it describe the same people in the same order, which lets one
    // expected output serve all the sources.
    QList<Person *> m_people;
    QVariantList m_peopleObjects;
    QVariantList m_peopleHashes;
};

void BenchRender::initTestCase()
{
    for (int i = 0; i < peopleCount; ++i) {
        auto *p = new Person(i, &m_owner);
        m_people.append(p);
        m_peopleObjects.append(QVariant::fromValue(p));
        // A copy of the values, unlike the line above, which stores just the pointer.
        m_peopleHashes.append(personAsHash(*p));
    }
}

void BenchRender::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no special characters") << QStringLiteral("plain words and nothing else to replace here").repeated(20);
    // 8 of the 29 characters in the unit need replacing, so the whole text has 160 replacements in
    // 580 characters; the row above has none in 880.
    QTest::newRow("many special characters") << QStringLiteral("<a href=\"x\">Tom & Jerry's</a>").repeated(20);
}

void BenchRender::escape()
{
    QFETCH(QString, text);
    SafeString value(text);
    // Marks the text as still to be escaped, which is the work this benchmark is after.
    value.setNeedsEscape(true);
    QString target;
    QTextStream textStream(&target);
    OutputStream stream(&textStream);
    QBENCHMARK {
        target.clear();
        for (int i = 0; i < 100; ++i)
            stream << value;
    }
}

void BenchRender::forLoop()
{
    BenchEngine bench;
    const Template t = bench.compile(QStringLiteral("{% for x in items %}<i>{{ forloop.counter }} {{ x }}</i>{% endfor %}"));
    QVariantList items;
    for (int i = 0; i < 10000; ++i)
        items.append(i);
    const QVariantHash values{{QStringLiteral("items"), items}};
    // One render ahead of the timing keeps first-time costs out of the figures and stops the
    // program at once if the template fails.
    renderChecked(t, values);
    QBENCHMARK {
        renderChecked(t, values);
    }
}

void BenchRender::includeInLoop()
{
    // The included template comes from memory through the caching loader. One render includes it
    // 1,000 times, with p taken from the surrounding loop.
    BenchEngine bench({{QStringLiteral("item.html"), QStringLiteral("<li>{{ p.name }}</li>")}});
    const Template t = bench.compile(QStringLiteral("{% for p in people %}{% include \"item.html\" %}{% endfor %}"));
    const QVariantHash values{{QStringLiteral("people"), m_peopleHashes}};
    renderChecked(t, values);
    QBENCHMARK {
        renderChecked(t, values);
    }
}

void BenchRender::textHeavy()
{
    BenchEngine bench;
    const QString paragraph = QStringLiteral("<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\n").repeated(40);
    // Each of the 400 variables follows 40 lines of 64 characters, so about a million characters
    // of literal text pass through with very few lookups.
    const Template t = bench.compile((paragraph + QStringLiteral("{{ name }}\n")).repeated(400));
    const QVariantHash values{{QStringLiteral("name"), QStringLiteral("Ann")}};
    renderChecked(t, values);
    QBENCHMARK {
        renderChecked(t, values);
    }
}

void BenchRender::peopleContext_data()
{
    QTest::addColumn<QString>("source");
    // The strings in this column select the branch in peopleContext() and must match the ones
    // compared there; the row names are only labels.
    QTest::newRow("engine, QObject context") << QStringLiteral("objects");
    QTest::newRow("hand-written, QObject getters") << QStringLiteral("getters");
    QTest::newRow("hand-written, QObject::property()") << QStringLiteral("properties");
    QTest::newRow("engine, hash context") << QStringLiteral("hashes");
    QTest::newRow("hand-written, hash values") << QStringLiteral("hash values");
}

// The same output five ways; compare each engine row with the hand-written
// rows below it: QObjects read through their getters and through Qt's
// property system, as generic code reads them.
void BenchRender::peopleContext()
{
    QFETCH(QString, source);
    // The getters' output is the reference for the other sources, which is why the getters branch
    // has nothing to compare.
    const QString expected = handWritten(m_people, fromObject);
    BenchEngine bench;
    const Template t = bench.compile(peopleTemplate);

    if (source == QLatin1String("getters")) {
        QBENCHMARK {
            handWritten(m_people, fromObject);
        }
    } else if (source == QLatin1String("properties")) {
        // Compared once outside the timed block, so a row that produces different text fails
        // instead of reporting a time.
        QCOMPARE(handWritten(m_people, fromProperties), expected);
        QBENCHMARK {
            handWritten(m_people, fromProperties);
        }
    } else if (source == QLatin1String("hash values")) {
        QCOMPARE(handWritten(m_peopleHashes, fromHash), expected);
        QBENCHMARK {
            handWritten(m_peopleHashes, fromHash);
        }
    } else {
        // Both engine rows end up here. Any source other than "objects" takes the hashes, so a new
        // row needs its own branch above.
        const QVariantHash values{
            {QStringLiteral("people"), source == QLatin1String("objects") ? m_peopleObjects : m_peopleHashes}};
        QCOMPARE(renderChecked(t, values), expected);
        QBENCHMARK {
            renderChecked(t, values);
        }
    }
}

QTEST_GUILESS_MAIN(BenchRender)
#include "bench_render.moc"
