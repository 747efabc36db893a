#include "rendercontext.h"

#include <QtCore/QHash>
#include <QtCore/QList>

namespace Vorlin
{

class RenderContextPrivate
{
public:
    explicit RenderContextPrivate(RenderContext *renderContext)
        : q_ptr(renderContext)
    {
    }

    RenderContext *q_ptr;
    /// Position 0 is the frame pushed last; nodes address the last position.
    using Frame = QHash<const Node *, QVariant>;
    QList<Frame> m_frames;

    Q_DECLARE_PUBLIC(RenderContext)
};

RenderContext::RenderContext()
    : d_ptr(new RenderContextPrivate(this))
{
}

RenderContext::~RenderContext()
{
    delete d_ptr;
}

void RenderContext::push()
{
    Q_D(RenderContext);
    d->m_frames.prepend(RenderContextPrivate::Frame());
}

void RenderContext::pop()
{
    Q_D(RenderContext);
    if (!d->m_frames.isEmpty())
        d->m_frames.removeFirst();
}

bool RenderContext::contains(Node *node) const
{
    Q_D(const RenderContext);
    return !d->m_frames.isEmpty() && d->m_frames.last().contains(node);
}

QVariant &RenderContext::data(const Node *node)
{
    Q_D(RenderContext);
    // Used outside a rendering, the value needs a frame to live in.
    if (d->m_frames.isEmpty())
        d->m_frames.append(RenderContextPrivate::Frame());
    return d->m_frames.last()[node];
}

} // namespace Vorlin
