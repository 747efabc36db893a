/*
 * Reads translation files into plain structs, writes them back as XML, and merges freshly found
 * messages with old ones. Parsing descends from the root through contexts and messages with one
 * forward-only reader, which the helpers share: each is entered on a start element and must leave
 * the reader on its matching end element. Elements the structs have no field for are skipped, so
 * reading and writing a file again drops them.
 */
#include "tsfile.h"

#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

namespace Vorlin
{

namespace
{

const QString vanished = QStringLiteral("vanished");

// Relies on message.numerus being set already, as it decides between plain text and a list of
// forms. The type attribute is read first because reading the content moves the reader past the
// start element.
void readTranslation(QXmlStreamReader &xml, TsMessage &message)
{
    message.translationType = xml.attributes().value(QLatin1String("type")).toString();
    if (!message.numerus) {
        message.translation = xml.readElementText();
        return;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("numerusform"))
            message.numerusForms.append(xml.readElementText());
        else
            xml.skipCurrentElement();
    }
}

// Child elements may come in any order; a repeated text element replaces the earlier value, while
// locations add up.
TsMessage readMessage(QXmlStreamReader &xml)
{
    TsMessage message;
    message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("location")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            message.locations.append({attributes.value(QLatin1String("filename")).toString(),
                                      attributes.value(QLatin1String("line")).toInt()});
            // Moves to the end of the location. Without this the next readNextStartElement would
            // meet that end tag, return false and end the message early.
            xml.skipCurrentElement();
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("extracomment")) {
            message.extraComment = xml.readElementText();
        } else if (name == QLatin1String("translatorcomment")) {
            message.translatorComment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            readTranslation(xml, message);
        } else {
            xml.skipCurrentElement();
        }
    }
    return message;
}

TsContext readContext(QXmlStreamReader &xml)
{
    TsContext context;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("name"))
            context.name = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            context.messages.append(readMessage(xml));
        else
            xml.skipCurrentElement();
    }
    return context;
}

// Leaves out optional elements that are empty; reading gives an empty string for them again.
void writeTextElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    if (!text.isEmpty())
        xml.writeTextElement(name, text);
}

void writeMessage(QXmlStreamWriter &xml, const TsMessage &message)
{
    xml.writeStartElement(QStringLiteral("message"));
    if (message.numerus)
        xml.writeAttribute(QStringLiteral("numerus"), QStringLiteral("yes"));
    // The attributes attach to the empty element just begun, so they must follow it directly. A
    // line attribute that was missing or not a number was read as 0 and is written as 0.
    for (const auto &[file, line] : message.locations) {
        xml.writeEmptyElement(QStringLiteral("location"));
        xml.writeAttribute(QStringLiteral("filename"), file);
        xml.writeAttribute(QStringLiteral("line"), QString::number(line));
    }
    xml.writeTextElement(QStringLiteral("source"), message.source);
    writeTextElement(xml, QStringLiteral("comment"), message.comment);
    writeTextElement(xml, QStringLiteral("extracomment"), message.extraComment);
    writeTextElement(xml, QStringLiteral("translatorcomment"), message.translatorComment);
    xml.writeStartElement(QStringLiteral("translation"));
    if (!message.translationType.isEmpty())
        xml.writeAttribute(QStringLiteral("type"), message.translationType);
    if (message.numerus) {
        for (const QString &form : message.numerusForms)
            xml.writeTextElement(QStringLiteral("numerusform"), form);
    } else {
        xml.writeCharacters(message.translation);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

// Numerus is not compared, so a message that became counted still matches its old entry;
// mergeMessages handles the difference.
bool sameMessage(const TsMessage &a, const TsMessage &b)
{
    return a.source == b.source && a.comment == b.comment;
}

// One filled plural form is enough, even if the others are still empty.
bool hasTranslation(const TsMessage &message)
{
    if (!message.translation.isEmpty())
        return true;
    return std::any_of(message.numerusForms.cbegin(), message.numerusForms.cend(),
                       [](const QString &form) { return !form.isEmpty(); });
}

} // namespace

TsFile TsFile::parse(const QByteArray &data)
{
    TsFile file;
    QXmlStreamReader xml(data);
    // Empty input ends here too, as there is no start element to find.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("TS"))
        throw QStringLiteral("not a translation file (no TS element)");
    file.language = xml.attributes().value(QLatin1String("language")).toString();
    file.sourceLanguage = xml.attributes().value(QLatin1String("sourcelanguage")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("context"))
            file.contexts.append(readContext(xml));
        else
            xml.skipCurrentElement();
    }
    // One check covers all the helpers: after an error readNextStartElement returns false, so
    // every loop unwinds to this point. The partly filled file is then discarded rather than
    // returned.
    if (xml.hasError())
        throw QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return file;
}

// The version attribute is fixed, whatever the parsed file had.
QByteArray TsFile::toXml() const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    if (!language.isEmpty())
        xml.writeAttribute(QStringLiteral("language"), language);
    if (!sourceLanguage.isEmpty())
        xml.writeAttribute(QStringLiteral("sourcelanguage"), sourceLanguage);
    for (const TsContext &context : contexts) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), context.name);
        for (const TsMessage &message : context.messages)
            writeMessage(xml, message);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

// For example, with found A, B and old B "x", C "y", D without a translation, the result is A, B
// with "x", then C marked vanished; D is dropped.
QList<TsMessage> mergeMessages(const QList<TsMessage> &found, const QList<TsMessage> &old)
{
    QList<TsMessage> merged;
    // Works on a copy, so source, extra comment, locations and numerus stay as found, and only the
    // translator's part comes from the old entry. With duplicates in old, the first match counts.
    for (TsMessage message : found) {
        const auto previous = std::find_if(old.cbegin(), old.cend(),
                                           [&](const TsMessage &o) { return sameMessage(o, message); });
        if (previous != old.cend()) {
            message.translatorComment = previous->translatorComment;
            message.translation = previous->translation;
            // Plural forms carry over only if both sides are counted or both are not.
            if (previous->numerus == message.numerus && !previous->numerusForms.isEmpty())
                message.numerusForms = previous->numerusForms;
            // The old text is kept, but the type becomes unfinished; other types carry over
            // unchanged.
            message.translationType = previous->translationType == vanished ? QStringLiteral("unfinished") : previous->translationType;
        }
        merged.append(message);
    }
    for (TsMessage message : old) {
        const bool stillFound = std::any_of(found.cbegin(), found.cend(),
                                            [&](const TsMessage &f) { return sameMessage(f, message); });
        // An old message without any text holds no work worth keeping, so it goes, even if it has
        // a translator comment.
        if (stillFound || !hasTranslation(message))
            continue;
        // An entry that had vanished before passes through here again, so it survives repeated
        // merges with its old locations.
        message.translationType = vanished;
        merged.append(message);
    }
    return merged;
}

} // namespace Vorlin
