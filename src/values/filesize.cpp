/*
 * Turns a size into a number and the unit to show it with, moving up one unit for each power of
 * the base the size reaches. The place of a name in its unit list is the power it stands for, so
 * the order of both lists matters. The number is not rounded here.
 */
#include "valuehelpers.h"

#include <QtCore/QDebug>

#include <cmath>

namespace Vorlin
{

namespace
{

const QStringList &decimalUnits()
{
    static const QStringList units = {
        QStringLiteral("bytes"),
        QStringLiteral("KB"),
        QStringLiteral("MB"),
        QStringLiteral("GB"),
        QStringLiteral("TB"),
        QStringLiteral("PB"),
        QStringLiteral("EB"),
        QStringLiteral("ZB"),
        QStringLiteral("YB"),
    };
    return units;
}

const QStringList &binaryUnits()
{
    static const QStringList units = {
        QStringLiteral("bytes"),
        QStringLiteral("KiB"),
        QStringLiteral("MiB"),
        QStringLiteral("GiB"),
        QStringLiteral("TiB"),
        QStringLiteral("PiB"),
        QStringLiteral("EiB"),
        QStringLiteral("ZiB"),
        QStringLiteral("YiB"),
    };
    return units;
}

} // namespace

std::pair<qreal, QString> calcFileSize(qreal size, int unitSystem, qreal factor)
{
    if (unitSystem != 2 && unitSystem != 10) {
        qWarning("Unrecognized file size unit system. Falling back to decimal unit system.");
        unitSystem = 10;
    }

    // The factor comes first, so a size given in a larger unit is never taken
    // for a single byte; the sign is kept throughout.
    const qreal scaled = size * factor;
    // Negative zero ends here too and comes back as plain 0.0.
    if (scaled == 0)
        return {0.0, QStringLiteral("bytes")};
    if (scaled == 1 || scaled == -1)
        return {scaled, QStringLiteral("byte")};

    const bool binary = unitSystem == 2;
    const qreal base = binary ? 1024.0 : 1000.0;
    const QStringList &units = binary ? binaryUnits() : decimalUnits();
    const qreal magnitude = std::abs(scaled);

    qsizetype index = 0;
    if (magnitude >= base) {
        // The last unit takes whatever the loop finds no bound for: 1000^9 bytes give 1000 YB.
        index = units.size() - 1;
        for (qsizetype power = 1; power < units.size() - 1; ++power) {
            // With base 1000, 1500 is below 1000^2 and stops at power 1, giving 1.5 KB; 1000000 is
            // not, and goes on to power 2 as 1 MB.
            if (magnitude < std::pow(base, power + 1)) {
                index = power;
                break;
            }
        }
    }

    const qreal value = magnitude / std::pow(base, index);
    return {scaled < 0 ? -value : value, units.at(index)};
}

} // namespace Vorlin
