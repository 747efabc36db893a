#ifndef VORLIN_VARIABLE_H
#define VORLIN_VARIABLE_H

#include "vorlin_export.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace Vorlin
{

class Context;
class VariablePrivate;

/// One operand of the template language: a literal or a dotted lookup
/// path, optionally marked for translation with _( ... ).
class VORLIN_EXPORT Variable
{
public:
    Variable();
    explicit Variable(const QString &var);
    Variable(const Variable &other);
    Variable &operator=(const Variable &other);
    ~Variable();

    bool isValid() const;
    bool isConstant() const;
    bool isTrue(Context *c) const;

    QVariant resolve(Context *c) const;

    QVariant literal() const;
    QStringList lookups() const;
    bool isLocalized() const;

private:
    Q_DECLARE_PRIVATE(Variable)
    VariablePrivate *const d_ptr;
    friend class VariablePrivate;
};

} // namespace Vorlin

#endif
