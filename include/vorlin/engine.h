#ifndef VORLIN_ENGINE_H
#define VORLIN_ENGINE_H

#include "vorlin_export.h"
#include "renderlimits.h"
#include "template.h"
#include "templateloader.h"

#include <QtCore/QObject>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

#include <utility>

namespace Vorlin
{

class EnginePrivate;
class TagLibraryInterface;

/// The entry point: compiles templates from text or loads them by name, with
/// the tag libraries found on its plugin paths.
///
/// Threads: loadByName, newTemplate and mediaUri may be called from many
/// threads at once; the setters (loaders, plugin paths, default libraries,
/// smart trim) belong to set-up, before templates are loaded or rendered.
class VORLIN_EXPORT Engine : public QObject
{
    Q_OBJECT
public:
    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;

    QList<QSharedPointer<AbstractTemplateLoader>> templateLoaders();
    void addTemplateLoader(QSharedPointer<AbstractTemplateLoader> loader);

    void setPluginPaths(const QStringList &dirs);
    void addPluginPath(const QString &dir);
    void removePluginPath(const QString &dir);
    QStringList pluginPaths() const;

    std::pair<QString, QString> mediaUri(const QString &fileName) const;

    Template loadByName(const QString &name) const;
    Template newTemplate(const QString &content, const QString &name) const;

    QStringList defaultLibraries() const;
    void addDefaultLibrary(const QString &libName);
    void removeDefaultLibrary(const QString &libName);

    void loadDefaultLibraries();
    /// Throws Exception when no library of that name exists.
    TagLibraryInterface *loadLibrary(const QString &name);

    void setSmartTrimEnabled(bool enabled);
    bool smartTrimEnabled() const;

    /// Templates of a strict engine render with the context's strict mode
    /// on: a variable that does not resolve fails the rendering. Off by default.
    void setStrictMode(bool strict);
    /// Whether the engine's templates render in strict mode.
    bool strictMode() const;

    /// Compilation goes on past an error to find the next ones, for tools
    /// that list them all (TemplateImpl::compileErrors()); the template still
    /// fails with the first. Off by default.
    void setCompileErrorRecovery(bool recover);
    /// See setCompileErrorRecovery().
    bool compileErrorRecovery() const;
    /// Limits every render of this engine's templates; off by default.
    void setRenderLimits(const RenderLimits &limits);
    /// The limits every render of this engine's templates runs under.
    RenderLimits renderLimits() const;

private:
    Q_DECLARE_PRIVATE(Engine)
    EnginePrivate *const d_ptr;
};

} // namespace Vorlin

#endif
