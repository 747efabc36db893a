/*
 * Checks that a SafeString keeps the right safe mark and needs-escape flag while its text is
 * built, joined, edited, copied and split. Edits go through string(), which gives access to the
 * text but returns the owning SafeString, so the nested part has to know its owner. Tables of
 * callables pair an operation with a MarkRule, and expectedSafe turns that rule and the two input
 * marks into the expected mark. The later tests assign, store and move SafeStrings, then edit
 * them, to prove that an edit still reaches its own owner and no other copy.
 */
#include "safestring.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <functional>

using namespace Vorlin;

namespace
{

// How an edit through the string part treats the owner's mark.
enum class MarkRule {
    MakesNotSafe, // plain text edit
    NotSafeUnlessArgSafe, // adds a SafeString
    TakesArgMark, // the SafeString argument's mark replaces the owner's
    KeepsOwnerMark, // plain insertion, or a derived copy
};

// Works out the mark a table row expects. With a safe owner and an argument that is not safe,
// NotSafeUnlessArgSafe and TakesArgMark give false while KeepsOwnerMark gives true. With the marks
// the other way round, only TakesArgMark gives true.
bool expectedSafe(MarkRule rule, bool ownerSafe, bool argSafe)
{
    switch (rule) {
    case MarkRule::MakesNotSafe:
        return false;
    case MarkRule::NotSafeUnlessArgSafe:
        return ownerSafe && argSafe;
    case MarkRule::TakesArgMark:
        return argSafe;
    case MarkRule::KeepsOwnerMark:
        return ownerSafe;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new rule is added without a case.
    return false;
}

// Leaves the needs-escape flag clear. Tests that look at the flag have to set it themselves.
SafeString marked(const QString &text, bool safe)
{
    return SafeString(text, safe);
}

using Edit = std::function<SafeString &(SafeString &owner, bool argSafe)>;
using Derive = std::function<SafeString(const SafeString &owner, bool argSafe)>;
using Splitter = std::function<QStringList(const SafeString &owner)>;

// Plain arrays without a terminator, so calls must pass the length. Two dashes replace a range as
// a whole, while the search by array passes length 1 and matches a single dash.
const QChar dashes[] = {QLatin1Char('-'), QLatin1Char('-')};
const QChar ex[] = {QLatin1Char('x')};
const ushort utf16Text[] = {u'u', u'1'};

} // namespace

// Needed to use these types as test data columns. The macro specialises a template of the global
// namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Derive)
Q_DECLARE_METATYPE(Splitter)
Q_DECLARE_METATYPE(MarkRule)

class TestSafeString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction_data();
    void construction();
    void concatenation_data();
    void concatenation();
    void equality_data();
    void equality();
    void inPlaceEdits_data();
    void inPlaceEdits();
    void derivedCopies_data();
    void derivedCopies();
    void split_data();
    void split();
    void assignmentKeepsOwnership();
    void nestedAssignmentKeepsOwner();
    void copiesInVariantsOutliveOriginal();
    void copiesInListsSurviveGrowth();
    void debugStreamWritesText();
};

void TestSafeString::construction_data()
{
    QTest::addColumn<SafeString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<bool>("needsEscape");

    // A default value has null text and neither mark set. Text is not safe until someone says so.
    QTest::newRow("default") << SafeString() << QString() << false << false;
    QTest::newRow("bool true") << SafeString(QStringLiteral("a"), true) << QStringLiteral("a") << true << false;
    QTest::newRow("bool false") << SafeString(QStringLiteral("a"), false) << QStringLiteral("a") << false << false;
    QTest::newRow("Safe") << SafeString(QStringLiteral("a"), SafeString::Safe) << QStringLiteral("a") << true << false;
    QTest::newRow("NotSafe") << SafeString(QStringLiteral("a"), SafeString::NotSafe) << QStringLiteral("a") << false << false;
    QTest::newRow("implicit from QString") << SafeString(QStringLiteral("a")) << QStringLiteral("a") << false << false;

    SafeString flagged(QStringLiteral("f"), true);
    // The constructors used above all leave this flag clear, so it takes the setter to show that
    // copying and assigning carry it along.
    flagged.setNeedsEscape(true);
    QTest::newRow("copy keeps needs-escape") << SafeString(flagged) << QStringLiteral("f") << true << true;
    SafeString assigned;
    assigned = flagged;
    QTest::newRow("assignment keeps needs-escape") << assigned << QStringLiteral("f") << true << true;
}

