#ifndef VORLIN_CACHINGLOADERDECORATOR_H
#define VORLIN_CACHINGLOADERDECORATOR_H

#include "templateloader.h"

namespace Vorlin
{

class CachingLoaderDecoratorPrivate;

/// Wraps a loader and keeps every template it loaded, by name.
///
/// Threads: every member may be called from many threads at once. A name is
/// loaded (and compiled) once, however many threads ask for it together; loads
/// of names not yet cached run one at a time, cache hits never wait for them.
/// clear() drops the cache; templates already handed out stay valid.
class VORLIN_EXPORT CachingLoaderDecorator : public AbstractTemplateLoader
{
public:
    explicit CachingLoaderDecorator(QSharedPointer<AbstractTemplateLoader> loader);
    ~CachingLoaderDecorator() override;

    bool canLoadTemplate(const QString &name) const override;
    std::pair<QString, QString> getMediaUri(const QString &fileName) const override;
    Template loadByName(const QString &name, const Engine *engine) const override;

    void clear();
    int size() const;
    bool isEmpty() const;

private:
    Q_DISABLE_COPY(CachingLoaderDecorator)
    Q_DECLARE_PRIVATE(CachingLoaderDecorator)
    CachingLoaderDecoratorPrivate *const d_ptr;
};

} // namespace Vorlin

#endif
