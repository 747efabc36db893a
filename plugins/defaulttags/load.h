#ifndef VORLIN_DEFAULTTAGS_LOAD_H
#define VORLIN_DEFAULTTAGS_LOAD_H

#include "comment.h"

#include <vorlin/node.h>

namespace Vorlin
{

/// What {% load %} leaves behind: nothing to render, the names it loaded.
class LoadNode : public EmptyNode
{
    Q_OBJECT
public:
    explicit LoadNode(const QStringList &libraries);

    void introspect(Introspector &introspector) const override;

private:
    const QStringList m_libraries;
};

/// {% load lib1 lib2 %} and {% load name1 name2 from lib %}. The second
/// form checks that the library provides every name; the parser can only
/// take a library whole, so the library's other tags and filters become
/// available too. Names that could reach outside the plugin directory are
/// refused.
class LoadNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
    void attachEngine(Engine *engine) override;

private:
    void checkProvides(const QString &library, const QStringList &names) const;

    Engine *m_engine = nullptr;
};

} // namespace Vorlin

#endif