void TestSafeString::construction()
{
    QFETCH(SafeString, value);
    QFETCH(QString, text);
    QFETCH(bool, safe);
    QFETCH(bool, needsEscape);

    QCOMPARE(static_cast<const QString &>(value.string()), text);
    // QCOMPARE finds a null and an empty QString equal, so the difference has to be checked
    // separately for the default value.
    QCOMPARE(value.string().isNull(), text.isNull());
    QCOMPARE(value.isSafe(), safe);
    QCOMPARE(value.needsEscape(), needsEscape);
}

void TestSafeString::concatenation_data()
{
    QTest::addColumn<SafeString>("left");
    // A QVariant column lets one table hold right operands of two types. The test reads the stored
    // type to choose the operator overload.
    QTest::addColumn<QVariant>("right");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("expectedSafe");
    QTest::addColumn<bool>("expectedNeedsEscape");

    SafeString safeFlagged(QStringLiteral("a"), true);
    safeFlagged.setNeedsEscape(true);
    const auto safe = QVariant::fromValue(SafeString(QStringLiteral("b"), true));
    const auto notSafe = QVariant::fromValue(SafeString(QStringLiteral("b"), false));
    const QVariant plain = QStringLiteral("b");
    // The variant holds a null QString but still has the type QString, so this row goes to the
    // plain text overload like the one before it.
    const QVariant emptyPlain = QString();

    for (const bool inPlace : {false, true}) {
        const char *op = inPlace ? "+=" : "+";
        // operator+ always clears the flag; += leaves the left operand's flag.
        const bool flag = inPlace;
        QTest::addRow("safe %s safe", op) << safeFlagged << safe << inPlace << true << flag;
        QTest::addRow("safe %s not safe", op) << safeFlagged << notSafe << inPlace << false << flag;
        // The left operand made by marked has no flag, so false is expected for both operators and
        // not the loop's flag value.
        QTest::addRow("not safe %s safe", op) << marked(QStringLiteral("a"), false) << safe << inPlace << false << false;
        QTest::addRow("safe %s QString", op) << safeFlagged << plain << inPlace << false << flag;
        // The operand's type decides, not its content: adding even an empty QString takes the safe
        // mark away.
        QTest::addRow("safe %s empty QString", op) << safeFlagged << emptyPlain << inPlace << false << flag;
    }
}

void TestSafeString::concatenation()
{
    QFETCH(SafeString, left);
    QFETCH(QVariant, right);
    QFETCH(bool, inPlace);
    QFETCH(bool, expectedSafe);
    QFETCH(bool, expectedNeedsEscape);

    const bool rightIsPlain = right.metaType() == QMetaType::fromType<QString>();
    // Must be computed before the branch below, because the in-place operator changes left.
    // Computed afterwards, the expected text would contain the right operand twice.
    const QString expectedText = left.string() + (rightIsPlain ? right.toString() : right.value<SafeString>().string());
    SafeString result;
    if (inPlace) {
        // Keeps the address of the returned reference, so the next line can tell the left operand
        // itself from a copy with equal text.
        SafeString *returned = rightIsPlain ? &(left += right.toString()) : &(left += right.value<SafeString>());
        QCOMPARE(returned, &left);
        result = left;
    } else {
        result = rightIsPlain ? left + right.toString() : left + right.value<SafeString>();
    }
    QCOMPARE(static_cast<const QString &>(result.string()), expectedText);
    QCOMPARE(result.isSafe(), expectedSafe);
    QCOMPARE(result.needsEscape(), expectedNeedsEscape);
}

