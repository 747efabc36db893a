/*
 * Checks how calcFileSize turns a size, a unit system and a factor into a value and a unit name.
 * calcFileSize_data supplies the rows, and the test function of the same name runs once per row,
 * comparing unit, value and sign. An unknown unit system is tested apart because it also logs: a
 * message handler is swapped in around the calls and collects the warnings in two file-level
 * lists, which have to be cleared first.
 */
#include "valuehelpers.h"

#include <QtTest/QTest>

#include <cmath>

using namespace Vorlin;

namespace
{

QStringList capturedWarnings;
QStringList capturedCategories;

// The two lists grow together, so the same index in both belongs to one warning. Messages of other
// types are dropped, not passed on.
void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg) {
        capturedWarnings.append(message);
        capturedCategories.append(QString::fromLatin1(context.category));
    }
}

} // namespace

class TestFileSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calcFileSize_data();
    void calcFileSize();
    void unknownUnitSystemWarns();
};

void TestFileSize::calcFileSize_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("expectedValue");
    QTest::addColumn<QString>("expectedUnit");

    QTest::newRow("zero") << 0.0 << 10 << 1.0 << 0.0 << QStringLiteral("bytes");
    QTest::newRow("zero binary") << 0.0 << 2 << 1.0 << 0.0 << QStringLiteral("bytes");
    QTest::newRow("one binary") << 1.0 << 2 << 1.0 << 1.0 << QStringLiteral("byte");
    QTest::newRow("minus one keeps sign") << -1.0 << 10 << 1.0 << -1.0 << QStringLiteral("byte");
    // Singular or plural is chosen after scaling: 0.5 * 2.0 gives exactly 1, so the unit is byte.
    QTest::newRow("half times two is one byte") << 0.5 << 10 << 2.0 << 1.0 << QStringLiteral("byte");
    QTest::newRow("999") << 999.0 << 10 << 1.0 << 999.0 << QStringLiteral("bytes");
    QTest::newRow("1000") << 1000.0 << 10 << 1.0 << 1.0 << QStringLiteral("KB");
    QTest::newRow("1023 binary") << 1023.0 << 2 << 1.0 << 1023.0 << QStringLiteral("bytes");
    QTest::newRow("1024 binary") << 1024.0 << 2 << 1.0 << 1.0 << QStringLiteral("KiB");
    QTest::newRow("1536 binary") << 1536.0 << 2 << 1.0 << 1.5 << QStringLiteral("KiB");
    QTest::newRow("negative") << -2500.0 << 10 << 1.0 << -2.5 << QStringLiteral("KB");
    QTest::newRow("fraction") << 0.25 << 10 << 1.0 << 0.25 << QStringLiteral("bytes");
    QTest::newRow("factor scales") << 2.0 << 10 << 1000.0 << 2.0 << QStringLiteral("KB");
    // The factor comes first: one kilobyte is not a single byte.
    QTest::newRow("one with factor") << 1.0 << 10 << 1000.0 << 1.0 << QStringLiteral("KB");
    QTest::newRow("minus one with factor") << -1.0 << 2 << 1024.0 * 1024.0 << -1.0 << QStringLiteral("MiB");
    // 999999 / 1000 = 999.999 is still below 1000, so no second division follows and nothing is
    // rounded up to 1 MB.
    QTest::newRow("just under a megabyte") << 999999.0 << 10 << 1.0 << 999.999 << QStringLiteral("KB");
    QTest::newRow("gibibytes") << 3.0 * std::pow(1024.0, 3) << 2 << 1.0 << 3.0 << QStringLiteral("GiB");
    QTest::newRow("zettabytes") << 5e21 << 10 << 1.0 << 5.0 << QStringLiteral("ZB");
    QTest::newRow("yottabytes") << 2e24 << 10 << 1.0 << 2.0 << QStringLiteral("YB");
    // YB is the last decimal unit, so 1e30 / 1e24 leaves 1e6 and the value may exceed 1000 here.
    QTest::newRow("beyond the last unit") << 1e30 << 10 << 1.0 << 1e6 << QStringLiteral("YB");
    QTest::newRow("beyond the last binary unit") << std::pow(1024.0, 9) << 2 << 1.0 << 1024.0 << QStringLiteral("YiB");
}

void TestFileSize::calcFileSize()
{
    QFETCH(double, size);
    QFETCH(int, unitSystem);
    QFETCH(double, factor);
    QFETCH(double, expectedValue);
    QFETCH(QString, expectedUnit);

    const auto [value, unit] = Vorlin::calcFileSize(size, unitSystem, factor);
    QCOMPARE(unit, expectedUnit);
    QCOMPARE(value, expectedValue);
    // QCOMPARE treats 0.0 and -0.0 as equal, so the sign needs a check of its own.
    QCOMPARE(std::signbit(value), std::signbit(expectedValue));
}

void TestFileSize::unknownUnitSystemWarns()
{
    capturedWarnings.clear();
    capturedCategories.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    const auto small = Vorlin::calcFileSize(5, 7, 1);
    const auto large = Vorlin::calcFileSize(1500, 7, 1);
    // The previous handler goes back before the checks, since a failing QCOMPARE returns at once
    // and would leave captureWarnings installed.
    qInstallMessageHandler(previous);

    QCOMPARE(small.first, 5.0);
    QCOMPARE(small.second, QStringLiteral("bytes"));
    QCOMPARE(large.first, 1.5);
    QCOMPARE(large.second, QStringLiteral("KB"));
    const QString text = QStringLiteral("Unrecognized file size unit system. Falling back to decimal unit system.");
    QCOMPARE(capturedWarnings, QStringList({text, text}));
    QCOMPARE(capturedCategories, QStringList({QStringLiteral("default"), QStringLiteral("default")}));
}

QTEST_GUILESS_MAIN(TestFileSize)

#include "tst_filesize.moc"
