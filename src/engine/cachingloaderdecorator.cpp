#include "cachingloaderdecorator.h"

#include <QtCore/QMutex>

#include <optional>

using namespace Vorlin;

namespace
{

// One load at a time in the whole process: a thread that lost the race for a
// name finds it in the cache instead of compiling it again. Recursive, since
// compiling a template loads its parents through here; shared by all caches,
// since a page in one cache may extend a template in another, and two locks
// taken in either order could deadlock.
QRecursiveMutex loadMutex;

} // namespace

namespace Vorlin
{

class CachingLoaderDecoratorPrivate
{
public:
    CachingLoaderDecoratorPrivate(QSharedPointer<AbstractTemplateLoader> loader, CachingLoaderDecorator *qq)
        : q_ptr(qq)
        , m_wrappedLoader(loader)
    {
    }

    Q_DECLARE_PUBLIC(CachingLoaderDecorator)
    CachingLoaderDecorator *const q_ptr;

    /// The cached template, null included, or nothing when @p name was not loaded.
    std::optional<Template> cached(const QString &name) const
    {
        const QMutexLocker lock(&m_cacheMutex);
        const auto found = m_cache.constFind(name);
        if (found == m_cache.cend())
            return std::nullopt;
        return *found;
    }

    const QSharedPointer<AbstractTemplateLoader> m_wrappedLoader;
    // Held only to read or change the hash, never while loading.
    mutable QMutex m_cacheMutex;
    // Filled by the const loadByName.
    mutable QHash<QString, Template> m_cache;
};

} // namespace Vorlin

CachingLoaderDecorator::CachingLoaderDecorator(QSharedPointer<AbstractTemplateLoader> loader)
    : d_ptr(new CachingLoaderDecoratorPrivate(loader, this))
{
}

CachingLoaderDecorator::~CachingLoaderDecorator()
{
    delete d_ptr;
}

bool CachingLoaderDecorator::canLoadTemplate(const QString &name) const
{
    Q_D(const CachingLoaderDecorator);
    return d->m_wrappedLoader->canLoadTemplate(name);
}

std::pair<QString, QString> CachingLoaderDecorator::getMediaUri(const QString &fileName) const
{
    Q_D(const CachingLoaderDecorator);
    return d->m_wrappedLoader->getMediaUri(fileName);
}

Template CachingLoaderDecorator::loadByName(const QString &name, const Engine *engine) const
{
    Q_D(const CachingLoaderDecorator);
    if (const std::optional<Template> t = d->cached(name))
        return *t;

    const QMutexLocker loading(&loadMutex);
    if (const std::optional<Template> t = d->cached(name))
        return *t;
    // A throwing loader leaves the cache as it was.
    const Template t = d->m_wrappedLoader->loadByName(name, engine);
    const QMutexLocker lock(&d->m_cacheMutex);
    d->m_cache.insert(name, t);
    return t;
}

void CachingLoaderDecorator::clear()
{
    Q_D(CachingLoaderDecorator);
    QHash<QString, Template> dropped;
    {
        const QMutexLocker lock(&d->m_cacheMutex);
        dropped.swap(d->m_cache);
    }
    // Templates go outside the lock: destroying one may take a while.
}

int CachingLoaderDecorator::size() const
{
    Q_D(const CachingLoaderDecorator);
    const QMutexLocker lock(&d->m_cacheMutex);
    return d->m_cache.size();
}

bool CachingLoaderDecorator::isEmpty() const
{
    Q_D(const CachingLoaderDecorator);
    const QMutexLocker lock(&d->m_cacheMutex);
    return d->m_cache.isEmpty();
}