void TestSafeString::equality_data()
{
    QTest::addColumn<SafeString>("value");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<bool>("equal");

    SafeString flagged(QStringLiteral("abc"), true);
    flagged.setNeedsEscape(true);
    // Equality looks at the text only, so two equal values may still differ in how they are
    // written out. Code that compares them must not conclude that their marks agree.
    QTest::newRow("marks ignored") << flagged << QVariant::fromValue(marked(QStringLiteral("abc"), false)) << true;
    QTest::newRow("other text") << flagged << QVariant::fromValue(marked(QStringLiteral("abd"), true)) << false;
    QTest::newRow("prefix") << flagged << QVariant::fromValue(marked(QStringLiteral("ab"), true)) << false;
    QTest::newRow("QString same text") << flagged << QVariant(QStringLiteral("abc")) << true;
    QTest::newRow("QString other case") << flagged << QVariant(QStringLiteral("ABC")) << false;
    // A null text and an empty one count as equal here, as they do for QString.
    QTest::newRow("null and empty") << SafeString() << QVariant(QStringLiteral("")) << true;
}

void TestSafeString::equality()
{
    QFETCH(SafeString, value);
    QFETCH(QVariant, other);
    QFETCH(bool, equal);

    // Chooses between the comparison with a QString and the one with a SafeString. Converting both
    // to one type would leave an overload untested.
    if (other.metaType() == QMetaType::fromType<QString>())
        QCOMPARE(value == other.toString(), equal);
    else
        QCOMPARE(value == other.value<SafeString>(), equal);
}

