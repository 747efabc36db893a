/*
 * Turns a QVariant of unknown type into text by handing it to the matching virtual method of the
 * concrete localizer, with a null string for types that fit none.
 */
#include "localizer.h"

#include "valuehelpers.h"

namespace Vorlin
{

AbstractLocalizer::AbstractLocalizer() = default;

AbstractLocalizer::~AbstractLocalizer() = default;

QString AbstractLocalizer::localize(const QVariant &variant) const
{
    switch (variant.typeId()) {
    case QMetaType::QDate:
        return localizeDate(variant.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return localizeTime(variant.toTime(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return localizeDateTime(variant.toDateTime(), QLocale::ShortFormat);
    default:
        break;
    }
    if (isSafeString(variant))
        return localizeString(getSafeString(variant).string(), QVariantList());
    // Tested before the int conversion, which doubles also support: 2.5 would otherwise lose its
    // fraction.
    if (variant.typeId() == QMetaType::Double || variant.typeId() == QMetaType::Float)
        return localizeNumber(variant.toDouble());
    if (variant.canConvert<int>())
        return localizeNumber(variant.toInt());
    return QString();
}

} // namespace Vorlin
