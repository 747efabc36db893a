#ifndef VORLIN_TESTS_RENDERRESULT_H
#define VORLIN_TESTS_RENDERRESULT_H

#include <vorlin/context.h>
#include <vorlin/template.h>

#include <QtTest/QTest>

// What a compiled template gave: its output, or the error that stopped it.
struct RenderResult {
    QString output;
    int error = 0;
    QString errorString;
};

// Renders @p t unless it failed to compile, and reports the outcome.
inline RenderResult renderResult(const Vorlin::Template &t, Vorlin::Context *c)
{
    RenderResult result;
    if (t->error() == 0)
        result.output = t->render(c);
    result.error = t->error();
    result.errorString = t->errorString();
    return result;
}

// Checks a result against a table row: the output when no error is expected,
// otherwise the error's code and a part of its message.
inline void verifyRenderResult(const RenderResult &result, const QString &output, int error,
                               const QString &messagePart)
{
    QVERIFY2(result.error == error, qPrintable(result.errorString));
    if (error == 0)
        QCOMPARE(result.output, output);
    else
        QVERIFY2(result.errorString.contains(messagePart), qPrintable(result.errorString));
}

#endif
