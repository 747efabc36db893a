/*
 * Runs table-driven Qt Test cases that pin down how the value helpers unescape literals, judge
 * truth, read and mark SafeString values, compare variants and print lists. Each slot ending in
 * _data fills a table of named rows, and the slot with the same name minus the suffix then runs
 * once per row, fetching columns by name. A column's name and type must therefore agree in both
 * slots. Rows share no state: inputs are built as QVariant values through two small helpers, and
 * two tiny QObject classes supply enum metadata and a host for a dynamic property.
 */
#include "metatype.h"
#include "safestring.h"
#include "valuehelpers.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <limits>

using namespace Vorlin;

// Carries enumerations for MetaEnumVariable comparisons.
class EnumHolder : public QObject
{
    Q_OBJECT
public:
    // Red is 0 and Green is 1. Circle and Square in the other enum take the same numbers, which
    // lets the equals rows present equal values from different enums.
    enum Colour {
        Red,
        Green
    };
    // Registers the enum with the meta-object. Without it indexOfEnumerator would return -1 and
    // enumVariant would wrap an invalid QMetaEnum.
    Q_ENUM(Colour)
    enum Shape {
        Circle,
        Square
    };
    Q_ENUM(Shape)
};

// Declares no property of its own, so setting __true__ on an instance creates a dynamic property.
// Being a distinct class, it also lets a variant hold a pointer type other than QObject *.
class TruthObject : public QObject
{
    Q_OBJECT
};

namespace
{

// Wraps text in a SafeString variant. The two marks are independent inputs, and by default both
// are off, so rows that care only about the text can omit them.
QVariant safeVariant(const QString &text, bool safe = false, bool needsEscape = false)
{
    SafeString value(text, safe);
    value.setNeedsEscape(needsEscape);
    return QVariant::fromValue(value);
}

// The name must match an enum registered in EnumHolder, and the value is passed on as a plain int
// without a check that the enum has such a key.
QVariant enumVariant(const char *name, int value)
{
    const QMetaObject &mo = EnumHolder::staticMetaObject;
    return QVariant::fromValue(MetaEnumVariable(mo.enumerator(mo.indexOfEnumerator(name)), value));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order.
// Renaming only one slot of a pair breaks the link between the table and its test.
class TestValueHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unescapeStringLiteral_data();
    void unescapeStringLiteral();
    void variantIsTrue_data();
    void variantIsTrue();
    void objectTruth_data();
    void objectTruth();
    void getSafeString_data();
    void getSafeString();
    void marking_data();
    void marking();
    void isSafeString_data();
    void isSafeString();
    void supportedOutputType_data();
    void supportedOutputType();
    void equals_data();
    void equals();
    void toString_data();
    void toString();
};

void TestValueHelpers::unescapeStringLiteral_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("\"abc\"") << QStringLiteral("abc");
    // The quotes alone leave nothing. QString comparison treats null and empty as equal, so this
    // row does not tell the two apart.
    QTest::newRow("empty literal") << QStringLiteral("''") << QString();
    QTest::newRow("escaped single quote") << QStringLiteral("'it\\'s'") << QStringLiteral("it's");
    QTest::newRow("escaped double quote") << QStringLiteral("\"say \\\"hi\\\"\"") << QStringLiteral("say \"hi\"");
    QTest::newRow("double backslash") << QStringLiteral("'a\\\\b'") << QStringLiteral("a\\b");
    // The input holds a backslash followed by the letter n, and both characters survive: no
    // newline is produced.
    QTest::newRow("unknown escape kept") << QStringLiteral("'a\\nb'") << QStringLiteral("a\\nb");
    // Quote passes run before the backslash pass.
    QTest::newRow("backslash pair before quote") << QStringLiteral("'a\\\\\\'b'") << QStringLiteral("a\\'b");
    // The first and last characters are dropped whatever they are, so x and y go and ab remains.
    // Callers must pass a literal that really has its delimiters.
    QTest::newRow("quotes not checked") << QStringLiteral("xaby") << QStringLiteral("ab");
}

