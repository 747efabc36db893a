#ifndef SCRIPTABLETEMPLATE_H
#define SCRIPTABLETEMPLATE_H

#include "template.h"

#include <QtCore/QList>
#include <QtCore/QObject>

class ScriptableContext;

/// A compiled Template as scripts see it; the wrapper shares the template.
class ScriptableTemplate : public QObject
{
    Q_OBJECT
public:
    explicit ScriptableTemplate(Vorlin::Template t, QObject *parent = nullptr);

public Q_SLOTS:
    /// An empty string for a null context.
    QString render(ScriptableContext *c) const;
    QList<QObject *> nodeList() const;
    /// Keeps those elements that are nodes, in order.
    void setNodeList(const QList<QObject *> &list);

private:
    Vorlin::Template m_template;
};

#endif
