#ifndef VORLIN_DEFAULTTAGS_CYCLE_H
#define VORLIN_DEFAULTTAGS_CYCLE_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% cycle a b c %}, {% cycle a b c as name [silent] %} and {% cycle name %}.
/// Each rendering writes the next value; the position is kept per rendering
/// in the render context. With "as name" the current value is also put into
/// the context, in the nearest scope that already holds the name (else the
/// current one); "silent" only stores it. {% cycle name %} advances the named
/// cycle declared earlier in the template; a silent declaration keeps its
/// references silent too.
class CycleNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

class CycleNode : public Node
{
    Q_OBJECT
public:
    CycleNode(const QList<FilterExpression> &values, const QString &name, bool silent,
              const CycleNode *declaration = nullptr, QObject *parent = nullptr);

    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;
    /// Starts the cycle over at its first value.
    void reset(Context *c) const;

    QList<FilterExpression> values() const;
    QString name() const;
    bool isSilent() const;

private:
    const QList<FilterExpression> m_values;
    const QString m_name;
    const bool m_silent;
    // A reference to a named cycle shares the position of its declaration.
    const Node *const m_stateKey;
};

/// The cycle declared earlier in the compilation under @p name, or null.
const CycleNode *namedCycle(const Parser *p, const QString &name);
/// The cycle declared last so far in the compilation (references to a named
/// cycle do not count), or null.
const CycleNode *lastCycle(const Parser *p);

} // namespace Vorlin

#endif
