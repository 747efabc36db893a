/*
 * Checks how a Variable parses its text and what it yields when resolved against a Context. Most
 * tests are table-driven: Qt Test runs a slot ending in _data first, then calls the slot of the
 * same base name once per row, and that slot fetches the columns by name. Parsing tests need only
 * the text, while the resolving ones build a fresh Context for each row. The last two slots have
 * no table and run once, covering the type of translated results and the independence of copies.
 */
#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/metatype.h>
#include <vorlin/safestring.h>
#include <vorlin/valuehelpers.h>
#include <vorlin/variable.h>

#include <QtTest/QtTest>

using namespace Vorlin;

class TestVariable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void syntaxErrors_data();
    void syntaxErrors();
    void resolve_data();
    void resolve();
    void qtEnumerations_data();
    void qtEnumerations();
    void localizedIsPlainString();
    void defaultAndCopies();
};

// An invalid QVariant in the literal column marks a row as a lookup, and parse() derives the
// expected isConstant() from that. A constant row therefore needs a valid literal and an empty
// lookup list.
void TestVariable::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("literal");
    QTest::addColumn<QStringList>("lookups");
    QTest::addColumn<bool>("localized");

    // Quoted text is expected as a SafeString marked safe. A plain QString here would fail the
    // type comparison in parse().
    const auto safe = [](const char *text) {
        return QVariant::fromValue(SafeString(QString::fromUtf8(text), SafeString::Safe));
    };

    QTest::newRow("int") << QStringLiteral("42") << QVariant(42) << QStringList() << false;
    QTest::newRow("negative int") << QStringLiteral("-7") << QVariant(-7) << QStringList() << false;
    QTest::newRow("double") << QStringLiteral("3.5") << QVariant(3.5) << QStringList() << false;
    QTest::newRow("exponent") << QStringLiteral("1e3") << QVariant(1000.0) << QStringList() << false;
    // 3000000000 is above the int maximum of 2147483647, so the expected literal is a double.
    QTest::newRow("too large for int") << QStringLiteral("3000000000") << QVariant(3000000000.0) << QStringList()
                                       << false;
    QTest::newRow("double quoted") << QStringLiteral("\"hello\"") << safe("hello") << QStringList() << false;
    QTest::newRow("single quoted") << QStringLiteral("'hello'") << safe("hello") << QStringList() << false;
    // The raw string keeps the backslashes, so the parser sees them. The expected text has lost
    // both the outer quotes and the backslashes.
    QTest::newRow("escaped quote") << QStringLiteral(R"("say \"hi\"")") << safe("say \"hi\"") << QStringList()
                                   << false;
    QTest::newRow("translated string") << QStringLiteral("_(\"Hello\")") << safe("Hello") << QStringList() << true;
    // The wrapper sets only the localized flag. What is inside is parsed as usual, so 5 stays an
    // int and does not become text.
    QTest::newRow("translated number") << QStringLiteral("_(5)") << QVariant(5) << QStringList() << true;
    QTest::newRow("translated lookup") << QStringLiteral("_(name)") << QVariant() << QStringList{QStringLiteral("name")}
                                       << true;
    QTest::newRow("path") << QStringLiteral("user.name") << QVariant()
                          << QStringList{QStringLiteral("user"), QStringLiteral("name")} << false;
    // An underscore is refused only at the start of a segment, as the rows of syntaxErrors_data()
    // show.
    QTest::newRow("underscore inside a segment") << QStringLiteral("user.na_me") << QVariant()
                                                 << QStringList{QStringLiteral("user"), QStringLiteral("na_me")} << false;
    QTest::newRow("empty segment kept") << QStringLiteral("a..b") << QVariant()
                                        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")} << false;
    // The C locale reads these as numbers; as template names they are lookups.
    QTest::newRow("nan is a name") << QStringLiteral("nan") << QVariant() << QStringList{QStringLiteral("nan")} << false;
    QTest::newRow("inf is a name") << QStringLiteral("inf") << QVariant() << QStringList{QStringLiteral("inf")} << false;
    // Empty text gives one empty segment, not an empty list. It is also the only row here for
    // which isValid() must be false.
    QTest::newRow("empty") << QString() << QVariant() << QStringList{QString()} << false;
    QTest::newRow("empty translation") << QStringLiteral("_()") << QVariant() << QStringList{QString()} << true;
}

