/*
 * Checks a caching decorator placed in front of a template loader. init() builds a counting
 * loader, the cache around it and a bare engine anew for each test and data row, so the counts
 * start at zero. The tests load through the cache and then read the loader's counter, which shows
 * whether the cache answered by itself. Templates and null results stay in the cache until it is
 * cleared; exceptions pass through and leave nothing behind.
 */
#include "testengine.h"

#include <vorlin/cachingloaderdecorator.h>
#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/template.h>
#include <vorlin/templateloader.h>

#include <QtTest/QtTest>

#include <memory>

using namespace Vorlin;

namespace
{

// An in-memory loader that counts its loads and can be told to come back
// empty-handed for a name it claims.
class CountingLoader : public InMemoryTemplateLoader
{
public:
    Template loadByName(const QString &name, const Engine *engine) const override
    {
        // Counted before the outcome is known, so null results and exceptions from the base class
        // count as loads too.
        ++loads;
        if (name == nullName)
            return {};
        return InMemoryTemplateLoader::loadByName(name, engine);
    }

    bool canLoadTemplate(const QString &name) const override
    {
        return name == nullName || InMemoryTemplateLoader::canLoadTemplate(name);
    }

    std::pair<QString, QString> getMediaUri(const QString &fileName) const override
    {
        return {QStringLiteral("/media/"), fileName};
    }

    QString nullName;
    mutable int loads = 0;
};

} // namespace

class TestCachingLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loadsOnceAcrossEngines();
    void clearForcesReload();
    void nullResultIsCached();
    void exceptionIsNotCached();
    void answersOfTheWrappedLoader_data();
    void answersOfTheWrappedLoader();

private:
    QSharedPointer<CountingLoader> m_wrapped;
    std::unique_ptr<CachingLoaderDecorator> m_cache;
    std::unique_ptr<Engine> m_engine;
};

void TestCachingLoader::init()
{
    m_wrapped = QSharedPointer<CountingLoader>::create();
    m_wrapped->setTemplate(QStringLiteral("page"), QStringLiteral("text"));
    m_wrapped->nullName = QStringLiteral("vanished");
    m_cache = std::make_unique<CachingLoaderDecorator>(m_wrapped);
    m_engine = bareEngine();
}

void TestCachingLoader::loadsOnceAcrossEngines()
{
    QVERIFY(m_cache->isEmpty());
    const Template first = m_cache->loadByName(QStringLiteral("page"), m_engine.get());
    QVERIFY(first);

    auto otherEngine = bareEngine();
    const Template second = m_cache->loadByName(QStringLiteral("page"), otherEngine.get());
    QCOMPARE(second.get(), first.get());
    // The engine is no part of the key: a second engine gets the very template the first one made,
    // whose engine() is still the first.
    QCOMPARE(second->engine(), static_cast<const Engine *>(m_engine.get()));
    QCOMPARE(m_wrapped->loads, 1);
    QCOMPARE(m_cache->size(), 1);
    QVERIFY(!m_cache->isEmpty());

    // Through an engine's loader list as well.
    m_engine->addTemplateLoader(QSharedPointer<CachingLoaderDecorator>(m_cache.release()));
    // m_cache is null from here on, as release() passed the decorator on to the engine's list.
    QCOMPARE(m_engine->loadByName(QStringLiteral("page")).get(), first.get());
    QCOMPARE(m_wrapped->loads, 1);
}

void TestCachingLoader::clearForcesReload()
{
    const Template first = m_cache->loadByName(QStringLiteral("page"), m_engine.get());
    m_cache->clear();
    QCOMPARE(m_cache->size(), 0);
    QVERIFY(m_cache->isEmpty());

    const Template second = m_cache->loadByName(QStringLiteral("page"), m_engine.get());
    QVERIFY(second);
    // The first template is still held here, so the new one cannot have been given the same
    // address by chance.
    QVERIFY(second.get() != first.get());
    QCOMPARE(m_wrapped->loads, 2);
}

void TestCachingLoader::nullResultIsCached()
{
    QVERIFY(!m_cache->loadByName(QStringLiteral("vanished"), m_engine.get()));
    QCOMPARE(m_cache->size(), 1);
    QVERIFY(!m_cache->loadByName(QStringLiteral("vanished"), m_engine.get()));
    QCOMPARE(m_wrapped->loads, 1);
}

void TestCachingLoader::exceptionIsNotCached()
{
    // The second attempt shows that a failure is not remembered: the wrapped loader is asked
    // again, and its count is 1 and then 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            m_cache->loadByName(QStringLiteral("missing"), m_engine.get());
            QFAIL("the wrapped loader's exception did not come through");
        } catch (const Exception &e) {
            QCOMPARE(e.code(), int(ErrSyntax));
            QCOMPARE(e.message(), QStringLiteral("Couldn't load template missing. Template does not exist."));
        }
        QVERIFY(m_cache->isEmpty());
        QCOMPARE(m_wrapped->loads, attempt);
    }
}

void TestCachingLoader::answersOfTheWrappedLoader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loadFirst");

    QTest::newRow("cached name") << QStringLiteral("page") << true;
    QTest::newRow("uncached name") << QStringLiteral("page") << false;
    QTest::newRow("cached null") << QStringLiteral("vanished") << true;
    // Not loaded first, because loading this name throws.
    QTest::newRow("unknown name") << QStringLiteral("missing") << false;
}

void TestCachingLoader::answersOfTheWrappedLoader()
{
    QFETCH(QString, name);
    QFETCH(bool, loadFirst);

    if (loadFirst)
        m_cache->loadByName(name, m_engine.get());
    // The expected values are taken from the wrapped loader itself. Asking must not fill the
    // cache, hence the size of 0 for rows that load nothing.
    QCOMPARE(m_cache->canLoadTemplate(name), m_wrapped->canLoadTemplate(name));
    QCOMPARE(m_cache->getMediaUri(name), m_wrapped->getMediaUri(name));
    QCOMPARE(m_cache->size(), loadFirst ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestCachingLoader)

#include "tst_cachingloader.moc"