// Builds the table of edits that change the owner itself. A row names the edit, the rule for the
// mark and the resulting text, and the loop at the end multiplies it by the marks of owner and
// argument.
void TestSafeString::inPlaceEdits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<MarkRule>("rule");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("ownerSafe");
    QTest::addColumn<bool>("argSafe");

    // The underscore is needed because not is a reserved alternative token in C++.
    const auto not_ = MarkRule::MakesNotSafe;
    // Used where a SafeString is appended, prepended or inserted: the owner's old text stays, so
    // the result is safe only if both parts are.
    const auto unless = MarkRule::NotSafeUnlessArgSafe;
    // The argument is the added or replacing text, except where a SafeString is replaced by a
    // QLatin1String: there it is the text searched for. A safe argument can turn an owner that was
    // not safe into a safe one.
    const auto takes = MarkRule::TakesArgMark;
    // Used for insert with plain text. Appending or prepending the same text clears the mark
    // instead, so these calls are not interchangeable for a safe owner.
    const auto keeps = MarkRule::KeepsOwnerMark;
    // The values from here on are captured by copy in the lambdas. The lambdas run later, in
    // inPlaceEdits, when this function's locals are gone, so capturing by reference would leave
    // them dangling.
    const QString dash = QStringLiteral("-");
    const QString x = QStringLiteral("x");
    const QLatin1String l1Dash("-");
    const QLatin1String l1X("x");
    const QChar chDash = QLatin1Char('-');
    const QChar chX = QLatin1Char('x');
    // Matches a run of dashes, which in the owner's text is the single one in the middle.
    const QRegularExpression dashRx(QStringLiteral("-+"));

    // The text columns are string literals, so keeping plain pointers is enough. The edit is
    // wrapped as an Edit to give all rows one type. Numbers are expected in the base passed to the
    // call: 255 in base 16 is ff, 7 in base 2 is 111 and 8 in base 8 is 10.
    struct Row {
        const char *name;
        Edit edit;
        MarkRule rule;
        const char *expected;
    };
    // Every edit runs on the owner "a-b"; argSafe is the mark of the SafeString argument.
    const Row rows[] = {
        {"append SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().append(marked(x, s)); }, unless, "a-bx"},
        {"append QString", [=](SafeString &o, bool) -> SafeString & { return o.string().append(x); }, not_, "a-bx"},
        {"append QLatin1String", [=](SafeString &o, bool) -> SafeString & { return o.string().append(l1X); }, not_, "a-bx"},
        {"append QChar", [=](SafeString &o, bool) -> SafeString & { return o.string().append(chX); }, not_, "a-bx"},
        {"prepend SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().prepend(marked(x, s)); }, unless, "xa-b"},
        {"prepend QString", [=](SafeString &o, bool) -> SafeString & { return o.string().prepend(x); }, not_, "xa-b"},
        {"prepend QLatin1String", [=](SafeString &o, bool) -> SafeString & { return o.string().prepend(l1X); }, not_, "xa-b"},
        {"prepend QChar", [=](SafeString &o, bool) -> SafeString & { return o.string().prepend(chX); }, not_, "xa-b"},
        {"insert SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().insert(1, marked(x, s)); }, unless, "ax-b"},
        {"insert QString", [=](SafeString &o, bool) -> SafeString & { return o.string().insert(1, x); }, keeps, "ax-b"},
        {"insert QLatin1String", [=](SafeString &o, bool) -> SafeString & { return o.string().insert(1, l1X); }, keeps, "ax-b"},
        {"insert QChar array", [=](SafeString &o, bool) -> SafeString & { return o.string().insert(1, ex, 1); }, keeps, "ax-b"},
        {"insert QChar", [=](SafeString &o, bool) -> SafeString & { return o.string().insert(1, chX); }, keeps, "ax-b"},
        {"chop", [=](SafeString &o, bool) -> SafeString & { return o.string().chop(2); }, not_, "a"},
        {"fill", [=](SafeString &o, bool) -> SafeString & { return o.string().fill(chX, 2); }, not_, "xx"},
        {"push_back", [=](SafeString &o, bool s) -> SafeString & { return o.string().push_back(marked(x, s)); }, takes, "a-bx"},
        {"push_front", [=](SafeString &o, bool s) -> SafeString & { return o.string().push_front(marked(x, s)); }, takes, "xa-b"},
        {"remove range", [=](SafeString &o, bool) -> SafeString & { return o.string().remove(0, 2); }, not_, "b"},
        {"remove QChar", [=](SafeString &o, bool) -> SafeString & { return o.string().remove(chDash); }, not_, "ab"},
        {"remove SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().remove(marked(QStringLiteral("A"), s), Qt::CaseInsensitive); }, not_, "-b"},
        {"remove QString", [=](SafeString &o, bool) -> SafeString & { return o.string().remove(dash); }, not_, "ab"},
        {"remove regexp", [=](SafeString &o, bool) -> SafeString & { return o.string().remove(dashRx); }, not_, "ab"},
        {"replace range SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(1, 1, marked(x, s)); }, takes, "axb"},
        {"replace range QString", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(1, 1, x); }, not_, "axb"},
        {"replace range QChar array", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(1, 1, dashes, 2); }, not_, "a--b"},
        {"replace range QChar", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(1, 1, chX); }, not_, "axb"},
        // The searched-for string carries the opposite mark: only the replacement's counts.
        {"replace SafeString by SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(marked(dash, !s), marked(x, s)); }, takes, "axb"},
        {"replace QString by SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(dash, marked(x, s)); }, not_, "axb"},
        {"replace SafeString by QString", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(marked(dash, s), x); }, not_, "axb"},
        {"replace QString by QString", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(QStringLiteral("B"), x, Qt::CaseInsensitive); }, not_, "a-x"},
        {"replace QChar array", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(dashes, 1, ex, 1); }, not_, "axb"},
        {"replace QChar by SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(chDash, marked(x, s)); }, takes, "axb"},
        {"replace QChar by QString", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(chDash, x); }, not_, "axb"},
        {"replace QChar by QChar", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(chDash, chX); }, not_, "axb"},
        {"replace QLatin1String by QLatin1String", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(l1Dash, l1X); }, not_, "axb"},
        {"replace QLatin1String by SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(l1Dash, marked(x, s)); }, takes, "axb"},
        {"replace QLatin1String by QString", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(l1Dash, x); }, not_, "axb"},
        {"replace SafeString by QLatin1String", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(marked(dash, s), l1X); }, takes, "axb"},
        {"replace QString by QLatin1String", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(dash, l1X); }, not_, "axb"},
        {"replace QChar by QLatin1String", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(chDash, l1X); }, not_, "axb"},
        {"replace regexp by SafeString", [=](SafeString &o, bool s) -> SafeString & { return o.string().replace(dashRx, marked(x, s)); }, takes, "axb"},
        {"replace regexp by QString", [=](SafeString &o, bool) -> SafeString & { return o.string().replace(dashRx, x); }, not_, "axb"},
        {"setNum int", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(-42); }, not_, "-42"},
        {"setNum uint", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(255u, 16); }, not_, "ff"},
        {"setNum long", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(-7L); }, not_, "-7"},
        {"setNum ulong", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(7UL, 2); }, not_, "111"},
        {"setNum qlonglong", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(Q_INT64_C(-9000000000)); }, not_, "-9000000000"},
        {"setNum qulonglong", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(Q_UINT64_C(9000000000)); }, not_, "9000000000"},
        {"setNum short", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(short(-3)); }, not_, "-3"},
        {"setNum ushort", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(ushort(8), 8); }, not_, "10"},
        {"setNum double", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(2.5, 'f', 2); }, not_, "2.50"},
        {"setNum float", [=](SafeString &o, bool) -> SafeString & { return o.string().setNum(0.5f); }, not_, "0.5"},
        {"setUnicode", [=](SafeString &o, bool) -> SafeString & { return o.string().setUnicode(ex, 1); }, not_, "x"},
        {"setUtf16", [=](SafeString &o, bool) -> SafeString & { return o.string().setUtf16(utf16Text, 2); }, not_, "u1"},
    };

    // A row gives four tests, one for each pair of marks. Edits that ignore their second parameter
    // run all the same, which shows that their result depends on the owner's mark at most.
    for (const Row &row : rows) {
        for (const bool ownerSafe : {true, false}) {
            for (const bool argSafe : {true, false}) {
                // The name is formatted from the row and both marks, so the four tests made from
                // one row can be told apart in the test log.
                QTest::addRow("%s, owner %s, argument %s", row.name, ownerSafe ? "safe" : "not safe",
                              argSafe ? "safe" : "not safe")
                    << row.edit << row.rule << QString::fromLatin1(row.expected) << ownerSafe << argSafe;
            }
        }
    }
}

