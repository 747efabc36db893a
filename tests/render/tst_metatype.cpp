/*
 * Checks MetaType::lookup, which takes a value in a QVariant and a name and returns the member of
 * that name, or an invalid variant. The classes and structs at the top are sample values: objects,
 * gadgets, enumerations of several widths, and plain types that convert to a list or hash. Tables
 * feed most of the lookups, and lookupsInRender repeats them through a template, where earlier
 * finds are remembered. initTestCase must register the converters before Bag and Ledger are used.
 * The type registry is shared by the whole process, so registeredOperators removes the operator it
 * adds.
 */
#include "context.h"
#include "engine.h"
#include "metatype.h"
#include "safestring.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtTest/QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using Vorlin::MetaEnumVariable;
using Vorlin::MetaType;
using Vorlin::SafeString;

// The main sample object, with a property of each kind that lookup treats differently: plain,
// enumeration, QVariant, and containers built anew on each read. Its two enumerations differ in
// whether a key's index equals its value.
class Palette : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(Colour colour READ colour CONSTANT)
    Q_PROPERTY(QVariant payload READ payload CONSTANT)
    // A new container on every read, counting the reads.
    Q_PROPERTY(QVariantHash readings READ readings)
    Q_PROPERTY(QVariantMap notes READ notes)
public:
    // Index and value agree here: Red is 0 and Green is 1. Red also shows that the value 0 counts
    // as found.
    enum Colour {
        Red,
        Green
    };
    Q_ENUM(Colour)
    enum Size {
        // Index and value differ here: index 1 is Large with value 10, so mixing the two up gives
        // a visibly wrong result.
        Small = 5,
        Large = 10
    };
    Q_ENUM(Size)

    using QObject::QObject;
    int count() const { return 3; }
    QString label() const { return u"warm"_s; }
    Colour colour() const { return Green; }
    // The property is declared as QVariant. Lookup must give the 2.5 it holds, not a variant
    // wrapped in another.
    QVariant payload() const { return QVariant(2.5); }
    QVariantHash readings() const { return counted<QVariantHash>(); }
    QVariantMap notes() const { return counted<QVariantMap>(); }

private:
    // Every other one holds many more keys, so that one taking the place of
    // the last stores its values elsewhere.
    template<typename Container>
    Container counted() const
    {
        // The counter goes up before it is stored, so n is 1 on the first read. readings and notes
        // share the one counter.
        Container container{{u"n"_s, ++m_reads}};
        // The loop runs on even reads only: read 1 returns just n, read 2 adds the keys 0 to 99
        // for 101 entries, and read 3 is small again.
        for (int i = 0; m_reads % 2 == 0 && i < 100; ++i)
            container.insert(QString::number(i), i);
        return container;
    }

    // Mutable because the getters are const and yet count their calls. Reading a property
    // therefore changes what the next read returns.
    mutable int m_reads = 0;
};

// Declares a property of its base's name again, and one of its own.
class HotPalette : public Palette
{
    Q_OBJECT
    Q_PROPERTY(QString label READ hotLabel CONSTANT)
    Q_PROPERTY(int heat READ heat CONSTANT)
public:
    using Palette::Palette;
    // Belongs to the second label property. Lookups by name find Palette's first, so this text
    // must not appear in their results.
    QString hotLabel() const { return u"hot"_s; }
    int heat() const { return 9; }
};

// Has a property of Palette's name, at another index and of another value.
class Tag : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    using QObject::QObject;
    // label has index 1 here but index 2 in Palette, after objectName and count. An index
    // remembered for one class would read the wrong property of the other.
    QString label() const { return u"cold"_s; }
};

// Enumerations of every size, signed and not, read in place.
class Sizes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Byte byte READ byte CONSTANT)
    Q_PROPERTY(Short shortValue READ shortValue CONSTANT)
    Q_PROPERTY(Wide wide READ wide CONSTANT)
public:
    enum Byte : quint8 {
        // Too large for a signed byte: read as signed, it would come out as -56.
        High = 200
    };
    Q_ENUM(Byte)
    enum Short : qint16 {
        // Read as unsigned 16-bit, this would come out as 65533.
        Below = -3
    };
    Q_ENUM(Short)
    enum Wide : quint64 {
        // Stored in eight bytes, although the value fits the int that the test compares.
        Far = 5
    };
    Q_ENUM(Wide)

    using QObject::QObject;
    Byte byte() const { return High; }
    Short shortValue() const { return Below; }
    Wide wide() const { return Far; }
};

// A second enumeration with a value equal to Palette::Green.
class Traffic : public QObject
{
    Q_OBJECT
public:
    enum Light {
        Stop,
        Go
    };
    Q_ENUM(Light)
};

// A gadget has properties and enumerations but is no QObject, so it is held by value in the
// variant. A default Shape has 4 corners and kind Square, which is 1.
struct Shape {
    Q_GADGET
    Q_PROPERTY(int corners MEMBER corners)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QVariant payload MEMBER payload)
public:
    enum Kind {
        Round,
        Square
    };
    Q_ENUM(Kind)

    int corners = 4;
    Kind kind = Square;
    QVariant payload = u"p"_s;
};
Q_DECLARE_METATYPE(Shape)

// A gadget whose base declares properties too.
struct Circle : Shape {
    Q_GADGET
    Q_PROPERTY(int radius MEMBER radius)
public:
    // Sets the inherited member to 0, so a base property read through a Circle can be told from
    // Shape's default of 4.
    Circle() { corners = 0; }
    int radius = 7;
};
Q_DECLARE_METATYPE(Circle)

