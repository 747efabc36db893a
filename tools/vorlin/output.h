#ifndef VORLIN_TOOLS_OUTPUT_H
#define VORLIN_TOOLS_OUTPUT_H

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Vorlin
{

/// Keeps the descriptors of the standard streams taken: when the tool was
/// started with one of them closed, a file opened later must not land on it
/// and receive what was meant for that stream. A closed stream stays one
/// that fails every use. Call first thing in main().
void holdStandardStreams();

/// Writes all of @p bytes to standard output, unbuffered; throws UsageError
/// naming the cause when any of it cannot be written.
void writeStandardOutput(const QByteArray &bytes);

/// Throws UsageError when output that went through the C library's buffer
/// of standard output cannot be flushed.
void flushStandardOutput();

/// Writes @p bytes to @p fileName: a regular file (or none yet) is replaced
/// at once, so that readers see the old or the new content, never a part;
/// anything else (a device, a named pipe) is written in place, as a shell
/// redirection would. Throws UsageError.
void writeOutputFile(const QString &fileName, const QByteArray &bytes);

} // namespace Vorlin

#endif