void TestVariable::parse()
{
    QFETCH(QString, text);
    QFETCH(QVariant, literal);
    QFETCH(QStringList, lookups);
    QFETCH(bool, localized);

    const Variable v(text);
    QCOMPARE(v.lookups(), lookups);
    QCOMPARE(v.isLocalized(), localized);
    QCOMPARE(v.isConstant(), literal.isValid());
    // The outer text decides validity, so "_()" counts as valid although nothing stands between
    // its parentheses.
    QCOMPARE(v.isValid(), !text.isEmpty());
    // The types are compared first because QVariant equality can convert between numbers: 1000 and
    // 1000.0 could pass as equal.
    QCOMPARE(v.literal().userType(), literal.userType());
    // Text and safe flag are checked separately, so a literal with the right text but no safe mark
    // still fails.
    if (literal.userType() == qMetaTypeId<SafeString>()) {
        const SafeString s = v.literal().value<SafeString>();
        QCOMPARE(QString(s), QString(literal.value<SafeString>()));
        QVERIFY(s.isSafe());
    } else {
        QCOMPARE(v.literal(), literal);
    }
}

void TestVariable::syntaxErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("trailing dot") << QStringLiteral("user.") << QStringLiteral("Variable may not end with a dot: user.");
    // The message quotes the inner text "user." without the translation wrapper.
    QTest::newRow("trailing dot inside translation")
        << QStringLiteral("_(user.)") << QStringLiteral("Variable may not end with a dot: user.");
    // The message names the whole path, not just the segment that begins with an underscore.
    QTest::newRow("underscore attribute")
        << QStringLiteral("user._secret")
        << QStringLiteral("Variables and attributes may not begin with underscores: user._secret");
    QTest::newRow("underscore name") << QStringLiteral("_private")
                                     << QStringLiteral("Variables and attributes may not begin with underscores: _private");
}

void TestVariable::syntaxErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    try {
        Variable v(text);
        // Reached only if the constructor did not throw. QFAIL records the failure and returns
        // from the slot.
        QFAIL("the variable must be refused");
    } catch (const Exception &e) {
        QCOMPARE(e.code(), int(ErrSyntax));
        QCOMPARE(e.message(), message);
    }
}

void TestVariable::resolve_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("name") << QStringLiteral("title") << QVariant(QStringLiteral("Home"));
    QTest::newRow("path") << QStringLiteral("user.name") << QVariant(QStringLiteral("Ada"));
    QTest::newRow("list index") << QStringLiteral("items.1") << QVariant(QStringLiteral("b"));
    QTest::newRow("missing name") << QStringLiteral("nobody") << QVariant();
    // The key "nothing" exists in user but holds an invalid value, so the lookup of "name" has to
    // go on from a value that is not there.
    QTest::newRow("missing middle segment") << QStringLiteral("user.nothing.name") << QVariant();
    // The context also has a top-level "name" with the value "top". A failed first segment must
    // not let the second one be found there.
    QTest::newRow("missing first segment") << QStringLiteral("nobody.name") << QVariant();
    // The context holds "seven" under the key "7", so treating the literal as a name would give
    // the wrong text.
    QTest::newRow("constant ignores context") << QStringLiteral("7") << QVariant(7);
}

void TestVariable::resolve()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    QVariantHash user{{QStringLiteral("name"), QStringLiteral("Ada")},
                      {QStringLiteral("nothing"), QVariant()}};
    Context c({{QStringLiteral("title"), QStringLiteral("Home")},
               {QStringLiteral("user"), user},
               {QStringLiteral("name"), QStringLiteral("top")},
               {QStringLiteral("items"), QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
               {QStringLiteral("7"), QStringLiteral("seven")}});
    const QVariant value = Variable(text).resolve(&c);
    QCOMPARE(value.isValid(), expected.isValid());
    // Comparing as text lets one check serve strings and the number 7 alike.
    if (expected.isValid())
        QCOMPARE(QString(getSafeString(value)), expected.toString());
    // This works because each row that resolves gives non-empty text or a non-zero number. A row
    // with a false value would need a column of its own.
    QCOMPARE(Variable(text).isTrue(&c), expected.isValid());
}

