#ifndef VORLIN_TOOLS_INTROSPECTIONJSON_H
#define VORLIN_TOOLS_INTROSPECTIONJSON_H

#include <vorlin/introspection.h>

#include <QtCore/QJsonObject>

namespace Vorlin
{

/// One template's introspection as a JSON object, lines counted from 1:
/// {"template", "variables": [{"path", "line"}], "extends", "includes",
/// "blocks", "libraries", "filters", "tags", "opaque": [{"name", "line"}]}.
/// A computed template name carries "computed": true.
QJsonObject introspectionJson(const TemplateIntrospection &introspection);

/// The same as readable text, one line per kind.
QString introspectionText(const TemplateIntrospection &introspection);

} // namespace Vorlin

#endif
