#include "node.h"

#include "template.h"

namespace Vorlin
{

// Apart from node.cpp: templates belong to the layer above nodes.
TemplateImpl *Node::containerTemplate() const
{
    for (QObject *ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (auto *owner = qobject_cast<TemplateImpl *>(ancestor))
            return owner;
    }
    return nullptr;
}

} // namespace Vorlin
