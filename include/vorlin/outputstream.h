#ifndef VORLIN_OUTPUTSTREAM_H
#define VORLIN_OUTPUTSTREAM_H

#include "vorlin_export.h"

#include <QtCore/QSharedPointer>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

namespace Vorlin
{

class SafeString;

/// The sink all rendering writes into. It owns the escaping rule: derive
/// from it and override escape() (and clone()) to escape for other markup.
class VORLIN_EXPORT OutputStream
{
public:
    OutputStream();
    explicit OutputStream(QTextStream *stream);
    virtual ~OutputStream();

    virtual QString escape(const QString &input) const;
    QString escape(const SafeString &input) const;
    QString conditionalEscape(const SafeString &input) const;

    virtual QSharedPointer<OutputStream> clone(QTextStream *stream) const;

    OutputStream &operator<<(const QString &input);
    OutputStream &operator<<(const SafeString &input);
    OutputStream &operator<<(QTextStream *stream);

private:
    /// Writes the text into the target, escaped when asked, without a
    /// temporary copy where the escaping rule is this class's own.
    void write(const QString &text, bool escaped);
    void write(QStringView text, bool escaped);
    void append(QStringView text);
    friend class Node;
    friend struct OutputTarget;

    Q_DISABLE_COPY(OutputStream)
    QTextStream *m_stream;
};

} // namespace Vorlin

#endif
