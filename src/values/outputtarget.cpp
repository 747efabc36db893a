/*
 * Works out where an output stream's writes go, and swaps a marked pointer to that result into the
 * stream's member for the life of a Scope. Scopes on one stream must end in reverse order, since
 * each puts back the value it found.
 */
#include "outputtarget_p.h"

#include "outputstream.h"
#include "renderbudget_p.h"

#include <QtCore/QTextStream>

#include <typeinfo>

namespace Vorlin
{

static_assert(alignof(OutputTarget) > 1, "the mark of an installed target needs its lowest bit");

OutputTarget OutputTarget::workedOut(QTextStream *textStream, const OutputStream &stream)
{
    OutputTarget target;
    target.textStream = textStream;
    QString *string = textStream->string();
    target.string = string && textStream->fieldWidth() == 0 ? string : nullptr;
    target.budget = RenderBudget::current();
    target.defaultEscaping = typeid(stream) == typeid(OutputStream);
    return target;
}

QTextStream *&OutputTarget::heldBy(OutputStream &stream)
{
    return stream.m_stream;
}

OutputTarget::Scope::Scope(OutputStream *stream)
    : m_stream(*stream)
    , m_held(heldBy(m_stream))
{
    // The held value may itself be a marked pointer from an outer scope, so the real text stream
    // has to come from that target. Using the value directly would dereference an odd address.
    const OutputTarget *outer = installedIn(m_held);
    QTextStream *textStream = outer ? outer->textStream : m_held;
    // Without a text stream every write is dropped before it looks further.
    if (!textStream)
        return;
    m_target = workedOut(textStream, m_stream);
    m_target.stack = StackBounds::ofThisThread();
    heldBy(m_stream) = reinterpret_cast<QTextStream *>(reinterpret_cast<quintptr>(&m_target) | installedMark);
}

OutputTarget::Scope::~Scope()
{
    heldBy(m_stream) = m_held;
}

} // namespace Vorlin
