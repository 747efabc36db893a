/*
 * Supplies repeatable sample people for the benchmarks, as QObjects with properties and as nested
 * hashes. A Person derives its whole record from one index, creates its address as a child object,
 * holds its badge by value and does not change afterwards. personAsHash() copies that record
 * through the getters, using the property names as keys, so the same template works on either
 * form.
 */
#ifndef VORLIN_BENCH_PEOPLE_H
#define VORLIN_BENCH_PEOPLE_H

#include <QtCore/QObject>
#include <QtCore/QVariant>

namespace VorlinBench
{

/// A value type with properties, read through its meta-object.
struct Badge {
    // The macro leaves the access private, so the public: after the properties is needed to reach
    // the members.
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int level MEMBER level)
public:
    QString label;
    int level = 0;
};

class Address : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString city READ city CONSTANT)
    Q_PROPERTY(QString street READ street CONSTANT)
public:
    Address(const QString &city, const QString &street, QObject *parent)
        : QObject(parent)
        , m_city(city)
        , m_street(street)
    {
    }
    QString city() const { return m_city; }
    QString street() const { return m_street; }

private:
    const QString m_city;
    const QString m_street;
};

/// A person with a plain, an enumerated, a nested-object and a gadget property.
class Person : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Role role READ role CONSTANT)
    Q_PROPERTY(Address *address READ address CONSTANT)
    Q_PROPERTY(VorlinBench::Badge badge READ badge CONSTANT)
public:
    // The constructor casts i % 3 to this type, so the values must stay 0 to 2.
    enum Role {
        Guest,
        Member,
        Admin
    };
    // Registers the key names with the meta-object, so that Admin can be found by name.
    Q_ENUM(Role)

    Person(int i, QObject *parent)
        : QObject(parent)
        , m_name(i % 3 ? QStringLiteral("Person %1").arg(i) : QStringLiteral("Tom & \"Jerry\" %1").arg(i))
        , m_role(Role(i % 3))
        , m_address(new Address(QStringLiteral("City %1").arg(i % 17), QStringLiteral("<%1> Main St").arg(i), this))
        , m_badge{QStringLiteral("badge-%1").arg(i % 5), i % 9}
    {
    }
    QString name() const { return m_name; }
    Role role() const { return m_role; }
    Address *address() const { return m_address; }
    Badge badge() const { return m_badge; }

private:
    // Person 20, for example, is "Person 20", an Admin in City 3 with badge-0 at level 2. Indexes
    // divisible by 3 get a name that needs escaping.
    const QString m_name;
    const Role m_role;
    // Deleted by QObject's parent-child ownership, as the constructor passes this as parent.
    Address *const m_address;
    const Badge m_badge;
};

/// The same person as nested hashes, the way data from JSON arrives.
inline QVariantHash personAsHash(const Person &p)
{
    return {{QStringLiteral("name"), p.name()},
            {QStringLiteral("role"), int(p.role())},
            {QStringLiteral("address"),
             QVariantHash{{QStringLiteral("city"), p.address()->city()},
                          {QStringLiteral("street"), p.address()->street()}}},
            {QStringLiteral("badge"),
             QVariantHash{{QStringLiteral("label"), p.badge().label}, {QStringLiteral("level"), p.badge().level}}}};
}

} // namespace VorlinBench

#endif
