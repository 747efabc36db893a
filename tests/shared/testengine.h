#ifndef VORLIN_TESTS_TESTENGINE_H
#define VORLIN_TESTS_TESTENGINE_H

#include <vorlin/engine.h>

#include <QtCore/QStringList>

#include <memory>

// Makes @p libraries the only default libraries of @p engine.
inline void setDefaultLibraries(Vorlin::Engine &engine, const QStringList &libraries)
{
    const QStringList standard = engine.defaultLibraries();
    for (const QString &name : standard)
        engine.removeDefaultLibrary(name);
    for (const QString &name : libraries)
        engine.addDefaultLibrary(name);
}

// An engine that loads nothing a test did not ask for: no plugin paths, no
// default libraries.
inline std::unique_ptr<Vorlin::Engine> bareEngine()
{
    auto engine = std::make_unique<Vorlin::Engine>();
    engine->setPluginPaths({});
    setDefaultLibraries(*engine, {});
    return engine;
}

// An engine that sees only the test tag libraries, whatever else is built.
inline std::unique_ptr<Vorlin::Engine> createTestEngine(const QStringList &libraries = {
                                                            QStringLiteral("vorlin_testtags")})
{
    auto engine = std::make_unique<Vorlin::Engine>();
    engine->addPluginPath(QStringLiteral(VORLIN_TEST_PLUGIN_ROOT));
    setDefaultLibraries(*engine, libraries);
    return engine;
}

#endif
