/*
 * Builds an engine whose default libraries are the ones passed in, by removing the standard set
 * before adding them.
 */
#ifndef TESTENGINE_H
#define TESTENGINE_H

#include <vorlin/engine.h>

#include <QtCore/QStringList>

#include <memory>

// An engine that sees only the test tag libraries, whatever else is built.
inline std::unique_ptr<Vorlin::Engine> createTestEngine(const QStringList &libraries = {
                                                            QStringLiteral("vorlin_testtags")})
{
    auto engine = std::make_unique<Vorlin::Engine>();
    engine->addPluginPath(QStringLiteral(VORLIN_TEST_PLUGIN_ROOT));
    const QStringList standard = engine->defaultLibraries();
    // standard is a list of its own, so removing names from the engine does not disturb this loop.
    for (const QString &name : standard)
        engine->removeDefaultLibrary(name);
    for (const QString &name : libraries)
        engine->addDefaultLibrary(name);
    return engine;
}

#endif