// Value types that are no containers but convert to one.
struct Bag {
    // The converter registered in initTestCase returns this list, and the lookups on a Bag are
    // answered from it.
    QVariantList items;
};
Q_DECLARE_METATYPE(Bag)

struct Ledger {
    // Plays the same part as Bag's list, but as a hash, so its entries are looked up by key.
    QVariantHash entries;
};
Q_DECLARE_METATYPE(Ledger)

struct Temperature {
    double celsius = 0;
};
Q_DECLARE_METATYPE(Temperature)

static QVariant celsiusOperator(const QVariant &object, const QString &property)
{
    if (property == "celsius"_L1)
        return object.value<Temperature>().celsius;
    return {};
}

static QVariant fahrenheitOperator(const QVariant &object, const QString &property)
{
    // celsius is a double, so the division loses nothing: 20 * 9 / 5 + 32 gives 68.
    if (property == "fahrenheit"_L1)
        return object.value<Temperature>().celsius * 9 / 5 + 32;
    return {};
}

// The name must be one of Palette's enumerations: indexOfEnumerator gives -1 for another, and the
// variable would then have no enumeration. The value is not checked, which the tests use to build
// variables with -1 or 7.
static MetaEnumVariable paletteEnum(const char *name, int value)
{
    const QMetaObject &mo = Palette::staticMetaObject;
    return MetaEnumVariable(mo.enumerator(mo.indexOfEnumerator(name)), value);
}

static QVariant enumValue(const char *name, int value)
{
    return QVariant::fromValue(paletteEnum(name, value));
}

class TestMetaType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void objectLookup_data();
    void objectLookup();
    void redeclaredProperty();
    void enumPropertySizes_data();
    void enumPropertySizes();
    void lookupsInRender_data();
    void lookupsInRender();
    void objectChildren();
    void nullObject_data();
    void nullObject();

    void enumMembers_data();
    void enumMembers();
    void enumVariableEquality();
    void registeredTypeNames();

    void gadgetLookup_data();
    void gadgetLookup();
    void inheritedGadgetLookup_data();
    void inheritedGadgetLookup();

    void sequenceLookup_data();
    void sequenceLookup();
    void associativeLookup_data();
    void associativeLookup();
    void hashKeysAndItems();

    void unhandledTypes_data();
    void unhandledTypes();
    void registeredOperators();

    void stringMethods_data();
    void stringMethods();
    void stringMethodMarks_data();
    void stringMethodMarks();
};

// Qt Test runs this once before the other test methods. Without these converters Bag and Ledger
// would be unhandled types, and the warning would fail the tests that use them.
void TestMetaType::initTestCase()
{
    QMetaType::registerConverter<Bag, QVariantList>([](const Bag &bag) { return bag.items; });
    QMetaType::registerConverter<Ledger, QVariantHash>([](const Ledger &ledger) { return ledger.entries; });
}

void TestMetaType::objectLookup_data()
{
    QTest::addColumn<bool>("asQObject");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // Each row exists twice, with the same object held as QObject* and as Palette*. The two
    // variants have different types, but the results must be the same.
    for (const bool asQObject : {true, false}) {
        const QByteArray held = asQObject ? "QObject*: " : "Palette*: ";
        QTest::newRow(held + "int property named count") << asQObject << u"count"_s << QVariant(3);
        QTest::newRow(held + "string property") << asQObject << u"label"_s << QVariant(u"warm"_s);
        QTest::newRow(held + "objectName") << asQObject << u"objectName"_s << QVariant(u"palette"_s);
        QTest::newRow(held + "dynamic property") << asQObject << u"shade"_s << QVariant(7);
        QTest::newRow(held + "names are case-sensitive") << asQObject << u"Count"_s << QVariant();
        QTest::newRow(held + "unknown name") << asQObject << u"missing"_s << QVariant();
        QTest::newRow(held + "unknown non-ASCII name") << asQObject << u"c\u00f6unt"_s << QVariant();
        QTest::newRow(held + "empty name") << asQObject << QString() << QVariant();
        // An enumeration property comes back as a MetaEnumVariable, so its key and name can still
        // be looked up, which a bare int would not allow.
        QTest::newRow(held + "enum property") << asQObject << u"colour"_s << enumValue("Colour", 1);
        QTest::newRow(held + "QVariant property") << asQObject << u"payload"_s << QVariant(2.5);
        // The enumeration's own name gives a variable for the whole enumeration, with -1 as its
        // value.
        QTest::newRow(held + "enumeration name") << asQObject << u"Colour"_s << enumValue("Colour", -1);
        QTest::newRow(held + "enumeration key") << asQObject << u"Green"_s << enumValue("Colour", 1);
        // Red has the value 0, which must count as a key that was found.
        QTest::newRow(held + "key with value 0") << asQObject << u"Red"_s << enumValue("Colour", 0);
        QTest::newRow(held + "key of the second enumeration") << asQObject << u"Large"_s << enumValue("Size", 10);
        // Meta-object names end at the first NUL; a longer name is another name.
        QTest::newRow(held + "property name then NUL") << asQObject << u"count\0"_s << QVariant();
        // The _s literal knows its full length, so the NUL and the x after it are part of the
        // name, seven characters in all. Comparing as C strings would stop at the NUL and wrongly
        // find shade.
        QTest::newRow(held + "dynamic property name then NUL") << asQObject << u"shade\0x"_s << QVariant();
        QTest::newRow(held + "enumeration key then NUL") << asQObject << u"Green\0x"_s << QVariant();
    }
}

