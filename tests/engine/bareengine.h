#ifndef VORLIN_TESTS_BAREENGINE_H
#define VORLIN_TESTS_BAREENGINE_H

#include <vorlin/engine.h>

#include <QtCore/QStringList>

#include <memory>

// An engine that loads nothing a test did not ask for: no plugin paths, no
// default libraries.
inline std::unique_ptr<Vorlin::Engine> bareEngine()
{
    auto engine = std::make_unique<Vorlin::Engine>();
    engine->setPluginPaths({});
    const QStringList libraries = engine->defaultLibraries();
    for (const QString &library : libraries)
        engine->removeDefaultLibrary(library);
    return engine;
}

#endif
