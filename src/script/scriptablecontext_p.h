#ifndef SCRIPTABLECONTEXT_H
#define SCRIPTABLECONTEXT_H

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>

namespace Vorlin
{
class Context;
}

/// A Context as scripts see it. It does not own the context; without one
/// every slot does nothing and returns an empty value.
class ScriptableContext : public QObject
{
    Q_OBJECT
public:
    explicit ScriptableContext(Vorlin::Context *c, QObject *parent = nullptr);

    Vorlin::Context *context() const;

public Q_SLOTS:
    /// Strings come back as safe-string objects, as from Variable.resolve.
    QVariant lookup(const QString &name);
    void insert(const QString &name, const QVariant &variant);
    void push();
    void pop();

    /// Renders those elements that are nodes into a string of their own.
    QString render(const QList<QObject *> &list) const;

private:
    Vorlin::Context *m_context;
};

Q_DECLARE_METATYPE(ScriptableContext *)

#endif
