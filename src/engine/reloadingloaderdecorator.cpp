#include "reloadingloaderdecorator.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <mutex>

using namespace Vorlin;
using Clock = std::chrono::steady_clock;

namespace
{

// What a template's file looked like when the template was compiled.
struct FileStamp {
    QString path;
    bool exists = false;
    qint64 modified = 0;
    qint64 size = 0;

    bool operator==(const FileStamp &other) const
    {
        return path == other.path && exists == other.exists && modified == other.modified
            && size == other.size;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

struct Entry {
    Template kept;
    // The template's own file and those of the names it asked for while
    // compiling, also the ones that were missing then.
    QHash<QString, FileStamp> stamps;
    QStringList dependencies;
    Clock::time_point checkedAt;
    bool stale = false;
};

} // namespace

namespace Vorlin
{

class ReloadingLoaderDecoratorPrivate
{
public:
    ReloadingLoaderDecoratorPrivate(QSharedPointer<AbstractTemplateLoader> loader, ReloadingLoaderDecorator *qq)
        : q_ptr(qq)
        , m_wrappedLoader(loader)
    {
    }

    // One compilation that this loader runs on the current thread.
    struct Compilation {
        const ReloadingLoaderDecoratorPrivate *loader;
        QString name;
        QHash<QString, FileStamp> stamps;
        QStringList dependencies;
    };

    FileStamp stampOf(const QString &name) const;
    // Notes a name asked for by the template this thread is compiling.
    void recordDependency(const QString &name) const;
    bool hasChanged(const QString &name, Clock::time_point now, QSet<QString> &visited) const;
    void collectDependencies(const QString &name, QStringList &names) const;

    Q_DECLARE_PUBLIC(ReloadingLoaderDecorator)
    ReloadingLoaderDecorator *const q_ptr;

