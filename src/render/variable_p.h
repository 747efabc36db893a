#ifndef VORLIN_VARIABLE_P_H
#define VORLIN_VARIABLE_P_H

#include "hashedkey_p.h"
#include "variable.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <optional>

namespace Vorlin
{

/// Room for a value a lookup has to make. Most lookups find their value
/// where it is stored, and leave it unmade: an empty variant still costs a
/// call to destroy.
using ScratchValue = std::optional<QVariant>;

class VariablePrivate
{
public:
    explicit VariablePrivate(Variable *variable)
        : q_ptr(variable)
    {
    }

    /// Fills a fresh private from a variable's text; throws on a syntax error.
    /// Names found in @p sharedNames are taken from there, and new ones are
    /// added, so that every path of a template that names a key holds the
    /// same text.
    void parse(const QString &var, QSet<QString> *sharedNames = nullptr);
    /// The private of @p variable, so that compiling fills it in place.
    static VariablePrivate *of(Variable &variable) { return variable.d_ptr; }
    static QVariant literalNumber(const QString &text);

    QVariant resolveQtEnum() const;
    static const VariablePrivate *get(const Variable &variable) { return variable.d_ptr; }

    /// The value the variable names, where it is stored when it is stored
    /// (in the context, in a container, the literal), or else in @p scratch;
    /// valid until the context or @p scratch change.
    const QVariant *lookUp(Context *c, ScratchValue &scratch) const;
    /// What a lookup that failed at @p segment gives: nothing, or under
    /// strict mode an error naming the path and the part that failed.
    QVariant missing(const Context *c, int segment) const;

    Q_DECLARE_PUBLIC(Variable)
    Variable *const q_ptr;

    QString m_varString;
    QVariant m_literal;
    QStringList m_lookups;
    /// The hash of each name of m_lookups, made with them.
    QList<KeyHash> m_lookupHashes;
    bool m_localize = false;
};

} // namespace Vorlin

#endif
