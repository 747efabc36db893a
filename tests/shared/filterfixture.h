#ifndef VORLIN_TESTS_FILTERFIXTURE_H
#define VORLIN_TESTS_FILTERFIXTURE_H

#include "renderresult.h"

#include <vorlin/engine.h>

#include <QtCore/QVariantHash>

// Renders template text with a fresh engine that has the default libraries,
// so a table row is just text, context and expected output.
inline RenderResult renderFilterTemplate(const QString &text, const QVariantHash &values = {},
                                         bool autoescape = true)
{
    Vorlin::Engine engine;
    const Vorlin::Template t = engine.newTemplate(text, QStringLiteral("filtertest"));
    Vorlin::Context c(values);
    c.setAutoEscape(autoescape);
    return renderResult(t, &c);
}

#endif