void TestMetaType::objectLookup()
{
    QFETCH(bool, asQObject);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    Palette palette;
    palette.setObjectName(u"palette"_s);
    // Palette declares no property of this name, so setProperty adds a dynamic one to this object
    // alone.
    palette.setProperty("shade", 7);
    // fromValue deduces Palette* from the argument; the explicit template argument stores the
    // pointer as QObject* instead.
    const QVariant object = asQObject ? QVariant::fromValue<QObject *>(&palette)
                                      : QVariant::fromValue(&palette);

    const QVariant result = MetaType::lookup(object, property);
    // Variants of different types can compare equal, as 3 and 3.0 do, so the type is checked
    // first. Rows that expect nothing pass both checks with two invalid variants.
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestMetaType::redeclaredProperty()
{
    // Properties are matched in index order, so the base class's wins.
    HotPalette palette;
    const QVariant object = QVariant::fromValue(&palette);
    // objectName has index 0 and Palette's properties 1 to 6, so its label at 2 comes before
    // HotPalette's at 7. QObject::property would search from the derived class and give hot.
    QCOMPARE(MetaType::lookup(object, u"label"_s), QVariant(u"warm"_s));
    QCOMPARE(MetaType::lookup(object, u"heat"_s), QVariant(9));
}

void TestMetaType::enumPropertySizes_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("expected");

    // The three rows cover a value that needs the unsigned reading, one that needs the signed
    // reading, and one in storage wider than int.
    QTest::newRow("unsigned 8-bit") << u"byte"_s << 200;
    QTest::newRow("signed 16-bit") << u"shortValue"_s << -3;
    QTest::newRow("unsigned 64-bit") << u"wide"_s << 5;
}

void TestMetaType::enumPropertySizes()
{
    QFETCH(QString, property);
    QFETCH(int, expected);

    Sizes sizes;
    const QVariant result = MetaType::lookup(QVariant::fromValue(&sizes), property);
    QCOMPARE(result.metaType(), QMetaType::fromType<MetaEnumVariable>());
    QCOMPARE(result.value<MetaEnumVariable>().value, expected);
}

// A render remembers what it found: each row reads one name on values of
// several classes and types, through one variable of a loop.
void TestMetaType::lookupsInRender_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("warnings");

    // The results follow the order of objects: Palette, Tag, HotPalette, and the first Palette
    // once more, this time held as QObject*.
    QTest::newRow("one name on several classes") << u"{% for o in objects %}{{ o.label }} {% endfor %}"_s
                                                 << u"warm cold warm warm "_s << QStringList();
    // Only HotPalette has heat. The others print nothing for it, which leaves the blank before the
    // bracket.
    QTest::newRow("redeclared property") << u"{% for o in objects %}[{{ o.label }} {{ o.heat }}]{% endfor %}"_s
                                         << u"[warm ][cold ][warm 9][warm ]"_s << QStringList();
    QTest::newRow("enum property") << u"{% for o in objects %}[{{ o.colour }} {{ o.colour.key }}]{% endfor %}"_s
                                   << u"[1 Green][ ][1 Green][1 Green]"_s << QStringList();
    // shade is set on the one Palette object, which is both first and last in the list. HotPalette
    // is of a derived class but lacks it, so the find must not be remembered for the class.
    QTest::newRow("dynamic property") << u"{% for o in objects %}[{{ o.shade }}]{% endfor %}"_s << u"[7][][][7]"_s
                                      << QStringList();
    // The key is found through the class and not the object, so HotPalette inherits it and only
    // Tag prints nothing.
    QTest::newRow("enumeration key") << u"{% for o in objects %}[{{ o.Large }}]{% endfor %}"_s
                                     << u"[10][][10][10]"_s << QStringList();
    // More names than the first table holds: it grows while objects are read.
    QString manyExpected;
    // Each object prints label and heat twelve times. With heat missing that is warm or cold
    // repeated; for HotPalette it is warm9 repeated.
    for (const QString &each : {u"warm"_s, u"cold"_s, u"warm9"_s, u"warm"_s})
        manyExpected += each.repeated(12) + u'|';
    QTest::newRow("many names") << u"{% for o in objects %}"_s + u"{{ o.label }}{{ o.heat }}"_s.repeated(12) + u"|{% endfor %}"_s
                                << manyExpected << QStringList();
    QTest::newRow("unknown name") << u"{% for o in objects %}[{{ o.missing }}]{% endfor %}"_s << u"[][][][]"_s
                                  << QStringList();
    // Each read of the property makes a container, read here often enough
    // to be remembered, and gone at the end of the with: a new one may take
    // its place.
    QTest::newRow("a new hash per read")
        << u"{% for o in objects %}[{% with h=o.readings %}{{ h.n }}{{ h.n }}{{ h.n }}{% endwith %}]{% endfor %}"_s
        << u"[111][][111][222]"_s << QStringList();
    // The with reads the property once, so the three reads of m.n agree. The first Palette gives
    // 1, HotPalette counts for itself and also gives 1, and the first Palette, met again at the
    // end, gives 2 from a container of 101 entries.
    QTest::newRow("a new map per read")
        << u"{% for o in objects %}[{% with m=o.notes %}{{ m.n }}{{ m.n }}{{ m.n }}{% endwith %}]{% endfor %}"_s
        << u"[111][][111][222]"_s << QStringList();
    // The values are Shape, Palette, Bag, Ledger and Shape again. The three in between lack these
    // names and print nothing, without a warning.
    QTest::newRow("gadget among other types") << u"{% for v in values %}[{{ v.corners }}|{{ v.kind.key }}]{% endfor %}"_s
                                              << u"[4|Square][|][|][|][4|Square]"_s << QStringList();
    // Round prints its value 0 and Kind.keyCount prints 2, which together make 02.
    QTest::newRow("gadget enumeration") << u"{% for v in values %}[{{ v.Round }}{{ v.Kind.keyCount }}]{% endfor %}"_s
                                        << u"[02][][][][02]"_s << QStringList();
    // Bag answers index 0 and Ledger the key k. Two Shapes with two unknown names each account for
    // the four warnings, while Palette stays silent about both.
    QTest::newRow("types that convert") << u"{% for v in values %}[{{ v.0 }}{{ v.k }}]{% endfor %}"_s
                                        << u"[][][a][b][]"_s
                                        << QStringList(4, u"Don't know how to handle metatype Shape"_s);
}

