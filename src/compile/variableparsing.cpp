#include "variable.h"
#include "variable_p.h"

#include "exception.h"
#include "safestring.h"
#include "valuehelpers.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <memory>

namespace Vorlin
{

namespace
{

// The parts between the dots, empty ones kept: what splitting at '.' gives,
// without the general splitter's cost on every variable of a template.
QStringList pathSegments(const QString &path)
{
    QStringList segments;
    segments.reserve(path.count(QLatin1Char('.')) + 1);
    qsizetype start = 0;
    for (qsizetype dot = path.indexOf(QLatin1Char('.')); dot >= 0; dot = path.indexOf(QLatin1Char('.'), start)) {
        segments.append(path.sliced(start, dot - start));
        start = dot + 1;
    }
    // A path of one name shares its text.
    segments.append(start == 0 ? path : path.sliced(start));
    return segments;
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

VariablePrivate *VariablePrivate::parse(Variable *variable, const QString &var)
{
    // Owned here until parsing succeeds, so a syntax error leaks nothing.
    auto d = std::make_unique<VariablePrivate>(variable);
    d->m_varString = var;

    QString inner = var;
    if (var.startsWith(QLatin1String("_("))) {
        d->m_localize = true;
        inner = var.mid(2, var.size() - 3);
    }

    if (inner.endsWith(QLatin1Char('.')))
        throw Exception(ErrSyntax, QStringLiteral("Variable may not end with a dot: %1").arg(quotedExcerpt(inner)));

    d->m_literal = literalNumber(inner);
    if (d->m_literal.isValid())
        return d.release();

    if (inner.startsWith(QLatin1Char('"')) || inner.startsWith(QLatin1Char('\''))) {
        d->m_literal = QVariant::fromValue(markSafe(SafeString(unescapeStringLiteral(inner))));
        return d.release();
    }

    if (inner.contains(QLatin1String("._")) || inner.startsWith(QLatin1Char('_')))
        throw Exception(ErrSyntax,
                        QStringLiteral("Variables and attributes may not begin with underscores: %1")
                            .arg(quotedExcerpt(inner)));

    d->m_lookups = pathSegments(inner);
    return d.release();
}

Variable::Variable(const QString &var)
    : d_ptr(VariablePrivate::parse(this, var))
{
}

} // namespace Vorlin
