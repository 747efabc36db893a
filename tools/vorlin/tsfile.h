#ifndef VORLIN_TOOLS_TSFILE_H
#define VORLIN_TOOLS_TSFILE_H

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <utility>

namespace Vorlin
{

/// One message of a translation file as far as catalog extraction keeps
/// it: what identifies it, where it was found, and its translation.
struct TsMessage {
    QString source;
    QString comment; ///< the disambiguating context
    QString extraComment; ///< a note for translators; for counted messages, the plural form
    QString translatorComment;
    bool numerus = false;
    QList<std::pair<QString, int>> locations; ///< file name, line
    QString translationType; ///< empty for finished, else "unfinished", "vanished", …
    QString translation;
    QStringList numerusForms;
};

struct TsContext {
    QString name;
    QList<TsMessage> messages;
};

/// A translation file in the form the translation tools read and write.
struct TsFile {
    QString language;
    QString sourceLanguage;
    QList<TsContext> contexts;

    /// Throws the reason as text when @p data is not a translation file.
    static TsFile parse(const QByteArray &data);
    QByteArray toXml() const;
};

/// @p found, in its order, with the translations @p old has for the same
/// source and comment. Messages of @p old that are no longer found keep
/// their translation, marked vanished; a found message that had vanished is
/// unfinished again.
QList<TsMessage> mergeMessages(const QList<TsMessage> &found, const QList<TsMessage> &old);

} // namespace Vorlin

#endif
