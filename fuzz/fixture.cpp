/*
 * Supplies what the fuzz targets share: input decoding, two long-lived engines and a fresh context
 * per call. The engines and the sample object are built on first use, hang off one lazily created
 * QCoreApplication and then serve all later inputs, while makeContext builds its values anew and
 * shares only the sample object.
 */
#include "fixture.h"

#include <vorlin/templateloader.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>

namespace Vorlin::Fuzz
{

namespace
{

QCoreApplication &application()
{
    // QCoreApplication keeps references to argc and argv, so both must live as long as the
    // application; hence static storage rather than locals.
    static int argc = 1;
    static char name[] = "vorlin-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QObject *sampleObject()
{
    // Built once and parented to the application, so every context points at the same object; a
    // change made to it during one input would still be there for the next.
    static QObject *object = [] {
        auto *o = new QObject(&application());
        o->setObjectName(QStringLiteral("<b>sample</b>"));
        o->setProperty("count", 3);
        o->setProperty("title", QStringLiteral("Fish & \"Chips\""));
        auto *child = new QObject(o);
        child->setObjectName(QStringLiteral("child"));
        return o;
    }();
    return object;
}

} // namespace

QString inputText(const uint8_t *data, size_t size)
{
    // The size is passed explicitly because fuzzer input has no terminating zero and may hold zero
    // bytes in the middle.
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

Engine &engine(bool smartTrim)
{
    // The application has to exist before make runs, which parents each engine to it.
    application();
    // Warnings about every failed compile would drown the fuzzer's output.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.debug=false"));
    auto make = [](bool trim) {
        auto *e = new Engine(&application());
        e->addPluginPath(QStringLiteral(VORLIN_BUILD_PLUGIN_ROOT));
        e->setSmartTrimEnabled(trim);
        // Names that inheritance and include tags can reach: a chain of two
        // parents, and cycles of inclusion and of inheritance.
        auto loader = QSharedPointer<InMemoryTemplateLoader>::create();
        loader->setTemplate(QStringLiteral("base"), QStringLiteral("<{% block content %}base {{ text }}{% endblock %}>"));
        loader->setTemplate(QStringLiteral("part"), QStringLiteral("[{{ x }}{{ text|upper }}]"));
        // Overrides the content block of base and pulls the overridden text back in through
        // block.super; the nested extra block gives a further template something to override.
        loader->setTemplate(QStringLiteral("middle"),
                            QStringLiteral("{% extends \"base\" %}{% block content %}mid {{ block.super }}"
                                           "{% block extra %}{% endblock %}{% endblock %}"));
        loader->setTemplate(QStringLiteral("loop"), QStringLiteral("{% include \"loop\" %}"));
        loader->setTemplate(QStringLiteral("self"), QStringLiteral("{% extends \"self\" %}"));
        e->addTemplateLoader(loader);
        // Loaded before fuzzing starts, so the fuzzer sees the plugins'
        // coverage from the first input on.
        e->loadDefaultLibraries();
        return e;
    };
    // Both engines are built on the first call, whichever one is asked for, so a single early call
    // also loads the libraries of the other.
    static Engine *plain = make(false);
    static Engine *trimming = make(true);
    return smartTrim ? *trimming : *plain;
}

Context makeContext()
{
    const QVariantHash nested{
        {QStringLiteral("name"), QStringLiteral("<i>nested</i>")},
        {QStringLiteral("items"), QVariantList{1, 2.5, QStringLiteral("x")}},
    };
    const auto person = [](const char *name, const char *city, int age) {
        return QVariantHash{{QStringLiteral("name"), QString::fromLatin1(name)},
                            {QStringLiteral("city"), QString::fromLatin1(city)},
                            {QStringLiteral("age"), age}};
    };
    // Covers the value types a template can meet, edge cases included: "big" is 2^53 =
    // 9007199254740992, above which a double no longer holds every integer, and "nothing" is an
    // invalid QVariant while "empty" is a null string.
    Context c({
        {QStringLiteral("text"), QStringLiteral("<script>alert('x')</script> & more")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("number"), 42},
        {QStringLiteral("negative"), -7},
        {QStringLiteral("real"), 3.14159},
        {QStringLiteral("big"), qint64(1) << 53},
        {QStringLiteral("flag"), true},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), QStringLiteral("<b>"), 3, QVariantList{4, QVariantList{5}}, nested}},
        {QStringLiteral("strings"), QStringList{QStringLiteral("one"), QStringLiteral("two")}},
        {QStringLiteral("map"), nested},
        {QStringLiteral("ordered"), QVariantMap{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}}},
        {QStringLiteral("nothing"), QVariant()},
        // Records to sort and group.
        {QStringLiteral("people"), QVariantList{person("Ann", "Oslo", 31), person("Bob", "Oslo", 25), person("Cy", "Rome", 40)}},
    });
    c.insert(QStringLiteral("object"), sampleObject());
    // The cast selects the QObject overload, so the name is bound to a null object pointer.
    c.insert(QStringLiteral("null"), static_cast<QObject *>(nullptr));
    return c;
}

} // namespace Vorlin::Fuzz
