#include "rendertostring.h"

#include <vorlin/outputstream.h>

#include <QtCore/QTextStream>

namespace Vorlin
{

QString renderToString(const NodeList &nodes, OutputStream *stream, Context *c)
{
    QString result;
    {
        QTextStream textStream(&result);
        const QSharedPointer<OutputStream> target = stream->clone(&textStream);
        nodes.render(target.data(), c);
        textStream.flush();
    }
    return result;
}

} // namespace Vorlin