void TestSafeString::inPlaceEdits()
{
    QFETCH(Edit, edit);
    QFETCH(MarkRule, rule);
    QFETCH(QString, expectedText);
    QFETCH(bool, ownerSafe);
    QFETCH(bool, argSafe);

    SafeString owner(QStringLiteral("a-b"), ownerSafe);
    // Set beforehand so that the last check means something: an edit may change the safe mark but
    // must leave this flag alone.
    owner.setNeedsEscape(true);
    SafeString &returned = edit(owner, argSafe);

    // The edit is called on the string part yet has to return the owner. Comparing addresses shows
    // that it is this object and not a copy.
    QCOMPARE(&returned, &owner);
    QCOMPARE(static_cast<const QString &>(owner.string()), expectedText);
    // For example, push_back on an owner that is not safe, with a safe argument, must end up safe,
    // while append with the same marks must not.
    QCOMPARE(owner.isSafe(), expectedSafe(rule, ownerSafe, argSafe));
    QVERIFY(owner.needsEscape());
}

// Builds the table of calls that leave the owner alone and return a new SafeString. Unlike the
// in-place edits, a row brings its own owner text, since trimming, justifying or normalizing each
// need a different start.
void TestSafeString::derivedCopies_data()
{
    QTest::addColumn<QString>("ownerText");
    QTest::addColumn<Derive>("derive");
    QTest::addColumn<MarkRule>("rule");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("ownerSafe");
    QTest::addColumn<bool>("argSafe");

    // Parts, padded, repeated and normalized copies keep the owner's mark. Changing the letter
    // case does not, because it can alter the meaning of markup such as entities.
    const auto keeps = MarkRule::KeepsOwnerMark;
    const auto not_ = MarkRule::MakesNotSafe;
    // Captured by copy in the row for the regular expression, so the row stays usable after this
    // function returns.
    const QRegularExpression dashRx(QStringLiteral("-"));

    struct Row {
        const char *name;
        QString ownerText;
        Derive derive;
        MarkRule rule;
        QString expected;
    };
    // Sections are counted from 0, and negative numbers count from the end: in a-b-c, section 1 to
    // 2 is b-c and section -1 is c. The two normalization rows run in opposite directions, one
    // splitting an accented letter into letter and combining mark, the other joining them.
    const Row rows[] = {
        {"left", QStringLiteral("a-b-c"), [](const SafeString &o, bool) { return o.string().left(2); }, keeps, QStringLiteral("a-")},
        {"right", QStringLiteral("a-b-c"), [](const SafeString &o, bool) { return o.string().right(2); }, keeps, QStringLiteral("-c")},
        {"mid", QStringLiteral("a-b-c"), [](const SafeString &o, bool) { return o.string().mid(2, 1); }, keeps, QStringLiteral("b")},
        {"mid to end", QStringLiteral("a-b-c"), [](const SafeString &o, bool) { return o.string().mid(2); }, keeps, QStringLiteral("b-c")},
        {"leftJustified", QStringLiteral("ab"), [](const SafeString &o, bool) { return o.string().leftJustified(4, QLatin1Char('.')); }, keeps, QStringLiteral("ab..")},
        {"leftJustified truncates", QStringLiteral("abcdef"), [](const SafeString &o, bool) { return o.string().leftJustified(3, QLatin1Char('.'), true); }, keeps, QStringLiteral("abc")},
        {"rightJustified", QStringLiteral("ab"), [](const SafeString &o, bool) { return o.string().rightJustified(4, QLatin1Char('.')); }, keeps, QStringLiteral("..ab")},
        {"normalized", QStringLiteral("\u00e9"), [](const SafeString &o, bool) { return o.string().normalized(QString::NormalizationForm_D); }, keeps, QStringLiteral("e\u0301")},
        {"normalized with version", QStringLiteral("e\u0301"), [](const SafeString &o, bool) { return o.string().normalized(QString::NormalizationForm_C, QChar::Unicode_5_0); }, keeps, QStringLiteral("\u00e9")},
        {"repeated", QStringLiteral("ab"), [](const SafeString &o, bool) { return o.string().repeated(3); }, keeps, QStringLiteral("ababab")},
        {"section QChar", QStringLiteral("a-b-c"), [](const SafeString &o, bool) { return o.string().section(QLatin1Char('-'), 1, 2); }, keeps, QStringLiteral("b-c")},
        {"section SafeString", QStringLiteral("a-b-c"), [](const SafeString &o, bool s) { return o.string().section(marked(QStringLiteral("-"), s), 1, 1); }, keeps, QStringLiteral("b")},
        {"section QString", QStringLiteral("a-b-c"), [](const SafeString &o, bool) { return o.string().section(QStringLiteral("-"), -1); }, keeps, QStringLiteral("c")},
        {"section QString with flags", QStringLiteral("a-b-c"), [](const SafeString &o, bool) { return o.string().section(QStringLiteral("-"), 1, 1, QString::SectionIncludeLeadingSep); }, keeps, QStringLiteral("-b")},
        {"section regexp", QStringLiteral("a-b-c"), [dashRx](const SafeString &o, bool) { return o.string().section(dashRx, 0, 1); }, keeps, QStringLiteral("a-b")},
        {"simplified", QStringLiteral("  a \t b  "), [](const SafeString &o, bool) { return o.string().simplified(); }, keeps, QStringLiteral("a b")},
        {"trimmed", QStringLiteral("  a  b \n"), [](const SafeString &o, bool) { return o.string().trimmed(); }, keeps, QStringLiteral("a  b")},
        {"toLower", QStringLiteral("AbC"), [](const SafeString &o, bool) { return o.string().toLower(); }, not_, QStringLiteral("abc")},
        {"toUpper", QStringLiteral("AbC"), [](const SafeString &o, bool) { return o.string().toUpper(); }, not_, QStringLiteral("ABC")},
    };

    // Here the argument's mark must never show in the result. Even where a SafeString serves as
    // separator, only the owner's mark counts.
    for (const Row &row : rows) {
        for (const bool ownerSafe : {true, false}) {
            for (const bool argSafe : {true, false}) {
                QTest::addRow("%s, owner %s, argument %s", row.name, ownerSafe ? "safe" : "not safe",
                              argSafe ? "safe" : "not safe")
                    << row.ownerText << row.derive << row.rule << row.expected << ownerSafe << argSafe;
            }
        }
    }
}

