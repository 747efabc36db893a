#ifndef VORLIN_BENCH_BENCHENGINE_H
#define VORLIN_BENCH_BENCHENGINE_H

#include <vorlin/cachingloaderdecorator.h>
#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtTest/QTest>

namespace VorlinBench
{

/// An engine with the build tree's libraries and templates held in memory,
/// loaded through the caching loader as an application would.
class BenchEngine
{
public:
    explicit BenchEngine(const QHash<QString, QString> &templates = {})
        : m_loader(QSharedPointer<Vorlin::InMemoryTemplateLoader>::create())
    {
        m_engine.addPluginPath(QStringLiteral(VORLIN_BUILD_PLUGIN_ROOT));
        for (auto it = templates.cbegin(); it != templates.cend(); ++it)
            m_loader->setTemplate(it.key(), it.value());
        m_engine.addTemplateLoader(QSharedPointer<Vorlin::CachingLoaderDecorator>::create(m_loader));
    }

    Vorlin::Engine &engine() { return m_engine; }

    /// Fails the benchmark when the text does not compile.
    Vorlin::Template compile(const QString &text)
    {
        Vorlin::Template t = m_engine.newTemplate(text, QStringLiteral("bench"));
        if (t->error())
            qFatal("template does not compile: %s", qPrintable(t->errorString()));
        return t;
    }

private:
    Vorlin::Engine m_engine;
    QSharedPointer<Vorlin::InMemoryTemplateLoader> m_loader;
};

/// Renders once with a fresh context and fails on a rendering error.
inline QString renderChecked(const Vorlin::Template &t, const QVariantHash &values)
{
    Vorlin::Context context(values);
    const QString output = t->render(&context);
    if (t->error())
        qFatal("template does not render: %s", qPrintable(t->errorString()));
    return output;
}

} // namespace VorlinBench

#endif
