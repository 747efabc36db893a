#ifndef SCRIPTABLEPARSER_H
#define SCRIPTABLEPARSER_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtQml/QJSValue>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace Vorlin
{
class Parser;
}

/// The parser as a script's factory function sees it. It serves one factory
/// call: once detached (or once the parser is gone) every slot does nothing
/// and returns an empty value. It belongs to the script, which may keep it.
class ScriptableParser : public QObject
{
    Q_OBJECT
public:
    ScriptableParser(Vorlin::Parser *p, QJSEngine *engine);

    Vorlin::Parser *parser() const;
    void detach();

public Q_SLOTS:
    QList<QObject *> parse(QObject *parent, const QString &stopAt);
    QList<QObject *> parse(QObject *parent, const QStringList &stopAt);
    QList<QObject *> parse(QObject *parent);

    void skipPast(const QString &tag);
    QJSValue takeNextToken();
    bool hasNextToken() const;
    void removeNextToken();
    void loadLib(const QString &name);

private:
    QPointer<Vorlin::Parser> m_parser;
    QJSEngine *m_scriptEngine;
};

#endif
