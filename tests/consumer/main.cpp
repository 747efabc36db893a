// Builds against an installed Vorlin and renders a template with the
// installed plugins, found without any configuration, and with a tag
// library of its own built by vorlin_add_tag_library().
#include <vorlin/context.h>
#include <vorlin/engine.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

namespace
{

bool renders(Vorlin::Engine &engine, const QString &text, const QString &expected)
{
    const Vorlin::Template t = engine.newTemplate(text, QStringLiteral("consumer"));
    Vorlin::Context context({{QStringLiteral("name"), QStringLiteral("<Qt>")}});
    const QString out = t->render(&context);
    QTextStream(stdout) << out << Qt::endl;
    if (t->error())
        QTextStream(stderr) << t->errorString() << Qt::endl;
    return !t->error() && out == expected;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Vorlin::Engine engine;
    bool ok = renders(engine, QStringLiteral("Hello {{ name }}!{% if name %} <{{ name|upper }}>{% endif %}"),
                      QStringLiteral("Hello &lt;Qt&gt;! <&lt;QT&gt;>"));
#ifdef CONSUMER_PLUGIN_ROOT
    engine.addPluginPath(QStringLiteral(CONSUMER_PLUGIN_ROOT));
    ok = renders(engine, QStringLiteral("{% load shouttags %}{{ name|shout }}"),
                 QStringLiteral("&lt;QT&gt;!"))
        && ok;
#endif
    return ok ? 0 : 1;
}
