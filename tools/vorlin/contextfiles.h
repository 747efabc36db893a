#ifndef VORLIN_TOOLS_CONTEXTFILES_H
#define VORLIN_TOOLS_CONTEXTFILES_H

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariantHash>

namespace Vorlin
{

/// JSON context files, read again only when they changed on disk.
class ContextFiles
{
public:
    struct Values {
        QVariantHash values;
        QString error; ///< names the file and what is wrong with it
    };

    /// A file that does not exist gives no values and no error when
    /// @p optional, an error otherwise.
    Values read(const QString &path, bool optional);

private:
    struct Kept {
        QString stamp;
        Values values;
    };
    QHash<QString, Kept> m_kept;
};

} // namespace Vorlin

#endif