void TestSafeString::derivedCopies()
{
    QFETCH(QString, ownerText);
    QFETCH(Derive, derive);
    QFETCH(MarkRule, rule);
    QFETCH(QString, expectedText);
    QFETCH(bool, ownerSafe);
    QFETCH(bool, argSafe);

    SafeString owner(ownerText, ownerSafe);
    // Set on the owner to prove that it does not spread: a derived copy starts with the flag
    // clear, unlike a plain copy or an assignment.
    owner.setNeedsEscape(true);
    const SafeString result = derive(owner, argSafe);

    QCOMPARE(static_cast<const QString &>(result.string()), expectedText);
    QCOMPARE(result.isSafe(), expectedSafe(rule, ownerSafe, argSafe));
    QVERIFY(!result.needsEscape());
    // The owner must keep text and mark, also after toLower and toUpper, whose result is not safe.
    QCOMPARE(static_cast<const QString &>(owner.string()), ownerText);
    QCOMPARE(owner.isSafe(), ownerSafe);
}

void TestSafeString::split_data()
{
    QTest::addColumn<Splitter>("splitter");
    QTest::addColumn<QStringList>("expected");

    // The owner's text is aXxb. Ignoring case, both middle letters are separators, so an empty
    // part lies between them. The null string in this list compares equal to an empty one.
    const QStringList all = {QStringLiteral("a"), QString(), QStringLiteral("b")};
    const QStringList nonEmpty = {QStringLiteral("a"), QStringLiteral("b")};
    for (const bool skip : {false, true}) {
        const Qt::SplitBehavior behavior = skip ? Qt::SkipEmptyParts : Qt::KeepEmptyParts;
        // Refers to one of the two lists above, which outlive the loop. The row stores a copy of
        // it.
        const QStringList &expected = skip ? nonEmpty : all;
        const char *mode = skip ? "skip empty" : "keep empty";
        // The lambda has to be wrapped as a Splitter, because the row checks that a value's type
        // is exactly the column's type. The behaviour is captured by copy, as it is a local of the
        // loop.
        QTest::addRow("SafeString, %s", mode) << Splitter([=](const SafeString &o) {
            return o.string().split(marked(QStringLiteral("x"), true), behavior, Qt::CaseInsensitive);
        }) << expected;
        QTest::addRow("QString, %s", mode) << Splitter([=](const SafeString &o) {
            return o.string().split(QStringLiteral("x"), behavior, Qt::CaseInsensitive);
        }) << expected;
        QTest::addRow("QChar, %s", mode) << Splitter([=](const SafeString &o) {
            return o.string().split(QLatin1Char('x'), behavior, Qt::CaseInsensitive);
        }) << expected;
        // This call takes no case option, so the pattern has to name both letters itself.
        QTest::addRow("regexp, %s", mode) << Splitter([=](const SafeString &o) {
            return o.string().split(QRegularExpression(QStringLiteral("[xX]")), behavior);
        }) << expected;
    }
}

