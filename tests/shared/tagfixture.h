#ifndef VORLIN_TESTS_TAGFIXTURE_H
#define VORLIN_TESTS_TAGFIXTURE_H

#include "renderresult.h"

#include <vorlin/engine.h>

#include <QtCore/QObject>
#include <QtCore/QVariantHash>
#include <QtTest/QTest>

// A row of a tag table: template text, context values, and either the
// expected output or the expected error: its code and a part of its message.
inline void addTagColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantHash>("values");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("messagePart");
}

inline void addRow(const char *name, const QString &text, const QVariantHash &values,
                   const QString &output)
{
    QTest::newRow(name) << text << values << output << 0 << QString();
}

inline void addErrorRow(const char *name, const QString &text, int error,
                        const QString &messagePart, const QVariantHash &values = {})
{
    QTest::newRow(name) << text << values << QString() << error << messagePart;
}

inline QString templateName()
{
    return QStringLiteral("tagtest");
}

// Compiles and renders with a fresh engine that has the default libraries
// and the test libraries, compiled and scripted; the context is the caller's, so it can be
// inspected afterwards.
inline RenderResult renderTags(const QString &text, Vorlin::Context *c)
{
    Vorlin::Engine engine;
    engine.addPluginPath(QStringLiteral(VORLIN_TEST_PLUGIN_ROOT));
    // Script libraries of the script tests, run by the script host.
    engine.addPluginPath(QStringLiteral(VORLIN_TEST_SCRIPT_ROOT));
    engine.addDefaultLibrary(QStringLiteral("vorlin_scriptabletags"));
    return renderResult(engine.newTemplate(text, templateName()), c);
}

inline RenderResult renderTags(const QString &text, const QVariantHash &values = {})
{
    Vorlin::Context c(values);
    return renderTags(text, &c);
}

// The body of every table test.
inline void checkTagRow()
{
    QFETCH(QString, text);
    QFETCH(QVariantHash, values);
    QFETCH(QString, output);
    QFETCH(int, error);
    QFETCH(QString, messagePart);

    verifyRenderResult(renderTags(text, values), output, error, messagePart);
}

// An object whose properties templates read.
class Person : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name CONSTANT)
    Q_PROPERTY(QString city MEMBER m_city CONSTANT)
    Q_PROPERTY(int age MEMBER m_age CONSTANT)
public:
    Person(const QString &name, const QString &city, int age, QObject *parent = nullptr)
        : QObject(parent)
        , m_name(name)
        , m_city(city)
        , m_age(age)
    {
    }

private:
    QString m_name;
    QString m_city;
    int m_age;
};

inline QVariant objectValue(QObject *object)
{
    return QVariant::fromValue(object);
}

#endif
