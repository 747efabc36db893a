/*
 * Opens a file first and judges it afterwards through its descriptor, so the checks and the later
 * read concern the same file. The constructor sets the status and the real path, which is asked of
 * /proc or, failing that, confirmed by comparing file identities. liesInside() and readAll() rely
 * on that status and refuse anything not opened.
 */
#include "containedfile_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vorlin
{

namespace
{

// The path the kernel reached when it opened fd; the name it was opened by
// may point elsewhere by now.
QString pathOfDescriptor(int fd)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(link.constData(), target.data(), target.size());
    // readlink cuts a long target short without an error, so a result that fills the buffer counts
    // as a failure.
    if (size <= 0 || size >= target.size())
        return {};
    target.truncate(size);
    return QFile::decodeName(target);
}

// Without /proc: the canonical path of the name, accepted only when it
// still leads to the very file that was opened.
QString pathByIdentity(int fd, const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    struct stat opened;
    struct stat named;
    if (canonical.isEmpty() || ::fstat(fd, &opened) != 0
        || ::stat(QFile::encodeName(canonical).constData(), &named) != 0)
        return {};
    // Device and inode together identify a file; a name that now leads elsewhere differs in one of
    // them.
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino ? canonical : QString();
}

int openWithoutBlocking(const QByteArray &path, ContainedFile::Purpose purpose)
{
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#ifdef O_PATH
    // Such a descriptor can be examined but not read, so readAll() needs ForReading.
    if (purpose == ContainedFile::ForLocating)
        flags = O_PATH | O_CLOEXEC;
#else
    Q_UNUSED(purpose)
#endif
    int fd;
    do
        fd = ::open(path.constData(), flags);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

bool liesInside(const QString &canonicalFile, const QString &canonicalDir)
{
    // A directory that cannot be resolved contains nothing.
    if (canonicalFile.isEmpty() || canonicalDir.isEmpty())
        return false;
    // The closing slash keeps "/srv/tpl" from containing "/srv/tpl-old/a.html"; the root directory
    // already ends in one.
    const QString prefix = canonicalDir.endsWith(QLatin1Char('/')) ? canonicalDir : canonicalDir + QLatin1Char('/');
    return canonicalFile.startsWith(prefix);
}

ContainedFile::ContainedFile(const QString &path, Purpose purpose)
{
    m_fd = openWithoutBlocking(QFile::encodeName(path), purpose);
    if (m_fd < 0) {
        m_status = errno == ENOENT || errno == ENOTDIR ? Missing : Refused;
        return;
    }
    // Set before the checks, so each early return below leaves the file refused.
    m_status = Refused;
    struct stat info;
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    QString real = pathOfDescriptor(m_fd);
    if (real.isEmpty())
        real = pathByIdentity(m_fd, path);
    if (real.isEmpty())
        return;
    m_realPath = real;
    m_status = Opened;
}

bool ContainedFile::liesInside(const QString &canonicalDir) const
{
    return m_status == Opened && Vorlin::liesInside(m_realPath, canonicalDir);
}

ContainedFile::~ContainedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray ContainedFile::readAll(bool *ok) const
{
    *ok = false;
    QFile file;
    // The descriptor stays with this object, whose destructor closes it; QFile must not close it
    // too.
    if (m_status != Opened || !file.open(m_fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::DontCloseHandle))
        return {};
    QByteArray content = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return *ok ? content : QByteArray();
}

} // namespace Vorlin