void TestMetaType::lookupsInRender()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, warnings);

    Palette palette;
    palette.setProperty("shade", 7);
    HotPalette hot;
    Tag tag;
    // tag and the second entry for palette are held as QObject*, so the type of the variant does
    // not reveal the class of the object.
    const QVariantList objects{QVariant::fromValue(&palette), QVariant::fromValue<QObject *>(&tag),
                               QVariant::fromValue(&hot), QVariant::fromValue<QObject *>(&palette)};
    const QVariantList values{QVariant::fromValue(Shape()), QVariant::fromValue(&palette),
                              QVariant::fromValue(Bag{{u"a"_s}}), QVariant::fromValue(Ledger{{{u"k"_s, u"b"_s}}}),
                              QVariant::fromValue(Shape())};
    Vorlin::Engine engine;
    const Vorlin::Template page = engine.newTemplate(text, u"page"_s);
    QVERIFY(page);

    // One call covers one message, so a warning expected four times is announced four times. An
    // announced warning that does not come fails the test as well.
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Any warning that was not announced above fails the row.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    Vorlin::Context context(QVariantHash{{u"objects"_s, objects}, {u"values"_s, values}});
    QCOMPARE(page->render(&context), expected);
}

void TestMetaType::objectChildren()
{
    QObject parent;
    const QVariant object = QVariant::fromValue(&parent);
    // An object without children gives an invalid variant, not an empty list.
    QVERIFY(!MetaType::lookup(object, u"children"_s).isValid());

    // Both children belong to parent and are deleted with it at the end of the test.
    auto *first = new QObject(&parent);
    auto *second = new Palette(&parent);
    const QVariant children = MetaType::lookup(object, u"children"_s);
    QCOMPARE(children.typeId(), QMetaType::QVariantList);
    const QVariantList list = children.toList();
    QCOMPARE(list.size(), 2);
    // Each entry is held as QObject*, and the list follows the order in which the children were
    // added.
    QCOMPARE(list.at(0).typeId(), QMetaType::QObjectStar);
    QCOMPARE(list.at(0).value<QObject *>(), first);
    QCOMPARE(list.at(1).value<QObject *>(), second);
}

void TestMetaType::nullObject_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<QString>("property");

    // A typed null pointer makes a valid variant that still names its class, so checking the
    // variant alone does not reveal the null.
    const QVariant nullQObject = QVariant::fromValue<QObject *>(nullptr);
    const QVariant nullPalette = QVariant::fromValue<Palette *>(nullptr);
    // Green could be answered from the class of a Palette* without touching any object. With a
    // null pointer even that must give nothing.
    for (const QString &name : {u"objectName"_s, u"children"_s, u"count"_s, u"Green"_s}) {
        QTest::newRow(qPrintable(u"QObject* "_s + name)) << nullQObject << name;
        QTest::newRow(qPrintable(u"Palette* "_s + name)) << nullPalette << name;
    }
}

void TestMetaType::nullObject()
{
    QFETCH(QVariant, object);
    QFETCH(QString, property);
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(!MetaType::lookup(object, property).isValid());
}

void TestMetaType::enumMembers_data()
{
    QTest::addColumn<MetaEnumVariable>("variable");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    const MetaEnumVariable green = paletteEnum("Colour", 1);
    QTest::newRow("key") << green << u"key"_s << QVariant(u"Green"_s);
    QTest::newRow("name") << green << u"name"_s << QVariant(u"Colour"_s);
    QTest::newRow("scope") << green << u"scope"_s << QVariant(u"Palette"_s);
    QTest::newRow("value") << green << u"value"_s << QVariant(1);
    QTest::newRow("keyCount") << green << u"keyCount"_s << QVariant(2);
    // A number picks a key by index and gives a variable with that key's value. The value the
    // variable started with, here 1, plays no part.
    QTest::newRow("index 0") << green << u"0"_s << enumValue("Colour", 0);
    QTest::newRow("index 1") << green << u"1"_s << enumValue("Colour", 1);
    // Colour has two keys, so the indexes end at 1.
    QTest::newRow("index equal to keyCount") << green << u"2"_s << QVariant();
    // Unlike index 2, -1 is answered: it gives a variable with value -1, the same as looking up
    // the enumeration's name on an object.
    QTest::newRow("negative index") << green << u"-1"_s << enumValue("Colour", -1);
    // This is 2 to the power of 32, plus 1. Cut down to 32 bits it would be 1 and wrongly find
    // Green.
    QTest::newRow("index beyond int") << green << u"4294967297"_s << QVariant();
    QTest::newRow("not a number") << green << u"x"_s << QVariant();
    // Index 1 of Size is Large, so the result holds 10 and not 1.
    QTest::newRow("index maps to the key's value") << paletteEnum("Size", 5) << u"1"_s
                                                   << enumValue("Size", 10);
    // 7 lies between Small and Large and belongs to no key. The result is a valid variant with an
    // empty string, unlike the invalid one for an unknown name.
    QTest::newRow("key of a value without key") << paletteEnum("Size", 7) << u"key"_s
                                                << QVariant(QString());
    QTest::newRow("whole enumeration value") << paletteEnum("Size", -1) << u"value"_s << QVariant(-1);
}

