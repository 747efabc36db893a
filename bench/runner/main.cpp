// The engine's runner for the peer benchmark: compiles a workload's
// templates, renders them, and prints
//   vorlin WORKLOAD COMPILE_MS RENDER_US_PER_ITER OUTPUT_BYTES

#include "measurement.h"
#include "workload.h"

#include <vorlin/cachingloaderdecorator.h>
#include <vorlin/context.h>
#include <vorlin/engine.h>
#include <vorlin/template.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <cstdio>
#include <stdexcept>

using namespace Vorlin;

namespace
{

// An empty dump means that the output is not written to a file.
struct Arguments {
    QString workload;
    double seconds = 2.0;
    QString dump;
};

Arguments parseArguments(const QStringList &args)
{
    Arguments parsed;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // An option given last, without its value, fails this test and is reported further down as
        // an unexpected argument.
        if (arg == QLatin1String("--seconds") && i + 1 < args.size()) {
            bool ok = false;
            // Steps over the value, so that the loop does not take it for the workload directory.
            parsed.seconds = args.at(++i).toDouble(&ok);
            if (!ok || parsed.seconds <= 0)
                throw std::runtime_error("--seconds needs a positive number, got " + args.at(i).toStdString());
        } else if (arg == QLatin1String("--dump") && i + 1 < args.size()) {
            parsed.dump = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--")) || !parsed.workload.isEmpty()) {
            // Catches unknown options and a second directory alike.
            throw std::runtime_error("unexpected argument " + arg.toStdString());
        } else {
            parsed.workload = arg;
        }
    }
    if (parsed.workload.isEmpty())
        throw std::runtime_error("usage: vorlin_runner WORKLOAD_DIR [--seconds S] [--dump FILE]");
    return parsed;
}

// An engine that finds the build tree's tag libraries and loads the
// workload's templates from memory, through @p wrap.
template<typename Wrap>
void setUpEngine(Engine &engine, const VorlinBench::Workload &workload, Wrap wrap)
{
    engine.addPluginPath(QStringLiteral(VORLIN_BUILD_PLUGIN_ROOT));
    auto loader = QSharedPointer<InMemoryTemplateLoader>::create();
    for (auto it = workload.templates.cbegin(); it != workload.templates.cend(); ++it)
        loader->setTemplate(it.key(), it.value());
    // What wrap returns is what the engine loads from: the plain loader when compiling is timed,
    // the caching one when rendering is.
    engine.addTemplateLoader(wrap(loader));
}

// Loading reports a failure through the template itself; this turns it into an exception that ends
// in main().
void throwOnError(const Template &t, const QString &name)
{
    if (t->error())
        throw std::runtime_error("cannot compile " + name.toStdString() + ": " + t->errorString().toStdString());
}

// Each call starts with a new engine and a loader without a cache, so no template compiled in an
// earlier call can be reused. The time measured therefore includes setting up the engine and
// taking it down.
void compileAll(const VorlinBench::Workload &workload)
{
    Engine engine;
    setUpEngine(engine, workload, [](QSharedPointer<AbstractTemplateLoader> loader) { return loader; });
    for (auto it = workload.templates.cbegin(); it != workload.templates.cend(); ++it)
        throwOnError(engine.loadByName(it.key()), it.key());
}

int run(const Arguments &args)
{
    const VorlinBench::Workload workload = VorlinBench::readWorkload(args.workload);
    const double compileMs = VorlinBench::medianCompileMs([&workload] { compileAll(workload); });

    Engine engine;
    // Here templates loaded by name during a render go through the cache, so the render time is
    // not meant to include compiling them again.
    setUpEngine(engine, workload, [](QSharedPointer<AbstractTemplateLoader> loader) {
        return QSharedPointer<CachingLoaderDecorator>::create(loader);
    });
    const QString entry = QStringLiteral("template.html");
    const Template t = engine.loadByName(entry);
    throwOnError(t, entry);

    // A fresh context per render, as an application builds one per request;
    // the values themselves are shared, not copied.
    const auto render = [&t, &workload] {
        // The context lives only for this call; the returned string does not depend on it.
        Context context(workload.context);
        return t->render(&context);
    };
    // The first output is let go before the timed renders, which then hold
    // no more memory than an application's would.
    const qsizetype outputSize = [&] {
        const QString first = render();
        if (t->error())
            throw std::runtime_error("cannot render " + entry.toStdString() + ": " + t->errorString().toStdString());
        // The reported size is in UTF-8 bytes, not in QString units: "Zoë" counts as 4, not 3. The
        // dump gets these same bytes.
        const QByteArray output = first.toUtf8();
        if (!args.dump.isEmpty()) {
            QFile dump(args.dump);
            if (!dump.open(QIODevice::WriteOnly) || dump.write(output) != output.size())
                throw std::runtime_error("cannot write " + args.dump.toStdString());
        }
        return output.size();
    }();

    // The size returned here only gives the measurement a result to use; it is not the one
    // printed.
    const double renderUs = VorlinBench::medianRenderUs([&render] { return render().size(); }, args.seconds);
    std::printf("vorlin %s %.3f %.3f %lld\n", qPrintable(workload.name), compileMs, renderUs,
                static_cast<long long>(outputSize));
    // The line is printed only after all steps have succeeded, so a failed run leaves standard
    // output empty.
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Parsing is inside the try block too, so a bad command line ends like a failed run: a
        // message on standard error and exit code 1.
        return run(parseArguments(app.arguments()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorlin_runner: %s\n", e.what());
        return 1;
    }
}