void TestValueHelpers::unescapeStringLiteral()
{
    QFETCH(QString, literal);
    QFETCH(QString, expected);

    // The qualification is needed: inside this class the bare name would find the test slot, which
    // takes no arguments, instead of the function in the namespace.
    QCOMPARE(Vorlin::unescapeStringLiteral(literal), expected);
}

void TestValueHelpers::variantIsTrue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("invalid") << QVariant() << false;
    QTest::newRow("bool true") << QVariant(true) << true;
    QTest::newRow("bool false") << QVariant(false) << false;
    QTest::newRow("int 1") << QVariant(1) << true;
    QTest::newRow("int 0") << QVariant(0) << false;
    // Numbers count as true only when greater than zero, so a negative value is false, unlike in
    // C++.
    QTest::newRow("int -1") << QVariant(-1) << false;
    QTest::newRow("uint 7") << QVariant(7u) << true;
    QTest::newRow("uint 0") << QVariant(0u) << false;
    QTest::newRow("qlonglong -5") << QVariant(qlonglong(-5)) << false;
    QTest::newRow("qlonglong 5") << QVariant(qlonglong(5)) << true;
    QTest::newRow("qulonglong 0") << QVariant(qulonglong(0)) << false;
    QTest::newRow("qulonglong max") << QVariant(std::numeric_limits<qulonglong>::max()) << true;
    QTest::newRow("double -0.5") << QVariant(-0.5) << false;
    QTest::newRow("double 0.1") << QVariant(0.1) << true;
    // NaN compares false with everything, so a greater-than-zero test yields false, while a test
    // for being different from zero would yield true.
    QTest::newRow("double NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("float 0.5") << QVariant(0.5f) << true;
    QTest::newRow("float -2") << QVariant(-2.0f) << false;
    QTest::newRow("char 0") << QVariant::fromValue(char(0)) << false;
    QTest::newRow("char x") << QVariant::fromValue('x') << true;
    QTest::newRow("empty list") << QVariant(QVariantList()) << false;
    // Containers are judged by whether they hold anything, not by what they hold.
    QTest::newRow("list of false") << QVariant(QVariantList{false}) << true;
    QTest::newRow("empty hash") << QVariant(QVariantHash()) << false;
    QTest::newRow("hash") << QVariant(QVariantHash{{QStringLiteral("k"), 0}}) << true;
    QTest::newRow("empty QString") << QVariant(QString()) << false;
    // Text is true whenever it is not empty, so even the words for zero and false count as true.
    QTest::newRow("QString 0") << QVariant(QStringLiteral("0")) << true;
    QTest::newRow("QString false") << QVariant(QStringLiteral("false")) << true;
    // The safe mark does not matter here; the empty text decides.
    QTest::newRow("empty SafeString") << safeVariant(QString(), true) << false;
    QTest::newRow("SafeString") << safeVariant(QStringLiteral("x")) << true;
    // A short is not judged as a number: its text is "0", which is not empty, so the result is
    // true where an int 0 gives false. The long row below behaves alike.
    QTest::newRow("short 0 by text") << QVariant::fromValue(short(0)) << true;
    QTest::newRow("long 0 by text") << QVariant::fromValue(0L) << true;
    QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("k"), 1}}) << true;
    QTest::newRow("empty map") << QVariant(QVariantMap()) << false;
    QTest::newRow("string list of two")
        << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}) << true;
    // QVariant converts a one-element string list to that element, so judging by text would see an
    // empty string and give false. The expected true requires looking at the list's size.
    QTest::newRow("string list of one empty string") << QVariant(QStringList{QString()}) << true;
    QTest::newRow("empty string list") << QVariant(QStringList()) << false;
    QTest::newRow("list of numbers") << QVariant::fromValue(QList<int>{0}) << true;
    QTest::newRow("empty list of numbers") << QVariant::fromValue(QList<int>()) << false;
    QTest::newRow("byte array") << QVariant(QByteArray("0")) << true;
    QTest::newRow("empty byte array") << QVariant(QByteArray()) << false;
    QTest::newRow("date") << QVariant(QDate(2020, 1, 2)) << true;
}

