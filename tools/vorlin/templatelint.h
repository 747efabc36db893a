#ifndef VORLIN_TOOLS_TEMPLATELINT_H
#define VORLIN_TOOLS_TEMPLATELINT_H

#include <vorlin/exception.h>

#include <QtCore/QList>
#include <QtCore/QVariantHash>

#include <optional>

namespace Vorlin
{

class ToolEngine;

/// One finding of check, at a place in a file.
struct Diagnostic {
    QString file;
    SourcePosition position;
    QString severity; ///< "error" or "warning"
    QString message;
};

struct LintOptions {
    /// Check the variables templates read.
    bool strict = false;
    /// With strict: the values every variable must resolve against; without
    /// them the names templates read but do not bind are reported.
    std::optional<QVariantHash> context;
};

/// What can be known of a template before rendering it: its compile error,
/// blocks its parents do not define, and under strict the variables.
QList<Diagnostic> lintTemplate(ToolEngine &engine, const QString &nameOrPath, const LintOptions &options);

} // namespace Vorlin

#endif
