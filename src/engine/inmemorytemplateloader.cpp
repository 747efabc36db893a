/*
 * Serves templates from a map of names to texts held in memory. It keeps no compiled result: each
 * load passes the stored text to compileTemplate(), so text replaced under a name affects later
 * loads only.
 */
#include "templateloader.h"

#include "exception.h"
#include "template_p.h"

using namespace Vorlin;

InMemoryTemplateLoader::InMemoryTemplateLoader() = default;

InMemoryTemplateLoader::~InMemoryTemplateLoader() = default;

void InMemoryTemplateLoader::setTemplate(const QString &name, const QString &content)
{
    m_namedTemplates.insert(name, content);
}

bool InMemoryTemplateLoader::canLoadTemplate(const QString &name) const
{
    return m_namedTemplates.contains(name);
}

Template InMemoryTemplateLoader::loadByName(const QString &name, const Engine *engine) const
{
    const auto it = m_namedTemplates.constFind(name);
    // An unknown name throws here, whereas the file system loader returns a null template.
    if (it == m_namedTemplates.cend())
        throw Exception(ErrSyntax, QStringLiteral("Couldn't load template %1. Template does not exist.").arg(name));
    return compileTemplate(engine, *it, name);
}

std::pair<QString, QString> InMemoryTemplateLoader::getMediaUri(const QString &fileName) const
{
    Q_UNUSED(fileName)
    return {};
}
