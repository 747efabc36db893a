#ifndef VORLIN_TESTS_FILTERROWS_H
#define VORLIN_TESTS_FILTERROWS_H

#include "filterfixture.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>

// The context of most rows: one value, named x.
inline QVariantHash withX(const QVariant &value)
{
    return {{QStringLiteral("x"), value}};
}

inline QVariantHash withText(const char *text)
{
    return withX(QString::fromUtf8(text));
}

// A table of filter cases: template text, context, and the output with
// autoescaping on and off. A result's safe mark shows in the first: a
// safe result is written as it is, anything else is escaped.
inline void addFilterColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantHash>("values");
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("raw");
}

inline void addFilterRow(const char *name, const char *text, const QVariantHash &values,
                         const char *escaped, const char *raw)
{
    QTest::newRow(name) << QString::fromUtf8(text) << values << QString::fromUtf8(escaped)
                        << QString::fromUtf8(raw);
}

// For results that read the same in both modes.
inline void addFilterRow(const char *name, const char *text, const QVariantHash &values,
                         const char *output)
{
    addFilterRow(name, text, values, output, output);
}

inline void verifyFilterRow()
{
    QFETCH(QString, text);
    QFETCH(QVariantHash, values);
    QFETCH(QString, escaped);
    QFETCH(QString, raw);

    const RenderResult on = renderFilterTemplate(text, values, true);
    QCOMPARE(on.errorString, QString());
    QCOMPARE(on.output, escaped);

    const RenderResult off = renderFilterTemplate(text, values, false);
    QCOMPARE(off.errorString, QString());
    QCOMPARE(off.output, raw);
}

// Values of every kind a filter might be handed by mistake.
inline QVariantHash oddValues()
{
    return {
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("<b>"), QVariantList{2.5}}},
        {QStringLiteral("map"), QVariantHash{{QStringLiteral("k"), QStringLiteral("v")}}},
        {QStringLiteral("number"), 42},
        {QStringLiteral("real"), -3.75},
        {QStringLiteral("flag"), true},
        {QStringLiteral("date"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {QStringLiteral("text"), QStringLiteral("a <b>c</b> & d")},
    };
}

// Renders the filter over every odd value, with no argument and with
// arguments it cannot use: each must render, never fail or crash. A form
// the filter refuses (an argument it does not take, or none where it needs
// one) must fail to compile with the error that says so.
inline void verifyFilterCopesWithOddValues(const QString &filter)
{
    static const QStringList inputs = {QStringLiteral("list"), QStringLiteral("map"),
                                       QStringLiteral("number"), QStringLiteral("real"),
                                       QStringLiteral("flag"), QStringLiteral("date"),
                                       QStringLiteral("text"), QStringLiteral("missing")};
    static const QStringList arguments = {QString(), QStringLiteral(":\"x\""),
                                          QStringLiteral(":-1"), QStringLiteral(":list"),
                                          QStringLiteral(":missing"), QStringLiteral(":999999999999")};
    int rendered = 0;
    for (const QString &argument : arguments) {
        QString text;
        for (const QString &input : inputs)
            text += QStringLiteral("{{ %1|%2%3 }}|").arg(input, filter, argument);
        const RenderResult result = renderFilterTemplate(text, oddValues());
        if (result.errorString.isEmpty()) {
            QCOMPARE(result.output.count(QLatin1Char('|')) >= inputs.size(), true);
            ++rendered;
        } else {
            const QString refusal = argument.isEmpty() ? QStringLiteral("Filter '%1' requires an argument")
                                                       : QStringLiteral("Filter '%1' takes no argument");
            QVERIFY2(result.errorString.startsWith(refusal.arg(filter)), qPrintable(result.errorString));
        }
    }
    QVERIFY(rendered > 0);
}

#endif
