#include "workload.h"

#include "jsoncontext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <stdexcept>

namespace VorlinBench
{

namespace
{

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return file.readAll();
}

} // namespace

Workload readWorkload(const QString &directory)
{
    const QDir dir(directory);
    Workload workload;
    workload.name = dir.dirName();

    const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        if (file != QLatin1String("expected.html"))
            workload.templates.insert(file, QString::fromUtf8(readFile(dir.filePath(file))));
    }
    if (!workload.templates.contains(QStringLiteral("template.html")))
        throw std::runtime_error("no template.html in " + directory.toStdString());

    const QString contextPath = dir.filePath(QStringLiteral("context.json"));
    const Vorlin::JsonResult context = Vorlin::contextFromJson(readFile(contextPath));
    if (!context.error.isEmpty())
        throw std::runtime_error(contextPath.toStdString() + ": " + context.error.toStdString());
    workload.context = context.value.toHash();
    return workload;
}

} // namespace VorlinBench
