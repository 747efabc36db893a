#ifndef VORLIN_TOOLS_USEDTEMPLATES_H
#define VORLIN_TOOLS_USEDTEMPLATES_H

#include <vorlin/templateloader.h>

#include <QtCore/QStringList>

namespace Vorlin
{

/// Passes everything on to another loader and notes the names asked for,
/// found or not, so that the server knows which templates a page used. Used
/// by the server's one thread only.
class UsedTemplates : public AbstractTemplateLoader
{
public:
    explicit UsedTemplates(QSharedPointer<AbstractTemplateLoader> loader)
        : m_loader(std::move(loader))
    {
    }

    Template loadByName(const QString &name, const Engine *engine) const override
    {
        note(name);
        return m_loader->loadByName(name, engine);
    }

    bool canLoadTemplate(const QString &name) const override
    {
        note(name);
        return m_loader->canLoadTemplate(name);
    }

    std::pair<QString, QString> getMediaUri(const QString &fileName) const override
    {
        return m_loader->getMediaUri(fileName);
    }

    /// The names asked for since the last call.
    QStringList take() { return std::exchange(m_names, {}); }

private:
    void note(const QString &name) const
    {
        if (!m_names.contains(name))
            m_names.append(name);
    }

    const QSharedPointer<AbstractTemplateLoader> m_loader;
    mutable QStringList m_names;
};

} // namespace Vorlin

#endif
