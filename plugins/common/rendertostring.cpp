/*
 * Captures a render callback's output in a string by handing it a clone of the caller's stream
 * that writes to a local text stream.
 */
#include "rendertostring.h"

#include <vorlin/outputstream.h>

#include <QtCore/QTextStream>

namespace Vorlin
{

QString renderToString(OutputStream *stream, const std::function<void(OutputStream *)> &render)
{
    QString result;
    {
        QTextStream textStream(&result);
        const QSharedPointer<OutputStream> target = stream->clone(&textStream);
        render(target.data());
        // QTextStream buffers its output, so the text is pushed into result before it is returned.
        textStream.flush();
    }
    return result;
}

QString renderToString(const NodeList &nodes, OutputStream *stream, Context *c)
{
    return renderToString(stream, [&](OutputStream *target) { nodes.render(target, c); });
}

} // namespace Vorlin
