/*
 * Turns the introspection of a template into JSON or text. Both forms walk the table from
 * templateUseKinds, whose entries pair a label with a pointer to the matching list member, so they
 * share kinds and order of traversal.
 */
#include "introspectionjson.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace Vorlin
{

namespace
{

int editorLine(const TemplateUse &use)
{
    return std::max(use.line, 0) + 1;
}

} // namespace

QJsonObject introspectionJson(const TemplateIntrospection &introspection)
{
    QJsonObject object{{QStringLiteral("template"), introspection.templateName}};
    for (const TemplateUseKind &kind : templateUseKinds()) {
        // Variables are told apart by comparing member pointers, not labels.
        const QLatin1String nameKey(kind.uses == &TemplateIntrospection::variables ? "path" : "name");
        QJsonArray entries;
        for (const TemplateUse &use : introspection.*kind.uses) {
            QJsonObject entry{{nameKey, use.name}, {QStringLiteral("line"), editorLine(use)}};
            if (use.computed)
                entry.insert(QStringLiteral("computed"), true);
            if (use.optional)
                entry.insert(QStringLiteral("optional"), true);
            entries.append(entry);
        }
        // Inserted even when empty, so readers of the JSON find every kind; the text form leaves
        // empty kinds out.
        object.insert(QLatin1String(kind.name), entries);
    }
    return object;
}

QString introspectionText(const TemplateIntrospection &introspection)
{
    QString text = introspection.templateName + QLatin1Char('\n');
    for (const TemplateUseKind &kind : templateUseKinds()) {
        const QList<TemplateUse> &uses = introspection.*kind.uses;
        if (uses.isEmpty())
            continue;
        QStringList entries;
        for (const TemplateUse &use : uses)
            entries << QStringLiteral("%1%2 (line %3)")
                           .arg(use.computed ? QStringLiteral("computed: ") : QString(), use.name)
                           .arg(editorLine(use));
        text += QStringLiteral("  %1: %2\n").arg(QLatin1String(kind.name), entries.join(QLatin1String(", ")));
    }
    return text;
}

} // namespace Vorlin