void TestMetaType::enumMembers()
{
    QFETCH(MetaEnumVariable, variable);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    const QVariant result = MetaType::lookup(QVariant::fromValue(variable), property);
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestMetaType::enumVariableEquality()
{
    // Light is the one enumeration Traffic declares. Its Go has the value 1, the same as
    // Palette::Green.
    const QMetaEnum light = Traffic::staticMetaObject.enumerator(0);
    const MetaEnumVariable green = paletteEnum("Colour", 1);

    QVERIFY(MetaEnumVariable() == MetaEnumVariable());
    QVERIFY(green == paletteEnum("Colour", 1));
    QVERIFY(!(green == paletteEnum("Colour", 0)));
    QVERIFY2(!(green == MetaEnumVariable(light, 1)), "same value of another enumeration");
    QVERIFY(!(green == MetaEnumVariable()));
    // Against a plain int only the value is compared, as there is no enumeration on the other
    // side.
    QVERIFY(green == 1);

    // Less-than compares values even across enumerations: Red with 0 comes before Go with 1. Green
    // and Go, both 1, are then neither equal nor less.
    QVERIFY(paletteEnum("Colour", 0) < MetaEnumVariable(light, 1));
    QVERIFY(!(green < MetaEnumVariable(light, 1)));

    // The variant comparison goes through the registered equality.
    QCOMPARE_NE(QVariant::fromValue(green), QVariant::fromValue(MetaEnumVariable(light, 1)));
    QCOMPARE(QVariant::fromValue(green), QVariant::fromValue(paletteEnum("Colour", 1)));
}

void TestMetaType::registeredTypeNames()
{
    MetaType::lookupAlreadyRegistered(QMetaType::Int); // creates the registry
    // Types are found by their exact registered name: MetaEnumVariable without its namespace,
    // SafeString with it.
    QCOMPARE(QMetaType::fromName("MetaEnumVariable"), QMetaType::fromType<MetaEnumVariable>());
    QCOMPARE(QMetaType::fromName("Vorlin::SafeString"), QMetaType::fromType<SafeString>());
    QVERIFY(MetaType::lookupAlreadyRegistered(qMetaTypeId<SafeString>()));
    QVERIFY(MetaType::lookupAlreadyRegistered(qMetaTypeId<MetaEnumVariable>()));
    // A plain QString has no operator here, so looking up a name on one ends in the warning that
    // unhandledTypes expects.
    QVERIFY(!MetaType::lookupAlreadyRegistered(QMetaType::QString));
}

void TestMetaType::gadgetLookup_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // Kind is the only enumeration in Shape, so it has index 0.
    const QMetaEnum kind = Shape::staticMetaObject.enumerator(0);
    QTest::newRow("plain property") << u"corners"_s << QVariant(4);
    QTest::newRow("enum property") << u"kind"_s << QVariant::fromValue(MetaEnumVariable(kind, 1));
    QTest::newRow("QVariant property") << u"payload"_s << QVariant(u"p"_s);
    // As with objects, the enumeration's name gives the value -1 and a key gives its own value.
    QTest::newRow("enumeration name") << u"Kind"_s << QVariant::fromValue(MetaEnumVariable(kind, -1));
    QTest::newRow("enumeration key") << u"Round"_s << QVariant::fromValue(MetaEnumVariable(kind, 0));
    QTest::newRow("property name then NUL") << u"corners\0"_s << QVariant();
    QTest::newRow("enumeration key then NUL") << u"Round\0x"_s << QVariant();
}

void TestMetaType::gadgetLookup()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    // A gadget that lacks the name causes a warning, where an object stays silent. The message has
    // to be announced before the lookup, and the test fails if it does not come.
    if (!expected.isValid())
        QTest::ignoreMessage(QtWarningMsg, "Don't know how to handle metatype Shape");
    const QVariant result = MetaType::lookup(QVariant::fromValue(Shape()), property);
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestMetaType::inheritedGadgetLookup_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    const QMetaEnum kind = Shape::staticMetaObject.enumerator(0);
    QTest::newRow("own property") << u"radius"_s << QVariant(7);
    // 0 is what Circle's constructor set; 4 would mean that a default Shape had been read instead.
    QTest::newRow("base property") << u"corners"_s << QVariant(0);
    // The enumeration in the result is the one Shape declares, although the value looked at is a
    // Circle.
    QTest::newRow("base enum property") << u"kind"_s << QVariant::fromValue(MetaEnumVariable(kind, 1));
    QTest::newRow("base QVariant property") << u"payload"_s << QVariant(u"p"_s);
}

