/*
 * Produces filler text for the lorem tag. The factory strips optional arguments from the end of
 * the tag, leaving at most a count, which it compiles as an expression. Each rendering resolves
 * and clamps that count, then builds words or paragraphs, either from the fixed passage or by
 * random draws from its vocabulary. The passage and its word list are built once, on first use,
 * and shared by all lorem nodes.
 */
#include "lorem.h"

#include <vorlin/introspection.h>

#include "tagcompile.h"

#include <vorlin/exception.h>
#include <vorlin/outputstream.h>
#include <vorlin/valuehelpers.h>

#include <QtCore/QRandomGenerator>

namespace Vorlin
{

namespace
{

const QString &passage()
{
    static const QString text = QStringLiteral(
        "Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
        "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure "
        "dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur. "
        "Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia deserunt "
        "mollit anim id est laborum.");
    return text;
}

// The passage's words, lower case, in order.
const QStringList &passageWords()
{
    // Commas and full stops are removed without leaving gaps, and the passage has single spaces
    // throughout, so the split yields no empty words. randomSentence relies on that when it
    // capitalises the first letter.
    static const QStringList words = [] {
        QString plain = passage().toLower();
        plain.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
        return plain.split(QLatin1Char(' '));
    }();
    return words;
}

// More would only fill memory; no page needs this much filler.
constexpr qlonglong maximumCount = 10000;

// Turns the resolved value into a count from 0 to maximumCount. A value that is no whole number
// gives 1, -3 gives 0 and 20000 gives 10000. A safe string is unwrapped and trimmed before it is
// parsed.
qsizetype countOf(const QVariant &value)
{
    bool ok = false;
    const qlonglong count = isSafeString(value) ? QString(getSafeString(value)).trimmed().toLongLong(&ok)
                                                : value.toLongLong(&ok);
    if (!ok)
        return 1;
    return static_cast<qsizetype>(qBound<qlonglong>(0, count, maximumCount));
}

QString randomWord()
{
    const QStringList &words = passageWords();
    // The bound is exclusive, so the index stays inside the list.
    return words.at(QRandomGenerator::global()->bounded(words.size()));
}

QStringList words(qsizetype count, bool random)
{
    QStringList result;
    result.reserve(count);
    const QStringList &all = passageWords();
    // In order, the index wraps around: the passage has 69 words, so the 70th is "lorem" again.
    for (qsizetype i = 0; i < count; ++i)
        result.append(random ? randomWord() : all.at(i % all.size()));
    return result;
}

QString randomSentence()
{
    // The upper bound is excluded, which gives 4 to 12 words. The sentence is therefore never
    // empty and has a first character to change.
    QString sentence = words(QRandomGenerator::global()->bounded(4, 13), true).join(QLatin1Char(' '));
    sentence[0] = sentence.at(0).toUpper();
    return sentence + QLatin1Char('.');
}

QString randomParagraph()
{
    QStringList sentences;
    // Gives 1 to 4 sentences, again with the upper bound excluded.
    const int count = QRandomGenerator::global()->bounded(1, 5);
    for (int i = 0; i < count; ++i)
        sentences.append(randomSentence());
    return sentences.join(QLatin1Char(' '));
}

QStringList paragraphs(qsizetype count, bool random)
{
    QStringList result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append(random ? randomParagraph() : passage());
    return result;
}

} // namespace

Node *LoremNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    QStringList args = smartSplit(tagContent).mid(1);
    // Arguments are taken from the end, so the order matters: "3 w random" gives random, then
    // Words, then the count 3. In "random w" the word random is not last and is left to be
    // compiled as the count.
    const bool random = !args.isEmpty() && args.last() == QLatin1String("random");
    if (random)
        args.removeLast();
    LoremNode::Method method = LoremNode::PlainParagraphs;
    if (!args.isEmpty()) {
        const QString &last = args.last();
        // A final w, p or b is read as the method, even when it stands alone; it cannot name a
        // variable that holds the count.
        if (last == QLatin1String("w") || last == QLatin1String("p") || last == QLatin1String("b")) {
            method = last == QLatin1String("w") ? LoremNode::Words
                : last == QLatin1String("p")    ? LoremNode::HtmlParagraphs
                                                : LoremNode::PlainParagraphs;
            args.removeLast();
        }
    }
    // Only the count may remain by now: "2 3 w" still holds two arguments and is refused.
    if (args.size() > 1) {
        throw tagError(QStringLiteral("lorem"),
                       QStringLiteral("should look like 'lorem [count] [w|p|b] [random]': %1").arg(tagContent));
    }
    const QString count = args.isEmpty() ? QStringLiteral("1") : args.first();
    return new LoremNode(compileArgument(QStringLiteral("lorem"), count, p), method, random);
}

LoremNode::LoremNode(const FilterExpression &count, Method method, bool random, QObject *parent)
    : Node(parent)
    , m_count(count)
    , m_method(method)
    , m_random(random)
{
}

void LoremNode::render(OutputStream *stream, Context *c) const
{
    const qsizetype count = countOf(m_count.resolve(c));
    // Each case joins its list, so a count of 0 writes an empty string and a count of 1 has no
    // separator.
    switch (m_method) {
    case Words:
        (*stream) << words(count, m_random).join(QLatin1Char(' '));
        return;
    case HtmlParagraphs: {
        QStringList wrapped = paragraphs(count, m_random);
        for (QString &paragraph : wrapped)
            paragraph = QStringLiteral("<p>%1</p>").arg(paragraph);
        (*stream) << wrapped.join(QStringLiteral("\n\n"));
        return;
    }
    case PlainParagraphs:
        (*stream) << paragraphs(count, m_random).join(QStringLiteral("\n\n"));
        return;
    }
}

void LoremNode::introspect(Introspector &introspector) const
{
    introspector.readsExpression(m_count);
}

} // namespace Vorlin