    const QSharedPointer<AbstractTemplateLoader> m_wrappedLoader;
    // Recursive: compiling a template loads its parent through this loader
    // on the same thread. A standard mutex, which thread checkers see.
    mutable std::recursive_mutex m_mutex;
    mutable QHash<QString, Entry> m_cache;
    std::chrono::milliseconds m_checkInterval{1000};
};

} // namespace Vorlin

namespace
{

// Per thread, since each thread's compilations nest on its own stack.
thread_local QList<ReloadingLoaderDecoratorPrivate::Compilation *> compilations;

class CompilationScope
{
public:
    explicit CompilationScope(ReloadingLoaderDecoratorPrivate::Compilation *compilation)
    {
        compilations.append(compilation);
    }
    ~CompilationScope() { compilations.removeLast(); }
    Q_DISABLE_COPY(CompilationScope)
};

} // namespace

FileStamp ReloadingLoaderDecoratorPrivate::stampOf(const QString &name) const
{
    const auto uri = m_wrappedLoader->getMediaUri(name);
    FileStamp stamp;
    stamp.path = uri.first + uri.second;
    if (stamp.path.isEmpty())
        return stamp;
    const QFileInfo file(stamp.path);
    stamp.exists = file.exists();
    if (stamp.exists) {
        stamp.modified = file.lastModified().toMSecsSinceEpoch();
        stamp.size = file.size();
    }
    return stamp;
}

void ReloadingLoaderDecoratorPrivate::recordDependency(const QString &name) const
{
    if (compilations.isEmpty() || compilations.last()->loader != this)
        return;
    Compilation *current = compilations.last();
    if (name == current->name || current->dependencies.contains(name))
        return;
    current->dependencies.append(name);
    current->stamps.insert(name, stampOf(name));
}

bool ReloadingLoaderDecoratorPrivate::hasChanged(const QString &name, Clock::time_point now,
                                                 QSet<QString> &visited) const
{
    const auto it = m_cache.find(name);
    if (it == m_cache.end())
        return true;
    if (visited.contains(name))
        return false;
    visited.insert(name);

    Entry &entry = *it;
    if (!entry.stale && now - entry.checkedAt >= m_checkInterval) {
        entry.checkedAt = now;
        for (auto stamp = entry.stamps.cbegin(); stamp != entry.stamps.cend() && !entry.stale; ++stamp)
            entry.stale = stampOf(stamp.key()) != stamp.value();
    }
    if (entry.stale)
        return true;
    // A parent kept here may have changed since its own last check.
    for (const QString &dependency : std::as_const(entry.dependencies)) {
        if (m_cache.contains(dependency) && hasChanged(dependency, now, visited))
            return true;
    }
    return false;
}

void ReloadingLoaderDecoratorPrivate::collectDependencies(const QString &name, QStringList &names) const
{
    const auto it = m_cache.constFind(name);
    if (it == m_cache.cend())
        return;
    for (const QString &dependency : it->dependencies) {
        if (names.contains(dependency))
            continue;
        names.append(dependency);
        collectDependencies(dependency, names);
    }
}

ReloadingLoaderDecorator::ReloadingLoaderDecorator(QSharedPointer<AbstractTemplateLoader> loader)
    : d_ptr(new ReloadingLoaderDecoratorPrivate(loader, this))
{
}

ReloadingLoaderDecorator::~ReloadingLoaderDecorator()
{
    delete d_ptr;
}

bool ReloadingLoaderDecorator::canLoadTemplate(const QString &name) const
{
    Q_D(const ReloadingLoaderDecorator);
    // The engine asks this before loading; a parent that is missing now is
    // never loaded, but its appearing must still recompile the child.
    d->recordDependency(name);
    return d->m_wrappedLoader->canLoadTemplate(name);
}

std::pair<QString, QString> ReloadingLoaderDecorator::getMediaUri(const QString &fileName) const
{
    Q_D(const ReloadingLoaderDecorator);
    return d->m_wrappedLoader->getMediaUri(fileName);
}

Template ReloadingLoaderDecorator::loadByName(const QString &name, const Engine *engine) const
{
    Q_D(const ReloadingLoaderDecorator);
    const std::lock_guard lock(d->m_mutex);
    d->recordDependency(name);
    const Clock::time_point now = Clock::now();
    QSet<QString> visited;
    if (!d->hasChanged(name, now, visited))
        return d->m_cache.value(name).kept;

    // Stamped before reading, so that an edit made while compiling is seen
    // as a change at the next check.
    ReloadingLoaderDecoratorPrivate::Compilation compilation{d, name, {{name, d->stampOf(name)}}, {}};
    Template t;
    {
        const CompilationScope scope(&compilation);
        t = d->m_wrappedLoader->loadByName(name, engine);
    }
    if (!t) {
        d->m_cache.remove(name);
        return t;
    }
    d->m_cache.insert(name, Entry{t, compilation.stamps, compilation.dependencies, now, false});
    return t;
}

void ReloadingLoaderDecorator::setCheckInterval(std::chrono::milliseconds interval)
{
    Q_D(ReloadingLoaderDecorator);
    const std::lock_guard lock(d->m_mutex);
    d->m_checkInterval = interval;
}

std::chrono::milliseconds ReloadingLoaderDecorator::checkInterval() const
{
    Q_D(const ReloadingLoaderDecorator);
    const std::lock_guard lock(d->m_mutex);
    return d->m_checkInterval;
}

QStringList ReloadingLoaderDecorator::dependencies(const QString &name) const
{
    Q_D(const ReloadingLoaderDecorator);
    const std::lock_guard lock(d->m_mutex);
    QStringList names;
    d->collectDependencies(name, names);
    names.removeAll(name);
    return names;
}

void ReloadingLoaderDecorator::clear()
{
    Q_D(ReloadingLoaderDecorator);
    const std::lock_guard lock(d->m_mutex);
    d->m_cache.clear();
}

int ReloadingLoaderDecorator::size() const
{
    Q_D(const ReloadingLoaderDecorator);
    const std::lock_guard lock(d->m_mutex);
    return d->m_cache.size();
}

bool ReloadingLoaderDecorator::isEmpty() const
{
    Q_D(const ReloadingLoaderDecorator);
    const std::lock_guard lock(d->m_mutex);
    return d->m_cache.isEmpty();
}