void TestValueHelpers::variantIsTrue()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);

    QCOMPARE(Vorlin::variantIsTrue(value), expected);
}

void TestValueHelpers::objectTruth_data()
{
    QTest::addColumn<QVariant>("truth");
    QTest::addColumn<bool>("asDerivedPointer");
    QTest::addColumn<bool>("expected");

    // An invalid variant in the truth column means that the property is not set at all, and an
    // object without it counts as true.
    QTest::newRow("no __true__") << QVariant() << false << true;
    QTest::newRow("__true__ false") << QVariant(false) << false << false;
    QTest::newRow("__true__ true") << QVariant(true) << false << true;
    // The property need not be a bool; the int 0 is converted and gives false.
    QTest::newRow("__true__ 0 converts") << QVariant(0) << false << false;
    QTest::newRow("derived pointer, __true__ false") << QVariant(false) << true << false;
    QTest::newRow("derived pointer, no __true__") << QVariant() << true << true;
}

void TestValueHelpers::objectTruth()
{
    QFETCH(QVariant, truth);
    QFETCH(bool, asDerivedPointer);
    QFETCH(bool, expected);

    TruthObject object;
    if (truth.isValid())
        object.setProperty("__true__", truth);
    // The cast decides the type stored in the variant: without it both branches would hold a
    // TruthObject pointer and the plain QObject * case would go untested. The variant does not own
    // the object, which lives on the stack until the test returns.
    const QVariant value = asDerivedPointer ? QVariant::fromValue(&object)
                                            : QVariant::fromValue(static_cast<QObject *>(&object));
    QCOMPARE(Vorlin::variantIsTrue(value), expected);
    // Does not depend on the row's columns: a null object pointer is false, although a live object
    // without the property is true.
    QVERIFY(!Vorlin::variantIsTrue(QVariant::fromValue(static_cast<QObject *>(nullptr))));
}

void TestValueHelpers::getSafeString_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<bool>("needsEscape");

    QTest::newRow("safe SafeString") << safeVariant(QStringLiteral("<b>"), true) << QStringLiteral("<b>") << true << false;
    QTest::newRow("flagged SafeString") << safeVariant(QStringLiteral("x"), false, true) << QStringLiteral("x") << false << true;
    // Plain text becomes a SafeString with both marks off, even when it contains markup.
    QTest::newRow("QString") << QVariant(QStringLiteral("<b>")) << QStringLiteral("<b>") << false << false;
    QTest::newRow("int") << QVariant(5) << QStringLiteral("5") << false << false;
    QTest::newRow("double") << QVariant(2.5) << QStringLiteral("2.5") << false << false;
    QTest::newRow("invalid") << QVariant() << QString() << false << false;
    // A map has no conversion to a string, so the result is empty text, the same as for an invalid
    // variant.
    QTest::newRow("no conversion") << QVariant(QVariantMap{{QStringLiteral("k"), 1}}) << QString() << false << false;
}

void TestValueHelpers::getSafeString()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(bool, safe);
    QFETCH(bool, needsEscape);

    const SafeString result = Vorlin::getSafeString(value);
    // The cast gives QCOMPARE a plain QString on both sides.
    QCOMPARE(static_cast<const QString &>(result.string()), text);
    QCOMPARE(result.isSafe(), safe);
    QCOMPARE(result.needsEscape(), needsEscape);
}

