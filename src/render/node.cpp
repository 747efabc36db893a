/*
 * Keeps a node's source position and tag name, and writes a QVariant as output text.
 * NodeList::render reads the position to place an exception that carries none. Value output takes
 * the cheap cases first: strings and integers are read straight from the variant, then SafeString
 * and enumeration values, and only the rest is converted to a SafeString. Escaping follows the
 * context's autoescape setting and the marks a SafeString carries.
 */
#include "node.h"

#include "context.h"
#include "context_p.h"
#include "heldtype_p.h"
#include "introspection.h"
#include "metatype.h"
#include "outputstream.h"
#include "safestring.h"
#include "valuehelpers.h"

#include <iterator>
#include <type_traits>

namespace Vorlin
{

class NodePrivate
{
public:
    explicit NodePrivate(Node *node)
        : q_ptr(node)
    {
    }

    Q_DECLARE_PUBLIC(Node)
    Node *const q_ptr;
    // Negative until setSourcePosition gives a line; NodeList::render then adds no position to an
    // exception.
    int m_line = -1;
    int m_column = -1;
    QString m_tagName;
};

Node::Node(QObject *parent)
    : QObject(parent)
    , d_ptr(new NodePrivate(this))
{
}

Node::~Node()
{
    delete d_ptr;
}

bool Node::mustLead()
{
    return false;
}

int Node::sourceLine() const
{
    Q_D(const Node);
    return d->m_line;
}

int Node::sourceColumn() const
{
    Q_D(const Node);
    return d->m_column;
}

void Node::setSourcePosition(int line, int column)
{
    Q_D(Node);
    d->m_line = line;
    d->m_column = column;
}

QString Node::tagName() const
{
    Q_D(const Node);
    return d->m_tagName;
}

void Node::setTagName(const QString &name)
{
    Q_D(Node);
    d->m_tagName = name;
}

void Node::introspect(Introspector &introspector) const
{
    introspector.markOpaque();
}

void Node::streamValueInContext(OutputStream *stream, const QVariant &input, Context *c) const
{
    // Digits need no escaping, and no string of their own either: they are
    // written from the last one back, into the characters written out.
    const auto writeNumber = [stream](auto number) {
        using Magnitude = std::make_unsigned_t<decltype(number)>;
        // A signed 64-bit number needs at most 20 characters: 19 digits and the sign.
        char16_t text[24];
        char16_t *const end = std::end(text);
        char16_t *first = end;
        // Negated as unsigned, because the smallest int has no positive counterpart: -2147483648
        // gives 2147483648, where -number would overflow.
        Magnitude magnitude = number < 0 ? Magnitude(0) - Magnitude(number) : Magnitude(number);
        // The test comes after the first digit, so 0 still writes one.
        do {
            *--first = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (number < 0)
            *--first = u'-';
        stream->write(QStringView(first, end - first), false);
    };

    // Text and whole numbers, the usual values, are written as held.
    switch (heldTypeId(input)) {
    case QMetaType::QString:
        stream->write(*static_cast<const QString *>(input.constData()), ContextPrivate::get(c)->m_autoescape);
        return;
    case QMetaType::Int:
        writeNumber(*static_cast<const int *>(input.constData()));
        return;
    case QMetaType::LongLong:
        writeNumber(*static_cast<const qlonglong *>(input.constData()));
        return;
    default:
        break;
    }
    if (holds<SafeString>(input)) {
        const auto &held = *static_cast<const SafeString *>(input.constData());
        // A string marked as needing escape is escaped even with autoescape off; being safe only
        // exempts it from autoescape.
        stream->write(held.string(), held.needsEscape() || (c->autoEscape() && !held.isSafe()));
        return;
    }

    if (holds<MetaEnumVariable>(input)) {
        // Enumeration values are numbers; a whole enumeration writes nothing.
        const int value = static_cast<const MetaEnumVariable *>(input.constData())->value;
        // lookupEnumerator gives a whole enumeration the value -1; any other negative value is
        // dropped here too.
        if (value >= 0)
            writeNumber(value);
        return;
    }

    SafeString text;
    if (input.userType() == QMetaType::QVariantList)
        text = toString(input.value<QVariantList>());
    else
        text = getSafeString(input);
    if (c->autoEscape() && !text.isSafe())
        text.setNeedsEscape(true);
    (*stream) << text;
}

} // namespace Vorlin
