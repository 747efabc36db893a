// A tag library built with the installed package's vorlin_add_tag_library().
#include <vorlin/filter.h>
#include <vorlin/taglibraryinterface.h>
#include <vorlin/valuehelpers.h>

#include <QtCore/QObject>

namespace
{

// Upper-cases its input and adds "!". It escapes the input itself (when the
// render escapes and the input is not safe already) and marks the result
// safe, so that its own markup would survive.
class ShoutFilter : public Vorlin::Filter
{
public:
    QVariant apply(const QVariant &input, const QVariant &, bool autoEscape) const override
    {
        const Vorlin::SafeString text = Vorlin::getSafeString(input);
        Vorlin::SafeString loud = text.string().toUpper();
        loud += QStringLiteral("!");
        return QVariant::fromValue(Vorlin::markSafe(autoEscape ? conditionalEscape(loud) : loud));
    }
    bool isSafe() const override { return true; }
};

} // namespace

class ShoutTags : public QObject, public Vorlin::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)

public:
    QHash<QString, Vorlin::AbstractNodeFactory *> tagFactories(const QString &) override { return {}; }
    QHash<QString, Vorlin::Filter *> tagFilters(const QString &) override
    {
        return {{QStringLiteral("shout"), new ShoutFilter}};
    }
};

#include "shouttags.moc"
