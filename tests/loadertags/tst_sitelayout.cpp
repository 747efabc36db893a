/*
 * Renders two pages of a small site through three levels of inheritance and nested includes, and
 * compares the whole output. siteTemplates supplies the sources, siteValues the variables, and
 * pages_data one row per page with its expected text. For each row, pages puts a cache in front of
 * the fixture's loader, renders twice with a new context each time, and then reads the load counts
 * kept by the loader behind the cache. Those counts mean something only after both renderings.
 */
#include "loaderfixture.h"

#include <vorlin/cachingloaderdecorator.h>

#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using Vorlin::Context;
using Vorlin::Template;

namespace
{

// A shop: a layout for every page, a section layout for the account pages,
// and two pages of that section, with includes at every level.
QVariantHash siteTemplates()
{
    return {
        {u"layout.html"_s,
         u"<title>{% block title %}{{ site }}{% endblock %}</title>\n"
         u"{% include \"nav.html\" %}\n"
         u"{% block body %}{% endblock %}\n"
         u"<footer>{% block footer %}{{ site }}{% endblock %}</footer>"_s},
        {u"nav.html"_s,
         u"<nav>{% for link in links %}{% if link.url == current %}<b>{{ link.title }}</b>"
         u"{% else %}<a href=\"{{ link.url }}\">{{ link.title }}</a>{% endif %}{% endfor %}</nav>"_s},
        {u"account.html"_s,
         u"{% extends \"layout.html\" %}"
         u"{% block title %}Account - {{ block.super }}{% endblock %}"
         u"{% block body %}<aside>{% block sidebar %}{% include \"help.html\" %}{% endblock "
         u"%}</aside>"
         u"<main>{% block main %}{% endblock %}</main>{% endblock %}"_s},
        {u"help.html"_s, u"Help: {{ phone|default:\"none\" }}"_s},
        {u"orders.html"_s,
         u"{% extends \"account.html\" %}"
         u"{% block title %}Orders - {{ block.super }}{% endblock %}"
         u"{% block sidebar %}{{ block.super }} | {{ orders|length }} orders{% endblock %}"
         u"{% block main %}{% for order in orders %}"
         u"{% include \"row.html\" with number=forloop.counter %}"
         u"{% empty %}No orders.{% endfor %}{% endblock %}"_s},
        {u"row.html"_s, u"<p>{{ number }}. {{ order.item }} x{{ order.quantity }}</p>"_s},
        {u"profile.html"_s,
         u"{% extends \"account.html\" %}"
         u"{% block main %}{% include \"help.html\" with phone=\"555\" only %}{% endblock %}"
         u"{% block footer %}{{ block.super }}, {{ user }}{% endblock %}"_s},
    };
}

QVariantHash siteValues(const QString &current)
{
    // No value named phone is defined here, so help.html falls back to none unless an include
    // passes one.
    const QVariantList links{QVariantHash{{u"url"_s, u"/orders"_s}, {u"title"_s, u"Orders"_s}},
                             QVariantHash{{u"url"_s, u"/profile"_s}, {u"title"_s, u"Profile"_s}}};
    // The ampersand checks escaping: it must come out escaped in the expected orders page.
    const QVariantList orders{QVariantHash{{u"item"_s, u"Gears & cogs"_s}, {u"quantity"_s, 12}},
                              QVariantHash{{u"item"_s, u"Cards"_s}, {u"quantity"_s, 400}}};
    return {{u"site"_s, u"Shop"_s},
            {u"links"_s, links},
            {u"current"_s, current},
            {u"orders"_s, orders},
            {u"user"_s, u"ada"_s}};
}

} // namespace

class TestSiteLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pages_data();
    void pages();
};

void TestSiteLayout::pages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    const QString orderNav = u"<nav><b>Orders</b><a href=\"/profile\">Profile</a></nav>\n"_s;
    // The title grows through block.super: the layout gives Shop, account makes it Account - Shop,
    // and orders puts Orders - in front. The sidebar works likewise, keeping Help: none and adding
    // the count.
    QTest::newRow("orders") << u"orders.html"_s
                            << u"<title>Orders - Account - Shop</title>\n"_s + orderNav
            + u"<aside>Help: none | 2 orders</aside><main><p>1. Gears &amp; cogs x12</p>"
              u"<p>2. Cards x400</p></main>\n<footer>Shop</footer>"_s;
    // The include in main passes 555 and the one in the sidebar passes nothing, so help.html gives
    // two different texts on one page.
    QTest::newRow("profile")
        << u"profile.html"_s
        << u"<title>Account - Shop</title>\n"
           u"<nav><a href=\"/orders\">Orders</a><b>Profile</b></nav>\n"
           u"<aside>Help: none</aside><main>Help: 555</main>\n<footer>Shop, ada</footer>"_s;
}

// Every page is rendered twice through a caching loader, so that the second
// rendering reuses templates the first one compiled.
void TestSiteLayout::pages()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);

    TemplateSet set(siteTemplates());
    Vorlin::Engine engine;
    engine.addTemplateLoader(QSharedPointer<Vorlin::CachingLoaderDecorator>::create(set.loader));
    // current must equal one of the link URLs, since nav.html prints that link in bold instead of
    // as an anchor.
    const QString current = page == u"orders.html"_s ? u"/orders"_s : u"/profile"_s;
    for (int run = 0; run < 2; ++run) {
        const Template t = engine.loadByName(page);
        Context c(siteValues(current));
        const QString output = t->render(&c);
        QVERIFY2(t->error() == 0, qPrintable(t->errorString()));
        QCOMPARE(output, expected);
    }
    // One load per name, although row.html is included for both orders, help.html twice in the
    // profile, and each page is rendered twice.
    for (auto it = set.loader->loads.cbegin(); it != set.loader->loads.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
}

QTEST_GUILESS_MAIN(TestSiteLayout)
#include "tst_sitelayout.moc"
