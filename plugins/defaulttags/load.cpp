/*
 * Compiles the load tag and does its real work at parse time. The factory splits the arguments,
 * vets every library name, checks any names asked for with "from", and only then has the parser
 * load the libraries, so a refused name leaves nothing loaded. The engine received through
 * attachEngine serves just that check. The returned node keeps the library names for
 * introspection.
 */
#include "load.h"

#include <vorlin/introspection.h>

#include "comment.h"
#include "tagcompile.h"

#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/filter.h>
#include <vorlin/parser.h>
#include <vorlin/taglibraryinterface.h>

namespace Vorlin
{

namespace
{

// Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
void checkLibraryName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String(".."))) {
        throw tagError(QStringLiteral("load"),
                       QStringLiteral("refuses the library name '%1': a library is named without a path").arg(name));
    }
}

} // namespace

void LoadNodeFactory::attachEngine(Engine *engine)
{
    m_engine = engine;
}

void LoadNodeFactory::checkProvides(const QString &library, const QStringList &names) const
{
    // Without an engine, or when it returns no library, nothing is checked and createNode goes on
    // to loadLib.
    if (!m_engine)
        return;
    TagLibraryInterface *tags = m_engine->loadLibrary(library);
    if (!tags)
        return;
    // Every call hands out new objects, owned by us here.
    const QHash<QString, AbstractNodeFactory *> factories = tags->tagFactories();
    const QHash<QString, Filter *> filters = tags->tagFilters();
    QString missing;
    for (const QString &name : names) {
        // The first missing name is kept rather than thrown here, because both hashes must be
        // freed before an exception leaves the method.
        if (missing.isEmpty() && !factories.contains(name) && !filters.contains(name))
            missing = name;
    }
    qDeleteAll(factories);
    qDeleteAll(filters);
    if (!missing.isEmpty()) {
        throw Exception(ErrSyntax,
                        QStringLiteral("'%1' is not a tag or filter of library '%2'")
                            .arg(missing, library));
    }
}

Node *LoadNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QStringList args = smartSplit(tagContent).mid(1);
    if (args.isEmpty())
        throw tagError(QStringLiteral("load"), QStringLiteral("requires at least one library name"));

    const qsizetype n = args.size();
    // For "a b from lib", n is 4 and args.at(2) is "from": a and b are checked and lib is loaded.
    // With "from lib", n is 2, so both words count as libraries.
    const bool someNames = n >= 3 && args.at(n - 2) == QLatin1String("from");
    const QStringList libraries = someNames ? QStringList{args.last()} : args;
    for (const QString &library : libraries)
        checkLibraryName(library);
    try {
        if (someNames)
            checkProvides(args.last(), args.mid(0, n - 2));
        for (const QString &library : libraries)
            p->loadLib(library);
    } catch (const Exception &error) {
        throwForTag(QStringLiteral("load"), error);
    }
    return new LoadNode(libraries);
}

LoadNode::LoadNode(const QStringList &libraries)
    : m_libraries(libraries)
{
}

void LoadNode::introspect(Introspector &introspector) const
{
    for (const QString &library : m_libraries)
        introspector.loadsLibrary(library);
}

} // namespace Vorlin
