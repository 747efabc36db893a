/*
 * Declares the object through which scripts read a string and its safety mark; setContent() and
 * wrappedString() are not slots, so they serve C++ callers.
 */
#ifndef SCRIPTABLESAFESTRING_H
#define SCRIPTABLESAFESTRING_H

#include "safestring.h"

#include <QtCore/QObject>

/// A SafeString as scripts see it.
class ScriptableSafeString : public QObject
{
    Q_OBJECT
public:
    explicit ScriptableSafeString(QObject *parent = nullptr);

    void setContent(const Vorlin::SafeString &content);
    Vorlin::SafeString wrappedString() const;

public Q_SLOTS:
    bool isSafe() const;
    void setSafety(bool safeness);
    QString rawString();

private:
    Vorlin::SafeString m_safeString;
};

#endif