void TestMetaType::inheritedGadgetLookup()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    const QVariant result = MetaType::lookup(QVariant::fromValue(Circle()), property);
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestMetaType::sequenceLookup_data()
{
    QTest::addColumn<QVariant>("sequence");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    const QVariant strings = QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("string list size") << strings << u"size"_s << QVariant(3);
    QTest::newRow("string list count") << strings << u"count"_s << QVariant(3);
    QTest::newRow("first element") << strings << u"0"_s << QVariant(u"a"_s);
    QTest::newRow("last element") << strings << u"2"_s << QVariant(u"c"_s);
    // Three elements have the indexes 0 to 2, so the size itself is the first index out of range.
    QTest::newRow("index equal to size") << strings << u"3"_s << QVariant();
    // A negative index is not counted from the end and finds nothing, unlike on an enumeration
    // variable.
    QTest::newRow("negative index") << strings << u"-1"_s << QVariant();
    QTest::newRow("not a number") << strings << u"x"_s << QVariant();
    QTest::newRow("empty name") << strings << QString() << QVariant();
    // This is 2 to the power of 32. Cut down to 32 bits it would be 0 and wrongly find the first
    // element.
    QTest::newRow("index beyond int") << strings << u"4294967296"_s << QVariant();
    // Only size and count give the number of elements; length is treated like any unknown name.
    QTest::newRow("no other names") << strings << u"length"_s << QVariant();

    const QVariant mixed = QVariantList{1, u"two"_s, 3.5};
    QTest::newRow("variant list element") << mixed << u"1"_s << QVariant(u"two"_s);
    QTest::newRow("variant list double") << mixed << u"2"_s << QVariant(3.5);
    QTest::newRow("empty variant list size") << QVariant(QVariantList()) << u"size"_s << QVariant(0);
    QTest::newRow("empty variant list index 0") << QVariant(QVariantList()) << u"0"_s << QVariant();

    // A list with typed elements works like a QVariantList, and each element comes back with its
    // own type, here int.
    const QVariant numbers = QVariant::fromValue(QList<int>{4, 5});
    QTest::newRow("int list count") << numbers << u"count"_s << QVariant(2);
    QTest::newRow("int list element") << numbers << u"1"_s << QVariant(5);

    // A Bag is no sequence itself. Lookup goes through its converter and answers both the size and
    // an index from the list.
    const QVariant bag = QVariant::fromValue(Bag{{u"x"_s, u"y"_s}});
    QTest::newRow("converted to a list: size") << bag << u"size"_s << QVariant(2);
    QTest::newRow("converted to a list: element") << bag << u"1"_s << QVariant(u"y"_s);
}

