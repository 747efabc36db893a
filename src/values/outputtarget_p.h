#ifndef VORLIN_OUTPUTTARGET_P_H
#define VORLIN_OUTPUTTARGET_P_H

#include "outputstream.h"
#include "stackdepth_p.h"

#include <QtCore/QtGlobal>

QT_BEGIN_NAMESPACE
class QString;
class QTextStream;
QT_END_NAMESPACE

namespace Vorlin
{

class RenderBudget;

/// Where the writes of an output stream go and what they are charged to.
/// Outside a render it is worked out on every write; a render works it out
/// once, when it begins, and installs it in the stream for its duration:
/// the stream's one member then points to it, marked in its lowest bit (a
/// text stream is never at an odd address), so that no write asks the text
/// stream or the thread. The nodes a render passes the stream to find the
/// depth they may nest to there as well.
struct OutputTarget {
    class Scope;

    /// The target a render installed in @p stream, or null.
    static const OutputTarget *installedIn(const OutputStream &stream) { return installedIn(stream.m_stream); }

    /// The target installed in a stream whose member holds @p held, or null.
    static const OutputTarget *installedIn(QTextStream *held)
    {
        const auto bits = reinterpret_cast<quintptr>(held);
        return bits & installedMark ? reinterpret_cast<const OutputTarget *>(bits & ~installedMark) : nullptr;
    }

    /// The target of @p stream writing through @p textStream, as they are now.
    static OutputTarget workedOut(QTextStream *textStream, const OutputStream &stream);

    QTextStream *textStream = nullptr;
    /// The string the text stream writes into, when writing through the
    /// stream would only append (no padding to a field width): written
    /// directly. Null when every write must go through the stream.
    QString *string = nullptr;
    /// The budget of the limited render running on this thread, or null.
    RenderBudget *budget = nullptr;

    /// Whether text goes straight into the string: there is one, and no
    /// budget to charge first.
    bool appendsInPlace() const { return string && !budget; }
    /// Whether the stream escapes by the base class's rule, which can be
    /// written in place, rather than by an override of escape().
    bool defaultEscaping = false;
    /// The stack of the rendering thread, in an installed target only.
    StackBounds stack;

private:
    static constexpr quintptr installedMark = 1;
    static QTextStream *&heldBy(OutputStream &stream);
};

/// Installs the target of a stream as it is now while it lives, then puts
/// back what the stream held before (a render inside a render on the same
/// stream installs its own over the outer one, for its own budget).
class OutputTarget::Scope
{
public:
    explicit Scope(OutputStream *stream);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    OutputStream &m_stream;
    QTextStream *const m_held;
    OutputTarget m_target;
};

} // namespace Vorlin

#endif
