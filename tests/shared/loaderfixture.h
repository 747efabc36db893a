#ifndef VORLIN_TESTS_LOADERFIXTURE_H
#define VORLIN_TESTS_LOADERFIXTURE_H

#include "renderresult.h"

#include <vorlin/engine.h>
#include <vorlin/templateloader.h>

#include <QtCore/QHash>
#include <QtCore/QSharedPointer>
#include <QtCore/QVariantHash>
#include <QtTest/QTest>

// An in-memory loader that counts how often each name is loaded.
class CountingLoader : public Vorlin::InMemoryTemplateLoader
{
public:
    Vorlin::Template loadByName(const QString &name, const Vorlin::Engine *engine) const override
    {
        ++loads[name];
        return InMemoryTemplateLoader::loadByName(name, engine);
    }

    mutable QHash<QString, int> loads;
};

// An engine with the default libraries whose templates come from a set of
// texts by name.
struct TemplateSet {
    explicit TemplateSet(const QVariantHash &texts)
        : loader(new CountingLoader)
    {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            loader->setTemplate(it.key(), it.value().toString());
        engine.addTemplateLoader(loader);
    }

    Vorlin::Engine engine;
    QSharedPointer<CountingLoader> loader;
};

// Loads @p name from @p texts and renders it; compile errors end it early.
inline RenderResult renderPage(const QVariantHash &texts, Vorlin::Context *c,
                               const QString &name = QStringLiteral("page"))
{
    TemplateSet set(texts);
    return renderResult(set.engine.loadByName(name), c);
}

inline RenderResult renderPage(const QVariantHash &texts, const QVariantHash &values = {})
{
    Vorlin::Context c(values);
    return renderPage(texts, &c);
}

#endif