void TestVariable::qtEnumerations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<int>("value");

    // The flags type is declared before its enumeration, so it is found first.
    QTest::newRow("key") << QStringLiteral("Qt.AlignRight") << true << QStringLiteral("Alignment")
                         << int(Qt::AlignRight);
    QTest::newRow("key of another enum") << QStringLiteral("Qt.Checked") << true << QStringLiteral("CheckState")
                                         << int(Qt::Checked);
    // Naming the enumeration without a key gives a value of -1.
    QTest::newRow("enumeration itself") << QStringLiteral("Qt.CheckState") << true << QStringLiteral("CheckState")
                                        << -1;
    QTest::newRow("key is case sensitive") << QStringLiteral("Qt.alignright") << false << QString() << 0;
    QTest::newRow("unknown key") << QStringLiteral("Qt.NoSuchKey") << false << QString() << 0;
    // Without a key there is no result, even though the test's context has an entry named Qt.
    QTest::newRow("Qt alone") << QStringLiteral("Qt") << false << QString() << 0;
}

void TestVariable::qtEnumerations()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, enumName);
    QFETCH(int, value);

    // A context value named Qt must not shadow the namespace.
    Context c({{QStringLiteral("Qt"), QVariantHash{{QStringLiteral("AlignRight"), 99}}}});
    const QVariant result = Variable(text).resolve(&c);
    QCOMPARE(result.isValid(), found);
    // Rows that find nothing carry only filler in enumName and value, so they stop here.
    if (!found)
        return;
    // If the context entry won, Qt.AlignRight would give the int 99 and fail here. The check also
    // has to come before value(), which returns a default-constructed object when the type does
    // not match.
    QCOMPARE(result.userType(), qMetaTypeId<MetaEnumVariable>());
    const MetaEnumVariable e = result.value<MetaEnumVariable>();
    QCOMPARE(QString::fromLatin1(e.enumerator.name()), enumName);
    QCOMPARE(e.value, value);
}

// A translated literal is stored as a SafeString, as parse() checks, yet resolving it must give a
// plain QString. The same holds for a translated lookup.
void TestVariable::localizedIsPlainString()
{
    Context c({{QStringLiteral("name"), QStringLiteral("Ada")}});
    const QVariant constant = Variable(QStringLiteral("_(\"Hello\")")).resolve(&c);
    QCOMPARE(constant.userType(), int(QMetaType::QString));
    QCOMPARE(constant.toString(), QStringLiteral("Hello"));

    const QVariant lookup = Variable(QStringLiteral("_(name)")).resolve(&c);
    QCOMPARE(lookup.userType(), int(QMetaType::QString));
    QCOMPARE(lookup.toString(), QStringLiteral("Ada"));
}

void TestVariable::defaultAndCopies()
{
    Context c({{QStringLiteral("user"), QVariantHash{{QStringLiteral("name"), QStringLiteral("Ada")}}}});
    const Variable empty;
    QVERIFY(!empty.isValid());
    QVERIFY(!empty.isConstant());
    QVERIFY(!empty.resolve(&c).isValid());

    // The source lives on the heap so that it can be destroyed before the copies are used. Copies
    // that still pointed into it would fail below.
    auto source = std::make_unique<Variable>(QStringLiteral("_(user.name)"));
    Variable copy(*source);
    Variable assigned;
    assigned = *source;
    source.reset();
    for (const Variable &v : {copy, assigned}) {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(v.lookups(), (QStringList{QStringLiteral("user"), QStringLiteral("name")}));
        QVERIFY(v.isLocalized());
        QCOMPARE(QString(getSafeString(v.resolve(&c))), QStringLiteral("Ada"));
    }

    Variable &self = assigned;
    // Both names refer to one object, so this is a self-assignment. An operator that cleared its
    // target before copying would lose the two segments.
    assigned = self;
    QCOMPARE(assigned.lookups().size(), 2);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestVariable)
#include "tst_variable.moc"
