#ifndef VORLIN_TOOLS_PREVIEWSITE_H
#define VORLIN_TOOLS_PREVIEWSITE_H

#include "contextfiles.h"

#include <vorlin/template.h>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

namespace Vorlin
{

class ReloadingLoaderDecorator;
class ToolEngine;
class UsedTemplates;

struct HttpReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

/// What the preview server shows for a path: the list of templates at "/",
/// a template rendered with its context, a media file, or a page that says
/// what failed. Rendering happens on the calling thread; the engine and its
/// loaders belong to it.
class PreviewSite
{
public:
    struct Options {
        QString contextFile; ///< the context of every page; may be empty
        QString dataDir; ///< NAME.json here is merged over it for NAME; may be empty
    };

    PreviewSite(const ToolEngine &engine, QSharedPointer<ReloadingLoaderDecorator> templates,
                QSharedPointer<UsedTemplates> used, const Options &options);

    /// @p path as the URL has it, decoded, with its leading "/".
    HttpReply respond(const QString &path);

    /// The state of every file the page's last rendering read, as one text.
    QString stateOf(const QString &page) const;

private:
    struct Sources {
        QStringList templateNames;
        QStringList dataFiles;
    };

    HttpReply listing() const;
    HttpReply templatePage(const QString &name, QStringList &dataFiles);
    HttpReply media(const QString &name) const;
    HttpReply notFound(const QString &name) const;
    HttpReply templateFailure(const QString &title, const QString &name, const Template &t) const;
    QString fileOf(const QString &name) const;

    const ToolEngine &m_engine;
    const QSharedPointer<ReloadingLoaderDecorator> m_templates;
    const QSharedPointer<UsedTemplates> m_used;
    const Options m_options;
    ContextFiles m_contextFiles;
    QHash<QString, Sources> m_sources;
};

} // namespace Vorlin

#endif
