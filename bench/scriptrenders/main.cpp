// Renders a template with script filters and a script tag many times and
// prints, every tenth of the way, the resident memory and the time per
// render of that stretch; then compiles it many times and does the same.
// Flat memory and a steady time per render mean that nothing made for a
// script call outlives it.
//   vorlin_scriptbench [RENDERS [COMPILES]]

#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/template.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <cstdio>

using namespace Vorlin;

namespace
{

const auto templateText = QStringLiteral(
    "{{ name|shout }} {{ name|shout:\"!\" }} {{ name|keepsafe }} {% greet name %} {% greet name|shout %}");

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Runs step count times, reporting ten stretches.
template<typename Step>
void measure(const char *what, qint64 count, Step step)
{
    const qint64 stretch = qMax<qint64>(1, count / 10);
    std::printf("%-8s %12s %10s %14s\n", what, "done", "RSS MB", "us per step");
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 1; i <= count; ++i) {
        step();
        if (i % stretch == 0) {
            const double us = timer.nsecsElapsed() / 1000.0 / double(stretch);
            std::printf("%-8s %12lld %10.1f %14.2f\n", what, i, residentMegabytes(), us);
            std::fflush(stdout);
            timer.restart();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 renders = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const qint64 compiles = argc > 2 ? QByteArray(argv[2]).toLongLong() : 100000;

    Engine engine;
    engine.setPluginPaths({QStringLiteral(VORLIN_BENCH_SCRIPT_DIR)});
    const QStringList defaults = engine.defaultLibraries();
    for (const QString &name : defaults)
        engine.removeDefaultLibrary(name);
    engine.addDefaultLibrary(QStringLiteral("vorlin_scriptabletags"));
    engine.addDefaultLibrary(QStringLiteral("benchtags"));

    const Template t = engine.newTemplate(templateText, QStringLiteral("bench"));
    Context context(QVariantHash{{QStringLiteral("name"), QStringLiteral("ada")}, {QStringLiteral("count"), 3}});
    const QString expected = t->render(&context);
    if (t->error()) {
        std::fprintf(stderr, "vorlin_scriptbench: %s\n", qPrintable(t->errorString()));
        return 1;
    }
    std::printf("output: %s\n", qPrintable(expected));

    bool same = true;
    measure("render", renders, [&] { same = t->render(&context) == expected && same; });
    measure("compile", compiles, [&] { engine.newTemplate(templateText, QStringLiteral("bench")); });
    if (!same) {
        std::fprintf(stderr, "vorlin_scriptbench: a render gave other output\n");
        return 1;
    }
    return 0;
}