void TestValueHelpers::marking_data()
{
    QTest::addColumn<bool>("safe");
    QTest::addColumn<bool>("needsEscape");
    // Expected needsEscape() after markForEscaping, which is true when the flag was already set or
    // the input is not safe. The result of markSafe needs no column, since it must be safe for
    // every row and keep the incoming flag.
    QTest::addColumn<bool>("escapingFlag");

    // markSafe keeps the flag; markForEscaping sets it only on unsafe input.
    QTest::newRow("not safe, clear") << false << false << true;
    QTest::newRow("not safe, set") << false << true << true;
    QTest::newRow("safe, clear") << true << false << false;
    QTest::newRow("safe, set") << true << true << true;
}

void TestValueHelpers::marking()
{
    QFETCH(bool, safe);
    QFETCH(bool, needsEscape);
    QFETCH(bool, escapingFlag);

    SafeString input(QStringLiteral("<t>"), safe);
    input.setNeedsEscape(needsEscape);

    const SafeString markedSafe = markSafe(input);
    QVERIFY(markedSafe.isSafe());
    QCOMPARE(markedSafe.needsEscape(), needsEscape);
    QCOMPARE(static_cast<const QString &>(markedSafe.string()), QStringLiteral("<t>"));

    const SafeString forEscaping = markForEscaping(input);
    QCOMPARE(forEscaping.isSafe(), safe);
    QCOMPARE(forEscaping.needsEscape(), escapingFlag);
    QCOMPARE(static_cast<const QString &>(forEscaping.string()), QStringLiteral("<t>"));

    // The input is checked again because both functions must return a new value and leave their
    // argument as it was.
    QCOMPARE(input.isSafe(), safe);
    QCOMPARE(input.needsEscape(), needsEscape);
}

void TestValueHelpers::isSafeString_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("QString") << QVariant(QStringLiteral("a")) << true;
    // The answer concerns the held type, not the safe mark, so an unsafe SafeString still gives
    // true.
    QTest::newRow("not safe SafeString") << safeVariant(QStringLiteral("a"), false) << true;
    QTest::newRow("int") << QVariant(1) << false;
    // Being convertible to text is not enough; a byte array is refused.
    QTest::newRow("byte array") << QVariant(QByteArray("a")) << false;
    QTest::newRow("invalid") << QVariant() << false;
}

void TestValueHelpers::isSafeString()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);

    QCOMPARE(Vorlin::isSafeString(value), expected);
}

void TestValueHelpers::supportedOutputType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("SafeString") << safeVariant(QStringLiteral("a")) << true;
    QTest::newRow("QString") << QVariant(QString()) << true;
    QTest::newRow("bool") << QVariant(false) << true;
    QTest::newRow("int") << QVariant(3) << true;
    QTest::newRow("double") << QVariant(1.5) << true;
    QTest::newRow("float") << QVariant(1.5f) << true;
    QTest::newRow("QDate") << QVariant(QDate(2000, 1, 1)) << true;
    QTest::newRow("QTime") << QVariant(QTime(1, 2)) << true;
    // The current time differs between runs, which is harmless because only the type is examined.
    QTest::newRow("QDateTime") << QVariant(QDateTime::currentDateTime()) << true;
    QTest::newRow("list") << QVariant(QVariantList{1}) << false;
    // Only some numeric types are accepted: a qlonglong is refused although an int passes.
    QTest::newRow("qlonglong") << QVariant(qlonglong(1)) << false;
    QTest::newRow("invalid") << QVariant() << false;
}

void TestValueHelpers::supportedOutputType()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);

    QCOMPARE(Vorlin::supportedOutputType(value), expected);
}

