// Growth check: compile and render time per unit of input, for templates of
// 10 KB to 10 MB and loops of 1k to 1M items. A time per unit that climbs
// with the size is super-linear growth. It also prints the memory a render
// leaves in use with its output held, per byte of output (UTF-8).
//   bench_growth [--max-kb N] [--max-items N]

#include "benchengine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <cstdio>
#include <malloc.h>
#include <functional>

using namespace Vorlin;
using namespace VorlinBench;

namespace
{

const QString section = QStringLiteral(
    "<section><h2>{{ site.title }}</h2><p>Lorem ipsum dolor sit amet, {{ user.name }} consectetur.</p>\n"
    "{% if flags.on %}<p>{{ user.email }}</p>{% else %}<p>off</p>{% endif %}\n"
    "<ul>{% for it in items %}<li>{{ it.name }}: {{ it.price }}</li>{% endfor %}</ul></section>\n");

// Milliseconds of the fastest of a few runs, so one hiccup does not count.
double bestMs(const std::function<void()> &work)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = timer.nsecsElapsed() / 1e6;
        best = run == 0 ? qMin(ms, 1e300) : qMin(best, ms);
    }
    return best;
}

// Bytes the allocator has handed out and not had back (glibc).
qint64 bytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

qint64 argument(const QStringList &args, const QString &name, qint64 fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toLongLong() : fallback;
}

void templateSizes(BenchEngine &bench, qint64 maxKb)
{
    const QVariantHash values{
        {QStringLiteral("site"), QVariantHash{{QStringLiteral("title"), QStringLiteral("Big & <Small>")}}},
        {QStringLiteral("user"), QVariantHash{{QStringLiteral("name"), QStringLiteral("Zoë")}, {QStringLiteral("email"), QStringLiteral("z@example.org")}}},
        {QStringLiteral("flags"), QVariantHash{{QStringLiteral("on"), true}}},
        {QStringLiteral("items"), QVariantList{QVariantHash{{QStringLiteral("name"), QStringLiteral("tea")}, {QStringLiteral("price"), 3}}}}};
    std::printf("%10s %14s %14s %14s %16s\n", "template", "compile us/KB", "render us/KB", "output bytes",
                "held/output");
    for (qint64 kb = 10; kb <= maxKb; kb *= 10) {
        const QString text = section.repeated(qMax<qint64>(1, kb * 1024 / section.size()));
        Template t;
        const double compileMs = bestMs([&] { t = bench.compile(text); });
        // What a render leaves in use while its output is held: the output
        // itself and anything the render failed to free.
        const qint64 before = bytesInUse();
        const QString output = renderChecked(t, values);
        const qint64 outputBytes = output.toUtf8().size();
        const double heldPerOutput = double(bytesInUse() - before) / outputBytes;
        const double renderMs = bestMs([&] { renderChecked(t, values); });
        std::printf("%7lld KB %14.2f %14.2f %14lld %16.1f\n", static_cast<long long>(kb), compileMs * 1000 / kb,
                    renderMs * 1000 / kb, static_cast<long long>(outputBytes), heldPerOutput);
    }
}

void loopSizes(BenchEngine &bench, qint64 maxItems)
{
    const Template t = bench.compile(QStringLiteral(
        "{% for it in items %}<li>{{ forloop.counter }} {{ it.name }}: {{ it.price }}</li>{% endfor %}"));
    std::printf("\n%10s %14s\n", "items", "render ns/item");
    for (qint64 n = 1000; n <= maxItems; n *= 10) {
        QVariantList items;
        items.reserve(n);
        for (qint64 i = 0; i < n; ++i)
            items.append(QVariantHash{{QStringLiteral("name"), QStringLiteral("item <%1>").arg(i)},
                                      {QStringLiteral("price"), int(i % 100)}});
        const QVariantHash values{{QStringLiteral("items"), items}};
        const double renderMs = bestMs([&] { renderChecked(t, values); });
        std::printf("%10lld %14.1f\n", static_cast<long long>(n), renderMs * 1e6 / n);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    BenchEngine bench;
    templateSizes(bench, argument(args, QStringLiteral("--max-kb"), 10 * 1024));
    loopSizes(bench, argument(args, QStringLiteral("--max-items"), 1000 * 1000));
    return 0;
}
