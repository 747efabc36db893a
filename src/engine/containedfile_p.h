#ifndef VORLIN_CONTAINEDFILE_H
#define VORLIN_CONTAINEDFILE_H

#include <QtCore/QString>

namespace Vorlin
{

/// A file opened by name and then judged through its descriptor, so that a
/// name swapped for a link or a pipe between any check and the open is
/// caught: only what was opened counts.
class ContainedFile
{
public:
    enum Status {
        Opened, ///< a regular file
        Missing, ///< nothing by that name
        Refused ///< there is something, but it is unreadable or not a regular file
    };

    enum Purpose {
        ForReading,
        ForLocating ///< only its place matters: needs no read permission
    };

    /// Opens @p path without blocking (a pipe or a device cannot hold the
    /// caller up) and accepts only a regular file.
    explicit ContainedFile(const QString &path, Purpose purpose = ForReading);
    ~ContainedFile();
    ContainedFile(const ContainedFile &) = delete;
    ContainedFile &operator=(const ContainedFile &) = delete;

    Status status() const { return m_status; }
    /// The real path of what was opened; empty unless opened.
    QString realPath() const { return m_realPath; }
    /// Whether what was opened lies below @p canonicalDir.
    bool liesInside(const QString &canonicalDir) const;
    /// The whole content, opened for reading; an empty result with @p ok
    /// false on a read error.
    QByteArray readAll(bool *ok) const;

private:
    QString m_realPath;
    int m_fd = -1;
    Status m_status = Missing;
};

/// True when @p canonicalFile lies below @p canonicalDir.
bool liesInside(const QString &canonicalFile, const QString &canonicalDir);

} // namespace Vorlin

#endif
