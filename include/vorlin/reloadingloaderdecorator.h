#ifndef VORLIN_RELOADINGLOADERDECORATOR_H
#define VORLIN_RELOADINGLOADERDECORATOR_H

#include "templateloader.h"

#include <chrono>

namespace Vorlin
{

class ReloadingLoaderDecoratorPrivate;

/// Wraps a loader and keeps every template it loaded, by name, like
/// CachingLoaderDecorator; but a template is compiled again once its file, or
/// the file of a template it loaded while compiling (the parent it extends),
/// has changed. Templates included while rendering are loaded by name each
/// time and so are checked on their own.
///
/// A template's file is where the wrapped loader's getMediaUri finds the
/// template's name. It has changed when its modification time, its size or
/// its location differ, or when it appeared or vanished. Each file is looked
/// at no more than once per check interval; between checks the kept template
/// is handed out unchanged.
///
/// Thread rules: all functions may be called from several threads at once.
/// One thread compiles a template while the others wait for it, so a name is
/// compiled once, not once per thread that asked. The templates handed out
/// follow the rules of Template: the engine that compiles one is the engine
/// of the thread that asked first.
class VORLIN_EXPORT ReloadingLoaderDecorator : public AbstractTemplateLoader
{
public:
    /// Keeps what @p loader, which it shares, loads, and asks its
    /// getMediaUri where the templates' files are.
    explicit ReloadingLoaderDecorator(QSharedPointer<AbstractTemplateLoader> loader);
    ~ReloadingLoaderDecorator() override;

    /// A null result is not kept, so a template that appears later is found.
    Template loadByName(const QString &name, const Engine *engine) const override;
    bool canLoadTemplate(const QString &name) const override;
    std::pair<QString, QString> getMediaUri(const QString &fileName) const override;

    /// How long a template is handed out without looking at its files again:
    /// one second unless set; zero looks at them on every load.
    void setCheckInterval(std::chrono::milliseconds interval);
    /// The interval set with setCheckInterval().
    std::chrono::milliseconds checkInterval() const;

    /// The names of the templates that the template kept for @p name loaded
    /// while compiling, and of those that they loaded, in the order first
    /// asked for; names that could not be found then are included. Empty
    /// when nothing is kept for the name.
    QStringList dependencies(const QString &name) const;

    /// Forgets every kept template, so that each is compiled again.
    void clear();
    /// The number of names a template is kept for.
    int size() const;
    /// Whether no template is kept.
    bool isEmpty() const;

private:
    Q_DISABLE_COPY(ReloadingLoaderDecorator)
    Q_DECLARE_PRIVATE(ReloadingLoaderDecorator)
    ReloadingLoaderDecoratorPrivate *const d_ptr;
};

} // namespace Vorlin

#endif
