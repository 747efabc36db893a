#ifndef VORLIN_RENDERCONTEXT_H
#define VORLIN_RENDERCONTEXT_H

#include "vorlin_export.h"

#include <QtCore/QVariant>

namespace Vorlin
{

class Node;
class RenderContextPrivate;

/// Per-node scratch state of one rendering. Values live in the outermost
/// frame, so they survive nested renderings within one top-level render.
class VORLIN_EXPORT RenderContext
{
public:
    RenderContext();
    ~RenderContext();

    void push();
    void pop();

    bool contains(Node *node) const;
    QVariant &data(const Node *node);

private:
    Q_DISABLE_COPY(RenderContext)
    Q_DECLARE_PRIVATE(RenderContext)
    RenderContextPrivate *const d_ptr;
};

} // namespace Vorlin

#endif