void TestMetaType::sequenceLookup()
{
    QFETCH(QVariant, sequence);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    // On a sequence, an unknown name or an index out of range must stay silent.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const QVariant result = MetaType::lookup(sequence, property);
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestMetaType::associativeLookup_data()
{
    QTest::addColumn<QVariant>("container");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    const QVariant hash = QVariantHash{{u"count"_s, 10}, {u"a"_s, 1}};
    // Stored keys are tried before the built-in names, so an entry called count hides the number
    // of entries. size is not a key of this hash and still gives 2.
    QTest::newRow("key named count wins") << hash << u"count"_s << QVariant(10);
    QTest::newRow("size") << hash << u"size"_s << QVariant(2);
    QTest::newRow("plain key") << hash << u"a"_s << QVariant(1);
    QTest::newRow("keys are case-sensitive") << hash << u"A"_s << QVariant();
    QTest::newRow("neither key nor name") << hash << u"b"_s << QVariant();

    const QVariant map = QVariantMap{{u"b"_s, 2}, {u"a"_s, 1}};
    QTest::newRow("map count") << map << u"count"_s << QVariant(2);
    // QMap iterates in key order, so a comes before b although b was written first. keys, values
    // and items follow that order, which allows an exact comparison here.
    QTest::newRow("map keys in order") << map << u"keys"_s << QVariant(QVariantList{u"a"_s, u"b"_s});
    QTest::newRow("map values in order") << map << u"values"_s << QVariant(QVariantList{1, 2});
    // Each item is a list of two, key then value: first a with 1, then b with 2.
    QTest::newRow("map items are pairs")
        << map << u"items"_s
        << QVariant(QVariantList{QVariant(QVariantList{u"a"_s, 1}), QVariant(QVariantList{u"b"_s, 2})});
    QTest::newRow("key named items wins")
        << QVariant(QVariantMap{{u"items"_s, u"mine"_s}}) << u"items"_s << QVariant(u"mine"_s);
    QTest::newRow("empty map size") << QVariant(QVariantMap()) << u"size"_s << QVariant(0);
    QTest::newRow("empty map keys") << QVariant(QVariantMap()) << u"keys"_s << QVariant(QVariantList());

    // A Ledger is answered from the hash its converter returns, both for its own keys and for the
    // built-in names.
    const QVariant ledger = QVariant::fromValue(Ledger{{{u"a"_s, 1}}});
    QTest::newRow("converted to a hash: key") << ledger << u"a"_s << QVariant(1);
    QTest::newRow("converted to a hash: count") << ledger << u"count"_s << QVariant(1);
    QTest::newRow("converted to a hash: keys") << ledger << u"keys"_s << QVariant(QVariantList{u"a"_s});
    QTest::newRow("converted to a hash: other name") << ledger << u"b"_s << QVariant();
}

void TestMetaType::associativeLookup()
{
    QFETCH(QVariant, container);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const QVariant result = MetaType::lookup(container, property);
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestMetaType::hashKeysAndItems()
{
    const QVariant hash = QVariantHash{{u"x"_s, 1}, {u"y"_s, 2}};

    QStringList keys = MetaType::lookup(hash, u"keys"_s).toStringList();
    // QHash has no defined order, so the keys are sorted before they are compared with a fixed
    // list.
    std::sort(keys.begin(), keys.end());
    QCOMPARE(keys, QStringList({u"x"_s, u"y"_s}));

    // Items, keys and values all follow the one iteration order.
    const QVariantList items = MetaType::lookup(hash, u"items"_s).toList();
    const QVariantList orderedKeys = MetaType::lookup(hash, u"keys"_s).toList();
    const QVariantList values = MetaType::lookup(hash, u"values"_s).toList();
    QCOMPARE(items.size(), 2);
    for (int i = 0; i < items.size(); ++i) {
        const QVariantList pair = items.at(i).toList();
        QCOMPARE(pair.size(), 2);
        // Position i means the same entry in all three lists, so a template can walk keys and
        // values side by side.
        QCOMPARE(pair.at(0), orderedKeys.at(i));
        QCOMPARE(pair.at(1), values.at(i));
        // Compares with the hash itself, so a mismatch that items and values had in common would
        // still be noticed.
        QCOMPARE(pair.at(1), hash.toHash().value(pair.at(0).toString()));
    }
}

void TestMetaType::unhandledTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("warning");

    QTest::newRow("plain string") << QVariant(u"text"_s)
                                  << u"Don't know how to handle metatype QString"_s;
    QTest::newRow("byte array is no sequence") << QVariant(QByteArray("text"))
                                               << u"Don't know how to handle metatype QByteArray"_s;
    QTest::newRow("unregistered value type") << QVariant(QPoint(1, 2))
                                             << u"Don't know how to handle metatype QPoint"_s;
    // The type is known, but the name is not, and the warning is the same as for a type that
    // cannot be handled at all.
    QTest::newRow("gadget without that name") << QVariant::fromValue(Shape())
                                              << u"Don't know how to handle metatype Shape"_s;
    QTest::newRow("integer") << QVariant(5) << u"Don't know how to handle metatype int"_s;
    // The empty text tells the test that no warning may come.
    QTest::newRow("invalid variant, silently") << QVariant() << QString();
}

void TestMetaType::unhandledTypes()
{
    QFETCH(QVariant, value);
    QFETCH(QString, warning);

    // A row with a text requires exactly that warning; the row without one forbids every warning.
    if (warning.isEmpty())
        QTest::failOnWarning(QRegularExpression(u".*"_s));
    else
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(!MetaType::lookup(value, u"missing"_s).isValid());
}

// Takes Temperature through registration, replacement and removal. Each step relies on the one
// before, so the order matters, and the type ends up without an operator again.
void TestMetaType::registeredOperators()
{
    const int id = qMetaTypeId<Temperature>();
    const QVariant warm = QVariant::fromValue(Temperature{20});

    // The check and the registration happen under one hold of the lock, so another thread that
    // takes it cannot register in between. Both calls must work while the lock is held.
    MetaType::internalLock();
    QVERIFY(!MetaType::lookupAlreadyRegistered(id));
    MetaType::registerLookUpOperator(id, celsiusOperator);
    MetaType::internalUnlock();
    QVERIFY(MetaType::lookupAlreadyRegistered(id));
    QCOMPARE(MetaType::lookup(warm, u"celsius"_s), QVariant(20.0));
    // The operator itself returns the invalid variant for a name it does not know.
    QVERIFY(!MetaType::lookup(warm, u"kelvin"_s).isValid());

    // A second registration replaces the first.
    MetaType::registerLookUpOperator(id, fahrenheitOperator);
    // Only the new operator answers: it turns 20 into 68, and celsius is now an unknown name.
    QCOMPARE(MetaType::lookup(warm, u"fahrenheit"_s), QVariant(68.0));
    QVERIFY(!MetaType::lookup(warm, u"celsius"_s).isValid());

    // A null function takes the operator away. The warning that follows speaks of a missing lookup
    // function, unlike the one for types that were never registered.
    MetaType::registerLookUpOperator(id, nullptr);
    QVERIFY(!MetaType::lookupAlreadyRegistered(id));
    QTest::ignoreMessage(QtWarningMsg, "No lookup function for metatype Temperature");
    QVERIFY(!MetaType::lookup(warm, u"fahrenheit"_s).isValid());

    // The lock can be taken again once released.
    MetaType::internalLock();
    // Releasing the lock at once leaves it free, so later lookups are not blocked.
    MetaType::internalUnlock();
}

void TestMetaType::stringMethods_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("expected");

    // The is-methods answer with the texts True and False and not with a bool; the comparison of
    // types holds them to that.
    const QVariant yes(u"True"_s);
    const QVariant no(u"False"_s);

    QTest::newRow("title of two words") << u"hello world"_s << u"title"_s << QVariant(u"Hello World"_s);
    QTest::newRow("title after a bracket") << u"(hello)"_s << u"title"_s << QVariant(u"(Hello)"_s);
    // The apostrophe ends a word, so the t after it begins a new one and is raised too.
    QTest::newRow("title after an apostrophe") << u"don't"_s << u"title"_s << QVariant(u"Don'T"_s);
    // Only the first letter of a word is changed; capitals further on are not lowered.
    QTest::newRow("title keeps other capitals") << u"hELLO"_s << u"title"_s << QVariant(u"HELLO"_s);
    // é does not count as part of a word, so the word begins at the l, which is raised while é
    // stays as it is.
    QTest::newRow("title sees ASCII words only") << u"élan"_s << u"title"_s << QVariant(u"éLan"_s);
    QTest::newRow("title of empty text") << QString() << u"title"_s << QVariant(QString());
    QTest::newRow("capitalize") << u"hello world"_s << u"capitalize"_s << QVariant(u"Hello world"_s);
    QTest::newRow("capitalize keeps the rest") << u"hELLO"_s << u"capitalize"_s << QVariant(u"HELLO"_s);
    QTest::newRow("capitalize empty") << QString() << u"capitalize"_s << QVariant(QString());
    QTest::newRow("swapcase") << u"aB1"_s << u"swapcase"_s << QVariant(u"Ab1"_s);
    QTest::newRow("swapcase non-ASCII") << u"Ärger"_s << u"swapcase"_s << QVariant(u"äRGER"_s);
    // Two line breaks make three parts: the text after the last break is kept as an empty string.
    QTest::newRow("splitlines keeps empty parts")
        << u"a\nb\n"_s << u"splitlines"_s << QVariant(QVariantList{u"a"_s, u"b"_s, QString()});
    QTest::newRow("splitlines of one line") << u"a"_s << u"splitlines"_s << QVariant(QVariantList{u"a"_s});
    // The second word starts with a small letter, so the text is not what title would make of it.
    QTest::newRow("istitle with a lower word") << u"Hello world"_s << u"istitle"_s << no;
    QTest::newRow("istitle") << u"Hello World"_s << u"istitle"_s << yes;
    QTest::newRow("istitle empty") << QString() << u"istitle"_s << yes;
    // isalpha stands alone in rejecting empty text; istitle, isdigit, isalnum and isspace accept
    // it.
    QTest::newRow("isalpha empty") << QString() << u"isalpha"_s << no;
    QTest::newRow("isalpha letters") << u"abÄ"_s << u"isalpha"_s << yes;
    QTest::newRow("isalpha with digit") << u"ab1"_s << u"isalpha"_s << no;
    QTest::newRow("isdigit empty") << QString() << u"isdigit"_s << yes;
    QTest::newRow("isdigit digits") << u"123"_s << u"isdigit"_s << yes;
    QTest::newRow("isdigit with letter") << u"12a"_s << u"isdigit"_s << no;
    QTest::newRow("isalnum empty") << QString() << u"isalnum"_s << yes;
    QTest::newRow("isalnum mixed") << u"a1"_s << u"isalnum"_s << yes;
    QTest::newRow("isalnum with blank") << u"a 1"_s << u"isalnum"_s << no;
    QTest::newRow("isspace blanks") << u"  "_s << u"isspace"_s << yes;
    QTest::newRow("isspace empty") << QString() << u"isspace"_s << yes;
    QTest::newRow("isspace with letter") << u" a "_s << u"isspace"_s << no;
    // A digit has no case, so it decides neither islower nor isupper; a single letter of the other
    // case does.
    QTest::newRow("islower") << u"abc1"_s << u"islower"_s << yes;
    QTest::newRow("islower mixed") << u"aBc"_s << u"islower"_s << no;
    QTest::newRow("isupper") << u"ABC1"_s << u"isupper"_s << yes;
    QTest::newRow("isupper mixed") << u"AbC"_s << u"isupper"_s << no;
    QTest::newRow("unknown method") << u"abc"_s << u"reverse"_s << QVariant();
    QTest::newRow("methods are case-sensitive") << u"abc"_s << u"Upper"_s << QVariant();
}

