#ifndef VORLIN_TEMPLATELOADER_H
#define VORLIN_TEMPLATELOADER_H

#include "vorlin_export.h"
#include "template.h"

#include <QtCore/QHash>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

#include <utility>

namespace Vorlin
{

class AbstractLocalizer;
class Engine;
class FileSystemTemplateLoaderPrivate;

/// Turns template names into compiled templates and media file names into
/// (base, relative part) locations.
class VORLIN_EXPORT AbstractTemplateLoader
{
public:
    virtual ~AbstractTemplateLoader();

    /// A null Template when this loader cannot provide the name.
    virtual Template loadByName(const QString &name, const Engine *engine) const = 0;

    /// Two empty strings when the file is not found.
    virtual std::pair<QString, QString> getMediaUri(const QString &fileName) const = 0;

    virtual bool canLoadTemplate(const QString &name) const = 0;
};

/// Reads templates from directories, under a theme sub-directory, and keeps
/// the localizer's catalogs in step with them.
class VORLIN_EXPORT FileSystemTemplateLoader : public AbstractTemplateLoader
{
public:
    explicit FileSystemTemplateLoader(const QSharedPointer<AbstractLocalizer> localizer = {});
    ~FileSystemTemplateLoader() override;

    Template loadByName(const QString &name, const Engine *engine) const override;
    bool canLoadTemplate(const QString &name) const override;
    std::pair<QString, QString> getMediaUri(const QString &fileName) const override;

    void setTheme(const QString &themeName);
    QString themeName() const;

    void setTemplateDirs(const QStringList &dirs);
    QStringList templateDirs() const;

private:
    Q_DISABLE_COPY(FileSystemTemplateLoader)
    Q_DECLARE_PRIVATE(FileSystemTemplateLoader)
    FileSystemTemplateLoaderPrivate *const d_ptr;
};

/// Holds template texts by name.
class VORLIN_EXPORT InMemoryTemplateLoader : public AbstractTemplateLoader
{
public:
    InMemoryTemplateLoader();
    ~InMemoryTemplateLoader() override;

    Template loadByName(const QString &name, const Engine *engine) const override;
    bool canLoadTemplate(const QString &name) const override;
    std::pair<QString, QString> getMediaUri(const QString &fileName) const override;

    void setTemplate(const QString &name, const QString &content);

private:
    QHash<QString, QString> m_namedTemplates;
};

} // namespace Vorlin

#endif