void TestSafeString::split()
{
    QFETCH(Splitter, splitter);
    QFETCH(QStringList, expected);

    const SafeString owner(QStringLiteral("aXxb"), true);
    // The parts are plain strings and carry no mark. Whoever needs safe parts has to mark them
    // again.
    QCOMPARE(splitter(owner), expected);
    QVERIFY(owner.isSafe());
}

void TestSafeString::assignmentKeepsOwnership()
{
    SafeString source(QStringLiteral("src"), true);
    source.setNeedsEscape(true);
    SafeString target(QStringLiteral("old"), false);

    // Assignment brings over the text and both marks. What it must not bring over is the link to
    // the owner, which the edit further down checks.
    target = source;
    QCOMPARE(static_cast<const QString &>(target.string()), QStringLiteral("src"));
    QVERIFY(target.isSafe());
    QVERIFY(target.needsEscape());

    // Editing the target's string part must mark the target, not the source.
    target.string().append(QStringLiteral("!"));
    QVERIFY(!target.isSafe());
    QVERIFY(source.isSafe());
    QCOMPARE(static_cast<const QString &>(source.string()), QStringLiteral("src"));

    SafeString &self = source;
    // Assigning a value to itself must change nothing. The text and both marks are checked, as an
    // assignment that clears before it copies would lose them.
    source = self;
    QCOMPARE(static_cast<const QString &>(source.string()), QStringLiteral("src"));
    QVERIFY(source.isSafe());
    QVERIFY(source.needsEscape());
    // Shows that the string part still reports to its owner after the self-assignment: a plain
    // prepend has to clear the safe mark.
    source.string().prepend(QStringLiteral(">"));
    QVERIFY(!source.isSafe());
}

