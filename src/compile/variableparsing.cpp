#include "variable.h"
#include "variable_p.h"

#include "exception.h"
#include "safestring.h"
#include "valuehelpers.h"

#include <QtCore/QLocale>

#include <algorithm>

namespace Vorlin
{

namespace
{

// The copy of @p name kept in @p sharedNames, added there the first time.
QString sharedName(const QString &name, QSet<QString> *sharedNames)
{
    if (!sharedNames)
        return name;
    const auto found = sharedNames->constFind(name);
    if (found != sharedNames->cend())
        return *found;
    sharedNames->insert(name);
    return name;
}

// The parts between the dots, empty ones kept: what splitting at '.' gives,
// without the general splitter's cost on every variable of a template.
QStringList pathSegments(const QString &path, QSet<QString> *sharedNames)
{
    QStringList segments;
    segments.reserve(path.count(QLatin1Char('.')) + 1);
    qsizetype start = 0;
    for (qsizetype dot = path.indexOf(QLatin1Char('.')); dot >= 0; dot = path.indexOf(QLatin1Char('.'), start)) {
        segments.append(sharedName(path.sliced(start, dot - start), sharedNames));
        start = dot + 1;
    }
    // A path of one name shares its text.
    segments.append(sharedName(start == 0 ? path : path.sliced(start), sharedNames));
    return segments;
}

// Whether the path or one of its attributes begins with an underscore.
bool hasPartWithUnderscore(QStringView path)
{
    if (path.startsWith(u'_'))
        return true;
    for (qsizetype dot = path.indexOf(u'.'); dot >= 0; dot = path.indexOf(u'.', dot + 1)) {
        if (dot + 1 < path.size() && path.at(dot + 1) == u'_')
            return true;
    }
    return false;
}

} // namespace

QVariant VariablePrivate::literalNumber(const QString &text)
{
    // Most operands are names; no number the C locale reads starts with a
    // letter, an underscore or a quote, and parsing is costly.
    if (text.isEmpty())
        return {};
    const QChar first = text.front();
    if (first.isLetter() || first == QLatin1Char('_') || first == QLatin1Char('"') || first == QLatin1Char('\''))
        return {};

    const QLocale c = QLocale::c();
    bool ok = false;
    const int intValue = c.toInt(text, &ok);
    if (ok)
        return intValue;
    const double doubleValue = c.toDouble(text, &ok);
    // The C locale also reads "inf" and "nan"; those are names, not numbers.
    const bool hasDigit = std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isDigit(); });
    if (ok && hasDigit)
        return doubleValue;
    return {};
}

void VariablePrivate::parse(const QString &var, QSet<QString> *sharedNames)
{
    m_varString = var;

    QString inner = var;
    if (var.startsWith(QLatin1String("_("))) {
        m_localize = true;
        inner = var.mid(2, var.size() - 3);
    }

    if (inner.endsWith(QLatin1Char('.')))
        throw Exception(ErrSyntax, QStringLiteral("Variable may not end with a dot: %1").arg(quotedExcerpt(inner)));

    m_literal = literalNumber(inner);
    if (m_literal.isValid())
        return;

    if (inner.startsWith(QLatin1Char('"')) || inner.startsWith(QLatin1Char('\''))) {
        m_literal = QVariant::fromValue(markSafe(SafeString(unescapeStringLiteral(inner))));
        return;
    }

    if (hasPartWithUnderscore(inner))
        throw Exception(ErrSyntax,
                        QStringLiteral("Variables and attributes may not begin with underscores: %1")
                            .arg(quotedExcerpt(inner)));

    m_lookups = pathSegments(inner, sharedNames);
    m_lookupHashes.reserve(m_lookups.size());
    for (const QString &name : std::as_const(m_lookups))
        m_lookupHashes.append(KeyHash::of(name));
}

Variable::Variable(const QString &var)
    : d_ptr(new VariablePrivate(this))
{
    try {
        d_ptr->parse(var);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        delete d_ptr;
        throw;
    }
}

} // namespace Vorlin