void TestValueHelpers::equals_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<bool>("expected");

    const QVariant safeA = safeVariant(QStringLiteral("a"), true);
    // Equality looks at the text alone, so differing safe and escape marks do not matter.
    QTest::newRow("SafeStrings, marks differ") << safeA << safeVariant(QStringLiteral("a"), false, true) << true;
    QTest::newRow("SafeStrings, texts differ") << safeA << safeVariant(QStringLiteral("b"), true) << false;
    QTest::newRow("SafeString, QString") << safeA << QVariant(QStringLiteral("a")) << true;
    QTest::newRow("QString, SafeString") << QVariant(QStringLiteral("a")) << safeA << true;
    QTest::newRow("QString, SafeString differ") << QVariant(QStringLiteral("A")) << safeA << false;
    // Text never equals a number here, even when the digits agree, and the next row checks the
    // same with the operands swapped.
    QTest::newRow("SafeString 1, int 1") << safeVariant(QStringLiteral("1")) << QVariant(1) << false;
    QTest::newRow("int 1, SafeString 1") << QVariant(1) << safeVariant(QStringLiteral("1")) << false;
    // The expectation is computed with QVariant's own operator, so the row demands agreement with
    // Qt and not a fixed answer.
    QTest::newRow("int 1, double 1.0") << QVariant(1) << QVariant(1.0) << (QVariant(1) == QVariant(1.0));
    QTest::newRow("ints") << QVariant(4) << QVariant(4) << true;
    QTest::newRow("both invalid") << QVariant() << QVariant() << true;

    const QVariant green = enumVariant("Colour", EnumHolder::Green);
    QTest::newRow("same enum value") << green << enumVariant("Colour", EnumHolder::Green) << true;
    QTest::newRow("same enum, other value") << green << enumVariant("Colour", EnumHolder::Red) << false;
    // Green and Square are both 1, yet the result is false because they belong to different enums.
    QTest::newRow("other enum, same value") << green << enumVariant("Shape", EnumHolder::Square) << false;
    QTest::newRow("enum, int") << green << QVariant(1) << true;
    QTest::newRow("enum, other int") << green << QVariant(0) << false;
    QTest::newRow("int, enum") << QVariant(1) << green << true;
    // An enum equals an int with its value, but the same number held as a uint does not match.
    QTest::newRow("enum, uint") << green << QVariant(1u) << false;
    QTest::newRow("enum, string") << green << QVariant(QStringLiteral("Green")) << false;
    QTest::newRow("string, enum") << QVariant(QStringLiteral("1")) << green << false;
}

void TestValueHelpers::equals()
{
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(bool, expected);

    QCOMPARE(Vorlin::equals(first, second), expected);
}

void TestValueHelpers::toString_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QVariantList() << QStringLiteral("[]");
    // Text is printed as u'...', numbers appear bare, and the inner list is printed by the same
    // rules, giving [2.5] inside the outer brackets.
    QTest::newRow("mixed nested")
        << QVariantList{QStringLiteral("a"), 1, QVariantList{2.5}} << QStringLiteral("[u'a', 1, [2.5]]");
    // The bool contributes no text but keeps its place, so the separator still follows it and the
    // output starts with a bracket and a comma.
    QTest::newRow("unlisted type leaves a gap") << QVariantList{true, 1} << QStringLiteral("[, 1]");
    // The inner apostrophe and the angle brackets pass through unchanged, so the printed form
    // cannot be parsed back reliably.
    QTest::newRow("text not escaped or quoted")
        << QVariantList{safeVariant(QStringLiteral("<it's>"), true)} << QStringLiteral("[u'<it's>']");
    QTest::newRow("number kinds")
        << QVariantList{-1, 2u, 0.5f, qlonglong(-3), qulonglong(4)} << QStringLiteral("[-1, 2, 0.5, -3, 4]");
    QTest::newRow("empty nested") << QVariantList{QVariantList()} << QStringLiteral("[[]]");
}

void TestValueHelpers::toString()
{
    QFETCH(QVariantList, list);
    QFETCH(QString, expected);

    const SafeString result = Vorlin::toString(list);
    QCOMPARE(static_cast<const QString &>(result.string()), expected);
    // The result is unsafe for every row, including the one whose only element is marked safe.
    QVERIFY(!result.isSafe());
}

// Needs no GUI, so a core application is enough. The moc include after it is required because the
// Q_OBJECT classes are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestValueHelpers)

#include "tst_valuehelpers.moc"