void TestMetaType::stringMethods()
{
    QFETCH(QString, text);
    QFETCH(QString, method);
    QFETCH(QVariant, expected);

    // The text is wrapped in a SafeString because a plain QString has no lookup and would only
    // cause a warning.
    const QVariant result = MetaType::lookup(QVariant::fromValue(SafeString(text)), method);
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}

void TestMetaType::stringMethodMarks_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("inputSafe");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("expectedSafe");

    // Changing the case gives up the safe mark, even when the input had it, while strip passes on
    // whatever mark its input has.
    QTest::newRow("lower drops the safe mark") << u"lower"_s << true << u" abc "_s << false;
    QTest::newRow("upper drops the safe mark") << u"upper"_s << true << u" ABC "_s << false;
    QTest::newRow("strip keeps the safe mark") << u"strip"_s << true << u"aBc"_s << true;
    QTest::newRow("strip of unsafe text") << u"strip"_s << false << u"aBc"_s << false;
    QTest::newRow("lower of unsafe text") << u"lower"_s << false << u" abc "_s << false;
}

void TestMetaType::stringMethodMarks()
{
    QFETCH(QString, method);
    QFETCH(bool, inputSafe);
    QFETCH(QString, expectedText);
    QFETCH(bool, expectedSafe);

    // The blanks and the mixed case give each of the three methods something to change, so an
    // untouched result cannot pass.
    const SafeString input(u" aBc "_s, inputSafe ? SafeString::Safe : SafeString::NotSafe);
    const QVariant result = MetaType::lookup(QVariant::fromValue(input), method);
    QCOMPARE(result.metaType(), QMetaType::fromType<SafeString>());
    const SafeString output = result.value<SafeString>();
    QCOMPARE(QString(output.string()), expectedText);
    QCOMPARE(output.isSafe(), expectedSafe);
    // Holds in the unsafe rows as well: text that is not safe is still not marked as needing an
    // escape.
    QVERIFY(!output.needsEscape());
}

QTEST_GUILESS_MAIN(TestMetaType)
#include "tst_metatype.moc"
