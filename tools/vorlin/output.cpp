/*
 * Writes the tool's results to standard output or to a file and reports each failed write as a
 * UsageError carrying the system's reason. writeAll() is the shared loop over raw descriptors,
 * used for standard output and for targets that are not regular files. Regular files go through a
 * temporary file and a rename instead.
 */
#include "output.h"

#include "commandline.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorlin
{

namespace
{

// 0, or the errno of the write that failed.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write() may take fewer bytes than offered: if 4096 of 10000 are taken, the next round
        // offers the other 5904. A call interrupted by a signal before writing anything is
        // repeated.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void writeInPlace(const QString &fileName, const QByteArray &bytes)
{
    const auto fail = [&](int error) {
        return UsageError{QStringLiteral("cannot write output file '%1': %2").arg(fileName, describe(error))};
    };
    int fd;
    // There is no O_CREAT, as the caller has seen that the target exists. O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    do
        fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw fail(errno);
    const int writeError = writeAll(fd, bytes);
    // Some devices and file systems report a write error only on close. An earlier write error
    // takes precedence, being the first cause.
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    if (writeError || closeError)
        throw fail(writeError ? writeError : closeError);
}

} // namespace

void holdStandardStreams()
{
    // Opened the other way round, so that any use of a stream that was
    // closed fails as it would have.
    const struct {
        int fd;
        int flags;
    } streams[] = {{STDIN_FILENO, O_WRONLY}, {STDOUT_FILENO, O_RDONLY}, {STDERR_FILENO, O_RDONLY}};
    for (const auto &stream : streams) {
        // EBADF means that the descriptor is closed; an open one is left alone.
        if (::fcntl(stream.fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int fd = ::open("/dev/null", stream.flags | O_CLOEXEC);
        // open() returns the lowest free number, usually the one wanted. Then nothing is left to
        // do, and closing it would undo the work.
        if (fd >= 0 && fd != stream.fd) {
            ::dup2(fd, stream.fd);
            ::close(fd);
        }
    }
}

void writeStandardOutput(const QByteArray &bytes)
{
    if (const int error = writeAll(STDOUT_FILENO, bytes))
        throw UsageError{QStringLiteral("cannot write to standard output: %1").arg(describe(error))};
}

void flushStandardOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw UsageError{QStringLiteral("cannot write to standard output: %1").arg(describe(errno))};
}

void writeOutputFile(const QString &fileName, const QByteArray &bytes)
{
    struct stat info;
    const bool exists = ::stat(QFile::encodeName(fileName).constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        throw UsageError{QStringLiteral("cannot write output file '%1': it is a directory").arg(fileName)};
    // Renaming a new file over a device or a pipe would replace the node
    // itself (as root, /dev/null along with it).
    if (exists && !S_ISREG(info.st_mode)) {
        writeInPlace(fileName, bytes);
        return;
    }
    // The bytes go to a temporary file that commit() renames over the target. If an earlier step
    // fails, commit() is not reached and the old file remains.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw UsageError{QStringLiteral("cannot write output file '%1': %2").arg(fileName, out.errorString())};
}

} // namespace Vorlin
