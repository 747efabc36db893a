#ifndef VORLIN_BENCH_WORKLOAD_H
#define VORLIN_BENCH_WORKLOAD_H

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace VorlinBench
{

/// One workload folder, read into memory: its templates by file name and
/// its data as the values a context holds.
struct Workload {
    QString name;
    QHash<QString, QString> templates;
    QVariantHash context;
};

/// Throws std::runtime_error saying which file could not be read or parsed.
Workload readWorkload(const QString &directory);

} // namespace VorlinBench

#endif
