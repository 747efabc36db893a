#include "hashedkey_p.h"

#include <QtTest/QTest>

using namespace Vorlin;

// A path's names are hashed when it is compiled; hashes made under another
// seed must be searched with the name hashed anew, and every hash whatever
// its size and crowding.
class TestHashedKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void valueInHash_data();
    void valueInHash();
};

void TestHashedKey::cleanup()
{
    QHashSeed::resetRandomGlobalSeed();
}

void TestHashedKey::valueInHash_data()
{
    QTest::addColumn<bool>("reseeded");
    QTest::addColumn<int>("keyCount");
    for (const bool reseeded : {false, true}) {
        for (const int keyCount : {0, 1, 7, 1000}) {
            const QByteArray name = (reseeded ? "another seed, " : "seed of the name, ") + QByteArray::number(keyCount)
                + " keys";
            QTest::newRow(name.constData()) << reseeded << keyCount;
        }
    }
}

void TestHashedKey::valueInHash()
{
    QFETCH(bool, reseeded);
    QFETCH(int, keyCount);
    QHashSeed::resetRandomGlobalSeed();
    QList<QString> names;
    QList<KeyHash> hashes;
    for (int i = 0; i <= keyCount; ++i) {
        names.append(QStringLiteral("key%1").arg(i));
        hashes.append(KeyHash::of(names.last()));
    }
    if (reseeded)
        QHashSeed::setDeterministicGlobalSeed();
    QVariantHash hash;
    for (int i = 0; i < keyCount; ++i)
        hash.insert(names.at(i), i);

    for (int i = 0; i < keyCount; ++i) {
        const QVariant *value = Vorlin::valueInHash(hash, names.at(i), hashes.at(i));
        QVERIFY2(value, qPrintable(names.at(i)));
        QCOMPARE(value->toInt(), i);
    }
    // A name the hash lacks, and one that a held name begins.
    QVERIFY(!Vorlin::valueInHash(hash, names.at(keyCount), hashes.at(keyCount)));
    const QString longer = QStringLiteral("key00");
    QVERIFY(!Vorlin::valueInHash(hash, longer, KeyHash::of(longer)));
}

QTEST_GUILESS_MAIN(TestHashedKey)
#include "tst_hashedkey.moc"
