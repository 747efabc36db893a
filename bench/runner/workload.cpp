/*
 * Reads a workload directory into memory: the templates as text keyed by file name, and
 * context.json as a hash of plain Qt values. readWorkload() gathers the templates first, then
 * parses the JSON and converts it recursively. A file that cannot be opened, a missing
 * template.html or a context that is not an object throws, so the caller gets no half-filled
 * workload.
 */
#include "workload.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <limits>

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

// Objects become hashes and integral numbers ints: the plain values an
// application hands to a context (the command-line tool's reader keeps key
// order in a type of its own, which is not what is measured here).
QVariant toContextValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QVariantHash hash;
        hash.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it)
            hash.insert(it.key(), toContextValue(it.value()));
        return hash;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        QVariantList list;
        list.reserve(array.size());
        for (const QJsonValue &item : array)
            list.append(toContextValue(item));
        return list;
    }
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // The range is tested before the cast, since converting a double that does not fit an int
        // is undefined. So 3.0 becomes the int 3, while 3.5 and 3000000000 stay doubles.
        const bool integral = std::trunc(number) == number && std::abs(number) <= std::numeric_limits<int>::max();
        return integral ? QVariant(int(number)) : QVariant(number);
    }
    default:
        // Strings, booleans and null need no conversion of their own.
        return value.toVariant();
    }
}

} // namespace

Workload readWorkload(const QString &directory)
{
    const QDir dir(directory);
    Workload workload;
    workload.name = dir.dirName();

    const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Left out because the runner compiles every entry of this hash. The keys keep their
        // extension, as templates are loaded under these names.
        if (file != QLatin1String("expected.html"))
            workload.templates.insert(file, QString::fromUtf8(readFile(dir.filePath(file))));
    }
    if (!workload.templates.contains(QStringLiteral("template.html")))
        throw std::runtime_error("no template.html in " + directory.toStdString());

    const QString contextPath = dir.filePath(QStringLiteral("context.json"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readFile(contextPath), &error);
    // Covers both broken JSON and valid JSON of another kind, such as an array; in the second case
    // the parser's own message reports no error.
    if (!document.isObject())
        throw std::runtime_error(contextPath.toStdString() + ": not a JSON object: " + error.errorString().toStdString());
    workload.context = toContextValue(document.object()).toHash();
    return workload;
}

} // namespace VorlinBench
