// Builds against an installed Vorlin and renders a template with the
// installed plugins, found without any configuration.
#include <vorlin/context.h>
#include <vorlin/engine.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Vorlin::Engine engine;
    const Vorlin::Template t = engine.newTemplate(
        QStringLiteral("Hello {{ name }}!{% if name %} <{{ name|upper }}>{% endif %}"),
        QStringLiteral("consumer"));
    if (t->error()) {
        QTextStream(stderr) << t->errorString() << Qt::endl;
        return 1;
    }
    Vorlin::Context context({{QStringLiteral("name"), QStringLiteral("<Qt>")}});
    const QString out = t->render(&context);
    QTextStream(stdout) << out << Qt::endl;
    return out == QStringLiteral("Hello &lt;Qt&gt;! <&lt;QT&gt;>") ? 0 : 1;
}
