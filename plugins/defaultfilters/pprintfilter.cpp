#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QDateTime>
#include <QtCore/QMetaProperty>
#include <QtCore/QObject>

namespace Vorlin
{

namespace
{

// A dump of a value for someone debugging a template: strings quoted, lists
// in brackets, maps in braces (hashes with their keys sorted), objects and
// gadgets by class name with their properties. A part that fits on its line
// stays on one line; a longer one puts each element on a line of its own.
class Dumper
{
public:
    // @p indent is the indentation of the value's lines, @p column where
    // its first line starts.
    QString dump(const QVariant &value, int indent = 0, int column = 0)
    {
        if (m_depth >= maximumDepth)
            return QStringLiteral("…");
        const QObject *object = objectOf(value);
        if (object && m_objects.contains(object))
            return QStringLiteral("<%1 …>").arg(QLatin1String(object->metaObject()->className()));
        const Container container = containerOf(value);
        if (!container.isContainer)
            return scalar(value);

        ++m_depth;
        m_objects.append(object);
        QStringList elements;
        for (const auto &[label, element] : container.parts)
            elements.append(label + dump(element, indent + 2, indent + 2 + int(label.size())));
        m_objects.removeLast();
        --m_depth;

        const QString compact = container.open + elements.join(QStringLiteral(", ")) + container.close;
        if (elements.isEmpty() || (column + compact.size() <= lineWidth && !compact.contains(QLatin1Char('\n'))))
            return compact;
        const QString inner(indent + 2, QLatin1Char(' '));
        return container.open + QLatin1Char('\n') + inner + elements.join(QLatin1String(",\n") + inner)
            + QLatin1Char('\n') + QString(indent, QLatin1Char(' ')) + container.close;
    }

private:
    static constexpr int lineWidth = 80;
    // Deeper structures are cut off: a dump is for reading, not for export.
    static constexpr int maximumDepth = 16;

    // The labelled elements of a list, a map, or an object's properties.
    struct Container {
        bool isContainer = false;
        QString open;
        QString close;
        QList<std::pair<QString, QVariant>> parts;
    };

    static Container braced(const QString &open, const QList<std::pair<QString, QVariant>> &parts)
    {
        return {true, open, QStringLiteral("}"), parts};
    }

    static QList<std::pair<QString, QVariant>> properties(const QMetaObject *meta, const QObject *object,
                                                          const void *gadget)
    {
        QList<std::pair<QString, QVariant>> parts;
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QVariant value = object ? property.read(object) : property.readOnGadget(gadget);
            // Every object has this one; unset it says nothing.
            if (object && qstrcmp(property.name(), "objectName") == 0 && value.toString().isEmpty())
                continue;
            parts.append({QString::fromLatin1(property.name()) + QStringLiteral(": "), value});
        }
        return parts;
    }

    static Container containerOf(const QVariant &value)
    {
        if (const QObject *object = objectOf(value)) {
            const QMetaObject *meta = object->metaObject();
            return braced(QString::fromLatin1(meta->className()) + QStringLiteral(" {"),
                          properties(meta, object, nullptr));
        }
        const QMetaType type = value.metaType();
        if (type.metaObject() && type.flags().testFlag(QMetaType::IsGadget)) {
            return braced(QString::fromLatin1(type.metaObject()->className()) + QStringLiteral(" {"),
                          properties(type.metaObject(), nullptr, value.constData()));
        }
        if (isMapping(value)) {
            QList<std::pair<QString, QVariant>> parts;
            for (const auto &[key, element] : mappingEntries(value))
                parts.append({scalar(key) + QStringLiteral(": "), element});
            return braced(QStringLiteral("{"), parts);
        }
        if (const std::optional<QVariantList> list = sequenceElements(value)) {
            Container container{true, QStringLiteral("["), QStringLiteral("]"), {}};
            for (const QVariant &element : *list)
                container.parts.append({QString(), element});
            return container;
        }
        return {};
    }

    static const QObject *objectOf(const QVariant &value)
    {
        if (!value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return nullptr;
        return value.value<QObject *>();
    }

    static QString quoted(const QString &text)
    {
        QString out = text;
        out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        return QLatin1Char('"') + out + QLatin1Char('"');
    }

    static QString scalar(const QVariant &value)
    {
        if (isNone(value))
            return QStringLiteral("null");
        if (isSafeString(value))
            return quoted(getSafeString(value));
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::QDate:
            return value.toDate().toString(Qt::ISODate);
        case QMetaType::QTime:
            return value.toTime().toString(Qt::ISODateWithMs);
        case QMetaType::QDateTime:
            return value.toDateTime().toString(Qt::ISODateWithMs);
        default:
            break;
        }
        if (value.canConvert<QString>())
            return value.toString();
        return QStringLiteral("<%1>").arg(QLatin1String(value.typeName()));
    }

    int m_depth = 0;
    QList<const QObject *> m_objects; // those being dumped, against cycles
};

QVariant pprint(const Filter &, const QVariant &input, const QVariant &, bool)
{
    return Dumper().dump(input);
}

} // namespace

QList<FilterEntry> debugFilters()
{
    return {
        {"pprint", pprint, false, Argument::None},
    };
}

} // namespace Vorlin