void TestSafeString::nestedAssignmentKeepsOwner()
{
    SafeString first(QStringLiteral("one"), true);
    {
        SafeString second(QStringLiteral("two"), true);
        // Assigns only the string parts. The text has to come over, while the left part must go on
        // belonging to first. Taking over the link as well would leave it pointing at second,
        // which is destroyed at the closing brace.
        first.string() = second.string();
    }
    // second is gone: the edit must still reach first.
    first.string().append(QLatin1Char('!'));
    QCOMPARE(static_cast<const QString &>(first.string()), QStringLiteral("two!"));
    // Adding a plain character clears the mark, and that it shows here proves the edit was
    // reported to first.
    QVERIFY(!first.isSafe());
}

void TestSafeString::copiesInVariantsOutliveOriginal()
{
    QVariant stored;
    {
        const SafeString original(QStringLiteral("kept"), true);
        // The variant makes its own copy before the original is destroyed at the closing brace, so
        // a copy that still referred to the original would be caught below.
        stored = QVariant::fromValue(original);
    }
    QVariant copy = stored;
    // The non-const data call detaches, so the pointer leads to a value that belongs to this
    // variant alone. It stays valid only as long as copy is neither changed nor destroyed.
    auto *inCopy = static_cast<SafeString *>(copy.data());
    QVERIFY(inCopy->isSafe());

    inCopy->string().append(QStringLiteral(" <edited>"));
    QVERIFY(!inCopy->isSafe());
    QCOMPARE(static_cast<const QString &>(inCopy->string()), QStringLiteral("kept <edited>"));

    // The variant that was copied from must show nothing of the edit, neither in its text nor in
    // its mark.
    const SafeString untouched = stored.value<SafeString>();
    QVERIFY(untouched.isSafe());
    QCOMPARE(static_cast<const QString &>(untouched.string()), QStringLiteral("kept"));

    // A value taken out of a variant is a copy of its own as well.
    SafeString takenOut = copy.value<SafeString>();
    // push_back takes over the argument's mark, so this copy turns from not safe to safe. That
    // makes the difference to the value in the variant visible.
    takenOut.string().push_back(SafeString(QStringLiteral("!"), true));
    QVERIFY(takenOut.isSafe());
    // Read through constData, which does not detach, so the check sees the variant's value as it
    // is.
    QVERIFY(!static_cast<const SafeString *>(copy.constData())->isSafe());
}

void TestSafeString::copiesInListsSurviveGrowth()
{
    QList<SafeString> list;
    // Enough elements to make the list allocate several times. Elements are then moved in memory,
    // and a string part that kept its owner's old address would fail below.
    for (int i = 0; i < 64; ++i)
        list.append(SafeString(QString::number(i), true));
    list.prepend(SafeString(QStringLiteral("first"), true));
    // Prepending and removing shift elements as well. The list is back to 64 entries afterwards,
    // with the number 9 taken out.
    list.removeAt(10);

    // Shares the data with list until the first non-const access below, which makes list copy its
    // elements. The snapshot keeps the old ones.
    const QList<SafeString> snapshot = list;
    // Edits positions 0, 7, 14 and so on up to 63. The neighbour at i + 1 has never been edited
    // when it is checked, so it must still be safe.
    for (qsizetype i = 0; i < list.size(); i += 7) {
        list[i].string().append(QLatin1Char('x'));
        QVERIFY2(!list.at(i).isSafe(), qPrintable(list.at(i).string()));
        // At 63, the last index, there is no neighbour to look at.
        if (i + 1 < list.size())
            QVERIFY(list.at(i + 1).isSafe());
        // The same position in the snapshot has to stay safe, or the edit would have reached the
        // wrong copy.
        QVERIFY(snapshot.at(i).isSafe());
    }
}

void TestSafeString::debugStreamWritesText()
{
    QString written;
    // The QDebug object is a temporary and writes out its buffer when it is destroyed at the end
    // of this statement, so the string is complete on the next line.
    QDebug(&written) << QVariant::fromValue(SafeString(QStringLiteral("shown"), true));
    // Looks for the text only, because QDebug surrounds the value of a variant with its type name.
    QVERIFY2(written.contains(QLatin1String("shown")), qPrintable(written));
}

QTEST_GUILESS_MAIN(TestSafeString)

#include "tst_safestring.moc"
