#ifndef VORLIN_TESTS_FILTERFIXTURE_H
#define VORLIN_TESTS_FILTERFIXTURE_H

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/template.h>

#include <QtCore/QVariantHash>

// Renders template text with a fresh engine that has the default libraries,
// so a table row is just text, context and expected output.
struct FilterRender {
    QString output;
    int error = 0;
    QString errorString;
};

inline FilterRender renderFilterTemplate(const QString &text, const QVariantHash &values = {},
                                         bool autoescape = true)
{
    Vorlin::Engine engine;
    const Vorlin::Template t = engine.newTemplate(text, QStringLiteral("filtertest"));
    FilterRender result;
    if (t->error() == 0) {
        Vorlin::Context c(values);
        c.setAutoEscape(autoescape);
        result.output = t->render(&c);
    }
    result.error = t->error();
    result.errorString = t->errorString();
    return result;
}

#endif
