/*
 * Renders small sets of in-memory templates and compares either the text they give or the error
 * code and message, for the block, extends and include tags. Most slots are table-driven: a data
 * slot fills columns through addColumns, row and errorRow, and checkRow fetches the current row,
 * renders it and hands the result to verifyRenderResult. The other slots build an engine or a
 * TemplateSet themselves, because they look at what the output alone can't show: how often a
 * loader was asked, what a failed rendering leaves in the context, and whether templates are
 * freed.
 */
#include "loaderfixture.h"

#include <vorlin/cachingloaderdecorator.h>
#include <vorlin/exception.h>

#include <QtCore/QWeakPointer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using Vorlin::Context;
using Vorlin::Template;

namespace
{

// The order and types here must match the values streamed by row() and errorRow(), and the names
// must match the QFETCH calls in checkRow(). Qt Test checks this only at run time, so a mismatch
// still compiles.
void addColumns()
{
    QTest::addColumn<QVariantHash>("texts");
    QTest::addColumn<QVariantHash>("values");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("messagePart");
}

// A row that must succeed: error 0 and an empty message part. The values come last so that rows
// which need no context can leave them out.
void row(const char *name, const QVariantHash &texts, const QString &output,
         const QVariantHash &values = {})
{
    QTest::newRow(name) << texts << values << output << 0 << QString();
}

// A row that must fail: the expected output is empty. The error is taken as int, so that an enum
// value is converted before it goes into the int column.
void errorRow(const char *name, const QVariantHash &texts, int error, const QString &messagePart,
              const QVariantHash &values = {})
{
    QTest::newRow(name) << texts << values << QString() << error << messagePart;
}

// QFETCH reads the row that is running now, so this works only when called from a test slot whose
// data slot began with addColumns().
void checkRow()
{
    QFETCH(QVariantHash, texts);
    QFETCH(QVariantHash, values);
    QFETCH(QString, output);
    QFETCH(int, error);
    QFETCH(QString, messagePart);

    verifyRenderResult(renderPage(texts, values), output, error, messagePart);
}

// Shared parent with two blocks. Rendered alone it gives <A|B>, so the expected text shows at once
// which of the two a child replaced.
const QString base = u"<{% block a %}A{% endblock %}|{% block b %}B{% endblock %}>"_s;

// Three levels: root has one branch, and the branch has the same leaf twice. A leaf has no
// children key, so a template that loops over n.children stops recursing there.
QVariantHash tree()
{
    const QVariantHash leaf{{u"name"_s, u"leaf"_s}};
    const QVariantHash branch{{u"name"_s, u"branch"_s}, {u"children"_s, QVariantList{leaf, leaf}}};
    return QVariantHash{{u"name"_s, u"root"_s}, {u"children"_s, QVariantList{branch}}};
}

} // namespace

// Qt Test runs the private slots, and calls a slot named x_data first to fill the table for x. The
// slots that just call checkRow() share one column layout; relativeNames, templateValues and
// scopesArePoppedOnError declare their own columns, and the slots without a data slot run once.
class TestLoaderTags : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inheritance_data();
    void inheritance() { checkRow(); }
    void include_data();
    void include() { checkRow(); }
    void relativeNames_data();
    void relativeNames();
    void errors_data();
    void errors() { checkRow(); }
    void recursion_data();
    void recursion() { checkRow(); }

    void templateValues_data();
    void templateValues();
    void literalParentIsLoadedOnce();
    void includeIsLoadedOncePerRendering();
    void scopesArePoppedOnError_data();
    void scopesArePoppedOnError();
    void cachedTemplatesAreReleased();
};

void TestLoaderTags::inheritance_data()
{
    addColumns();
    row("block without a parent", {{u"page"_s, u"x{% block a %}A{% endblock %}y"_s}}, u"xAy"_s);
    row("overridden and kept blocks",
        {{u"base"_s, base}, {u"page"_s, u"{% extends \"base\" %}{% block b %}C{% endblock %}"_s}},
        u"<A|C>"_s);
    row("single-quoted parent",
        {{u"base"_s, base}, {u"page"_s, u"{% extends 'base' %}{% block a %}C{% endblock %}"_s}},
        u"<C|B>"_s);
    row("end tag with the name",
        {{u"base"_s, base}, {u"page"_s, u"{% extends \"base\" %}{% block a %}C{% endblock a %}"_s}},
        u"<C|B>"_s);
    // Output made before the extends tag stays in front of the parent's, hence the leading
    // newline. Both pieces of "lost" go, because after extends a child contributes just its
    // blocks.
    row("text before extends is kept, text outside blocks is not",
        {{u"base"_s, base},
         {u"page"_s, u"\n{% extends \"base\" %}lost{% block a %}C{% endblock %}lost"_s}},
        u"\n<C|B>"_s);
    row("a block the parent lacks is not shown",
        {{u"base"_s, base}, {u"page"_s, u"{% extends \"base\" %}{% block z %}Z{% endblock %}"_s}},
        u"<A|B>"_s);
    // block.super stands for the parent's version of the same block, here A, so the child's
    // brackets are put around it.
    row("block.super",
        {{u"base"_s, base},
         {u"page"_s, u"{% extends \"base\" %}{% block a %}[{{ block.super }}]{% endblock %}"_s}},
        u"<[A]|B>"_s);
    row("block.super in the root is empty",
        {{u"page"_s, u"{% block a %}[{{ block.super }}]{% endblock %}"_s}}, u"[]"_s);
    // The value <b> is escaped once, when the parent's block prints it. The result of block.super
    // must then count as already escaped, or the child would turn &lt; into &amp;lt;.
    row("block.super is escaped once",
        {{u"base"_s, u"{% block a %}{{ html }}{% endblock %}"_s},
         {u"page"_s, u"{% extends \"base\" %}{% block a %}{{ block.super }}{% endblock %}"_s}},
        u"&lt;b&gt;"_s, {{u"html"_s, u"<b>"_s}});
    // Block a climbs one level at a time: p, then m from middle, then r from root. Middle has no
    // block b, so the page's super for b goes straight to root and gives PR.
    row("three levels with super at each",
        {{u"root"_s, u"{% block a %}r{% endblock %}{% block b %}R{% endblock %}"_s},
         {u"middle"_s, u"{% extends \"root\" %}{% block a %}m{{ block.super }}{% endblock %}"_s},
         {u"page"_s,
          u"{% extends \"middle\" %}{% block a %}p{{ block.super }}{% endblock %}"
          u"{% block b %}P{{ block.super }}{% endblock %}"_s}},
        u"pmrPR"_s);
    // The page overrides just the inner block, so the outer text comes from the parent and the
    // inner slot in it is filled with I.
    row("nested block overridden alone",
        {{u"base"_s, u"{% block outer %}O[{% block inner %}i{% endblock %}]{% endblock %}"_s},
         {u"page"_s, u"{% extends \"base\" %}{% block inner %}I{% endblock %}"_s}},
        u"O[I]"_s);
    row("outer block replaced together with its inner block",
        {{u"base"_s, u"{% block outer %}O[{% block inner %}i{% endblock %}]{% endblock %}"_s},
         {u"page"_s,
          u"{% extends \"base\" %}{% block outer %}X{% block inner %}Y{% endblock %}{% endblock %}"_s}},
        u"XY"_s);
    // The block is rendered anew in each round, and both the child's text and the parent's see the
    // loop variable. For n = 1 the child prints 1 and super prints 1 again, which gives (11).
    row("block in a loop of the parent",
        {{u"base"_s, u"{% for n in nums %}{% block item %}{{ n }}{% endblock %}{% endfor %}"_s},
         {u"page"_s,
          u"{% extends \"base\" %}{% block item %}({{ n }}{{ block.super }}){% endblock %}"_s}},
        u"(11)(22)"_s, {{u"nums"_s, QVariantList{1, 2}}});
    // The variable "no" is not set, so the condition is false, yet the block still overrides.
    // Blocks are found by their place in the template, not by running the tags around them.
    row("block in a condition of the child still counts",
        {{u"base"_s, base},
         {u"page"_s,
          u"{% extends \"base\" %}{% if no %}{% block a %}C{% endblock %}{% endif %}"_s}},
        u"<C|B>"_s);
    row("the parent sees the context",
        {{u"base"_s, u"{{ title }}:{% block a %}{% endblock %}"_s},
         {u"page"_s, u"{% extends \"base\" %}{% block a %}{{ title|upper }}{% endblock %}"_s}},
        u"t:T"_s, {{u"title"_s, u"t"_s}});
    // The name is known only once there is a context, so this parent can't be looked up when the
    // page is loaded.
    row("parent named by a variable",
        {{u"base"_s, base}, {u"page"_s, u"{% extends layout %}{% block a %}C{% endblock %}"_s}},
        u"<C|B>"_s, {{u"layout"_s, u"base"_s}});
    row("parent named through a filter",
        {{u"base"_s, base},
         {u"page"_s, u"{% extends \"BASE\"|lower %}{% block a %}C{% endblock %}"_s}},
        u"<C|B>"_s);
    // Inside the block the name "block" hides the caller's variable of that name; after endblock
    // the caller's value is visible again. Super is empty in a root template, so "mine" is all
    // that is printed.
    row("the block variable goes with its block",
        {{u"page"_s, u"{% block a %}{{ block.super }}{% endblock %}{{ block }}"_s}}, u"mine"_s,
        {{u"block"_s, u"mine"_s}});
}

void TestLoaderTags::include_data()
{
    addColumns();
    // Prints both variables between brackets. An unset one prints nothing, so the output shows
    // which values reached the include.
    const QString inc = u"[{{ name }}{{ other }}]"_s;
    row("quoted name", {{u"inc"_s, inc}, {u"page"_s, u"a{% include \"inc\" %}b"_s}}, u"a[N]b"_s,
        {{u"name"_s, u"N"_s}});
    row("name in a variable", {{u"inc"_s, inc}, {u"page"_s, u"{% include which %}"_s}}, u"[N]"_s,
        {{u"name"_s, u"N"_s}, {u"which"_s, u"inc"_s}});
    // The bound values are worked out in the outer context: other becomes n from the outer N, not
    // x from the new name. After the include, name is N again.
    row("with binds for the include only",
        {{u"inc"_s, inc},
         {u"page"_s, u"{% include \"inc\" with name=\"x\" other=name|lower %}{{ name }}"_s}},
        u"[xn]N"_s, {{u"name"_s, u"N"_s}});
    // The context still holds name = N, but the include sees just the bound value, so the first
    // slot stays empty.
    row("only hides the rest of the context",
        {{u"inc"_s, inc}, {u"page"_s, u"{% include \"inc\" with other=1 only %}"_s}}, u"[1]"_s,
        {{u"name"_s, u"N"_s}});
    row("only before with",
        {{u"inc"_s, inc}, {u"page"_s, u"{% include \"inc\" only with other=1 %}"_s}}, u"[1]"_s,
        {{u"name"_s, u"N"_s}});
    row("only alone", {{u"inc"_s, inc}, {u"page"_s, u"{% include \"inc\" only %}"_s}}, u"[]"_s,
        {{u"name"_s, u"N"_s}});
    // "only" hides variables, not the escaping state. If the include started from a fresh state,
    // <b> would come out escaped.
    row("only keeps auto-escaping off",
        {{u"inc"_s, u"{{ v }}"_s},
         {u"page"_s,
          u"{% autoescape off %}{% include \"inc\" with v=html only %}{% endautoescape %}"_s}},
        u"<b>"_s, {{u"html"_s, u"<b>"_s}});
    // The included template also sees forloop, which is why the comma is left out after the last
    // number.
    row("in a loop",
        {{u"inc"_s, u"{{ n }}{% if not forloop.last %},{% endif %}"_s},
         {u"page"_s, u"{% for n in nums %}{% include \"inc\" %}{% endfor %}"_s}},
        u"1,2,3"_s, {{u"nums"_s, QVariantList{1, 2, 3}}});
    // The name is evaluated again in each round, so a template found in one round must not be
    // reused when the name changes.
    row("a different template per iteration",
        {{u"x"_s, u"X"_s},
         {u"y"_s, u"Y"_s},
         {u"page"_s, u"{% for n in names %}{% include n %}{% endfor %}"_s}},
        u"XYX"_s, {{u"names"_s, QStringList{u"x"_s, u"y"_s, u"x"_s}}});
    // Both header and base have a block a. The page's override reaches the one in base and leaves
    // the included one alone, which gives h and then P.
    row("the included template's blocks are its own",
        {{u"header"_s, u"{% block a %}h{% endblock %}"_s},
         {u"base"_s, u"{% include \"header\" %}{% block a %}b{% endblock %}"_s},
         {u"page"_s, u"{% extends \"base\" %}{% block a %}P{% endblock %}"_s}},
        u"hP"_s);
    // Two inheritance chains are active at once: page over base, and inc over card inside it. They
    // must not mix. Super adds nothing here, as block a is empty in base.
    row("an included template that extends another",
        {{u"card"_s, u"({% block body %}{% endblock %})"_s},
         {u"inc"_s, u"{% extends \"card\" %}{% block body %}{{ name }}{% endblock %}"_s},
         {u"base"_s, u"{% block a %}{% endblock %}"_s},
         {u"page"_s,
          u"{% extends \"base\" %}{% block a %}{% include \"inc\" %}{{ block.super }}{% endblock %}"_s}},
        u"(N)"_s, {{u"name"_s, u"N"_s}});
    // Each level rebinds n in its own loop, and the recursion ends at the leaves, whose loop has
    // nothing to run over.
    row("a recursive include that ends by itself",
        {{u"node"_s,
          u"{{ n.name }}{% for n in n.children %}({% include \"node\" %}){% endfor %}"_s},
         {u"page"_s, u"{% include \"node\" with n=tree %}"_s}},
        u"root(branch(leaf)(leaf))"_s, {{u"tree"_s, tree()}});
}

// These rows carry the page's name too, because a relative name is resolved against the directory
// of the template that holds the tag.
void TestLoaderTags::relativeNames_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QVariantHash>("texts");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("messagePart");

    // The two base.html templates use different brackets, < > at the root and [ ] in shop, so the
    // output tells which one was picked.
    const QVariantHash site{{u"base.html"_s, u"<{% block b %}{% endblock %}>"_s},
                            {u"shop/row.html"_s, u"row"_s},
                            {u"shop/part/cell.html"_s, u"cell"_s},
                            {u"shop/base.html"_s, u"[{% block b %}{% endblock %}]"_s}};
    // Returns a copy of the site with one template added, so that rows don't see each other's
    // pages.
    const auto with = [&site](const QString &name, const QString &text) {
        QVariantHash texts = site;
        texts.insert(name, text);
        return texts;
    };
    QTest::newRow("include beside") << u"shop/page"_s << with(u"shop/page"_s, u"{% include \"./row.html\" %}"_s)
                                    << u"row"_s << 0 << QString();
    QTest::newRow("include below, single quotes")
        << u"shop/page"_s << with(u"shop/page"_s, u"{% include './part/cell.html' %}"_s) << u"cell"_s << 0 << QString();
    // The page is in shop/part, so one step up gives shop/row.html.
    QTest::newRow("include from a sub-directory upwards")
        << u"shop/part/page"_s << with(u"shop/part/page"_s, u"{% include \"../row.html\" %}"_s) << u"row"_s << 0 << QString();
    QTest::newRow("extends upwards") << u"shop/page"_s
                                     << with(u"shop/page"_s, u"{% extends \"../base.html\" %}{% block b %}x{% endblock %}"_s)
                                     << u"<x>"_s << 0 << QString();
    QTest::newRow("extends beside") << u"shop/page"_s
                                    << with(u"shop/page"_s, u"{% extends \"./base.html\" %}{% block b %}x{% endblock %}"_s)
                                    << u"[x]"_s << 0 << QString();
    // From shop/page the name goes down into shop/part and back up, which leaves shop/row.html.
    QTest::newRow("dot steps inside") << u"shop/page"_s
                                      << with(u"shop/page"_s, u"{% include \"./part/../row.html\" %}"_s) << u"row"_s << 0 << QString();
    QTest::newRow("names without ./ are from the root")
        << u"shop/page"_s << with(u"shop/page"_s, u"{% include \"shop/row.html\" %}"_s) << u"row"_s << 0 << QString();
    // The first step up from shop reaches the root and the second leaves it, which is an error and
    // not a lookup at the root. The int() is needed because Qt Test compares the streamed type
    // with the column's type.
    QTest::newRow("include climbs above the root")
        << u"shop/page"_s << with(u"shop/page"_s, u"{% include \"../../row.html\" %}"_s)
        << QString() << int(Vorlin::ErrSyntax)
        << u"The relative name \"../../row.html\" climbs above the template root from template shop/page"_s;
    // The page is at the root itself, so a single step up is already too far.
    QTest::newRow("extends climbs above the root")
        << u"page"_s << with(u"page"_s, u"{% extends \"../base.html\" %}"_s)
        << QString() << int(Vorlin::ErrSyntax)
        << u"The relative name \"../base.html\" climbs above the template root from template page"_s;
}

void TestLoaderTags::relativeNames()
{
    QFETCH(QString, page);
    QFETCH(QVariantHash, texts);
    QFETCH(QString, output);
    QFETCH(int, error);
    QFETCH(QString, messagePart);

    // Uses the renderPage() form that takes the page's name, since here the template to render
    // differs from row to row.
    Vorlin::Context c;
    verifyRenderResult(renderPage(texts, &c, page), output, error, messagePart);
}

void TestLoaderTags::errors_data()
{
    addColumns();
    const int syntax = Vorlin::ErrSyntax;
    errorRow("missing parent", {{u"page"_s, u"{% extends \"nope\" %}"_s}}, syntax,
             u"Template not found, nope, line 0, page"_s);
    // The error code is the one from compiling the parent, not the general syntax error, and the
    // message names base, where the fault lies.
    errorRow("parent that does not compile",
             {{u"base"_s, u"{% block a %}"_s}, {u"page"_s, u"{% extends \"base\" %}"_s}},
             Vorlin::ErrUnclosedBlockTag, u"Unclosed tag in template base"_s);
    // Plain text may stand before extends, as a row in inheritance_data() shows, but a variable or
    // tag may not.
    errorRow("extends after a tag",
             {{u"base"_s, base}, {u"page"_s, u"{{ x }}{% extends \"base\" %}"_s}}, syntax,
             u"Node appeared twice"_s);
    errorRow("extends twice",
             {{u"base"_s, base}, {u"page"_s, u"{% extends \"base\" %}{% extends \"base\" %}"_s}},
             syntax, u"'extends' tag: may appear only once"_s);
    errorRow("extends without a name", {{u"page"_s, u"{% extends %}"_s}}, syntax,
             u"'extends' tag: takes one argument"_s);
    errorRow("extends a number", {{u"page"_s, u"{% extends 5 %}"_s}}, syntax,
             u"'extends' tag: needs a template name, got 5"_s);
    errorRow(
        "parent variable missing", {{u"page"_s, u"{% extends layout %}"_s}}, syntax,
        u"'extends' tag: layout is neither a template nor a template name, extended by page"_s);
    // Differs from the missing literal parent above: the name comes from the context, so the
    // failure arises during rendering and the message says which template extends it.
    errorRow("parent variable names a missing template", {{u"page"_s, u"{% extends layout %}"_s}},
             syntax, u"Template not found, nope, extended by page"_s, {{u"layout"_s, u"nope"_s}});
    errorRow("block without a name", {{u"page"_s, u"{% block %}{% endblock %}"_s}}, syntax,
             u"'block' tag: takes one argument"_s);
    // A name must be unique in the whole template, even when the second block sits inside a
    // condition.
    errorRow("block name twice",
             {{u"page"_s,
               u"{% block a %}{% endblock %}{% if x %}{% block a %}{% endblock %}{% endif %}"_s}},
             syntax, u"'block' tag: the name 'a' appears more than once"_s);
    errorRow("endblock with another name", {{u"page"_s, u"{% block a %}{% endblock b %}"_s}},
             Vorlin::ErrInvalidBlockTag, u"'endblock', expected 'endblock', 'endblock a'"_s);
    errorRow("unclosed block", {{u"page"_s, u"{% block a %}"_s}}, Vorlin::ErrUnclosedBlockTag,
             u"'block' tag: Unclosed tag in template page. Expected one of: (endblock)"_s);
    errorRow("missing include", {{u"page"_s, u"{% include \"nope\" %}"_s}}, syntax,
             u"Template not found, nope, included from page"_s);
    // The message names inc, the template that holds the failing tag, and not the page where
    // rendering began.
    errorRow("missing include inside an include",
             {{u"inc"_s, u"{% include \"nope\" %}"_s}, {u"page"_s, u"{% include \"inc\" %}"_s}},
             syntax, u"Template not found, nope, included from inc"_s);
    errorRow("include that does not compile",
             {{u"inc"_s, u"{% if %}{% endif %}"_s}, {u"page"_s, u"{% include \"inc\" %}"_s}},
             syntax, u"included from page"_s);
    errorRow("include without a name", {{u"page"_s, u"{% include %}"_s}}, syntax,
             u"'include' tag: takes at least one argument"_s);
    errorRow("include name that is no name", {{u"page"_s, u"{% include which %}"_s}}, syntax,
             u"'include' tag: which is neither a template nor a template name"_s,
             {{u"which"_s, 3}});
    // The inc template exists here, so the unknown option is the one thing that can fail.
    errorRow("include with an unknown option",
             {{u"inc"_s, u""_s}, {u"page"_s, u"{% include \"inc\" also %}"_s}}, syntax,
             u"unknown option 'also'"_s);
    // There is no inc template in this row, yet the option error is expected: the options are
    // checked before the name is looked up.
    errorRow("include with nothing to bind", {{u"page"_s, u"{% include \"inc\" with only %}"_s}},
             syntax, u"'with' needs at least one name=value"_s);
    errorRow("include option twice", {{u"page"_s, u"{% include \"inc\" only only %}"_s}}, syntax,
             u"'only' given twice"_s);
    errorRow("include binding with an unknown filter",
             {{u"page"_s, u"{% include \"inc\" with a=b|nosuchfilter %}"_s}},
             Vorlin::ErrUnknownFilter, u"'include' tag: Unknown filter: nosuchfilter"_s);
    errorRow("include name with an unknown filter",
             {{u"page"_s, u"{% include \"inc\"|nosuchfilter %}"_s}}, Vorlin::ErrUnknownFilter,
             u"'include' tag: Unknown filter: nosuchfilter"_s);
    errorRow("parent name with an unknown filter",
             {{u"page"_s, u"{% extends \"base\"|nosuchfilter %}"_s}}, Vorlin::ErrUnknownFilter,
             u"'extends' tag: Unknown filter: nosuchfilter"_s);
}

// Two separate guards are covered. A loop of quoted parent names is reported as circular with its
// path, while loops through variables or includes run until the nesting limit of 64 stops them.
void TestLoaderTags::recursion_data()
{
    addColumns();
    const int syntax = Vorlin::ErrSyntax;
    errorRow("page extends itself", {{u"page"_s, u"{% extends \"page\" %}"_s}}, syntax,
             u"Circular template inheritance: page -> page"_s);
    errorRow("page extends itself through another",
             {{u"b"_s, u"{% extends \"page\" %}"_s}, {u"page"_s, u"{% extends \"b\" %}"_s}}, syntax,
             u"Circular template inheritance: page -> b -> page"_s);
    // The reported path begins at b, where the loop starts, and leaves out the page that leads
    // into it.
    errorRow("a loop above the page",
             {{u"b"_s, u"{% extends \"c\" %}"_s},
              {u"c"_s, u"{% extends \"b\" %}"_s},
              {u"page"_s, u"{% extends \"b\" %}"_s}},
             syntax, u"Circular template inheritance: b -> c -> b"_s);
    errorRow("page extends itself through a variable", {{u"page"_s, u"{% extends me %}"_s}}, syntax,
             u"Templates nested more than 64 levels deep: page -> page"_s, {{u"me"_s, u"page"_s}});
    errorRow("page includes itself", {{u"page"_s, u"x{% include \"page\" %}"_s}}, syntax,
             u"Templates nested more than 64 levels deep: page -> page"_s);
    errorRow("page includes itself through another",
             {{u"b"_s, u"{% include \"page\" %}"_s}, {u"page"_s, u"{% include \"b\" %}"_s}}, syntax,
             u"Templates nested more than 64 levels deep: page -> b -> page"_s);
    errorRow("include and extends in a loop",
             {{u"base"_s, u"{% include \"page\" %}"_s}, {u"page"_s, u"{% extends \"base\" %}"_s}},
             syntax, u"Templates nested more than 64 levels deep: page -> base -> page"_s);
    // Builds page, t1 and so on up to t69, which extends a t70 that isn't in the set. The limit of
    // 64 must stop the chain before that missing parent is reached; otherwise the error would be
    // "Template not found".
    QVariantHash chain{{u"page"_s, u"{% extends \"t1\" %}"_s}};
    for (int i = 1; i < 70; ++i)
        chain.insert(u"t%1"_s.arg(i), u"{% extends \"t%1\" %}"_s.arg(i + 1));
    errorRow("a long chain of parents", chain, syntax,
             u"Templates nested more than 64 levels deep: page -> t1 -> t2"_s);
    // Starts at depth 0 and includes itself until depth is 64, then prints it. So 64 nested
    // includes below the page are still allowed.
    row("nesting just within the limit",
        {{u"page"_s,
          u"{% if depth < 64 %}{% include \"page\" with depth=depth|add:1 %}"
          u"{% else %}{{ depth }}{% endif %}"_s}},
        u"64"_s, {{u"depth"_s, 0}});
}

void TestLoaderTags::templateValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("extends") << u"{% extends layout %}{% block a %}C{% endblock %}"_s;
    QTest::newRow("include") << u"{% include layout %}"_s;
}

// A Template in the context is used as it is, without asking the loaders.
void TestLoaderTags::templateValues()
{
    QFETCH(QString, text);
    TemplateSet set({{u"page"_s, text}});
    // Made directly from text, so the loader has no template called layout. If the tag fell back
    // to a lookup by name, it would fail.
    const Template layout
        = set.engine.newTemplate(u"<{% block a %}A{% endblock %}>"_s, u"layout"_s);
    Context c({{u"layout"_s, QVariant::fromValue(layout)}});
    const Template page = set.engine.loadByName(u"page"_s);
    const QString output = page->render(&c);
    // Checked before the output, so that a failure shows the engine's own message and not just two
    // differing strings.
    QVERIFY2(page->error() == 0, qPrintable(page->errorString()));
    // The extends row replaces block a with C; the include row shows the layout unchanged, with A.
    QCOMPARE(output, text.startsWith(u"{% extends"_s) ? u"<C>"_s : u"<A>"_s);
    QCOMPARE(set.loader->loads.value(u"layout"_s), 0);
}

void TestLoaderTags::literalParentIsLoadedOnce()
{
    TemplateSet set({{u"base"_s, base},
                     {u"page"_s, u"{% extends \"base\" %}{% block a %}{{ n }}{% endblock %}"_s},
                     {u"dynamic"_s, u"{% extends \"BASE\"|lower %}"_s}});
    const Template page = set.engine.loadByName(u"page"_s);
    const Template dynamic = set.engine.loadByName(u"dynamic"_s);
    // The one load comes from loading page, whose parent is a quoted name. Loading dynamic adds
    // none, because its parent's name goes through a filter and is worked out on rendering.
    QCOMPARE(set.loader->loads.value(u"base"_s), 1);
    // Each round renders both pages, and only dynamic asks for base again: 1 load from before plus
    // 3 rounds gives the 4 checked below. The changing n shows that the kept parent doesn't freeze
    // the output.
    for (int n = 0; n < 3; ++n) {
        Context c({{u"n"_s, n}});
        QCOMPARE(page->render(&c), u"<%1|B>"_s.arg(n));
        QCOMPARE(dynamic->render(&c), u"<A|B>"_s);
    }
    // Only the parent named through a filter is loaded again on each rendering.
    QCOMPARE(set.loader->loads.value(u"base"_s), 4);
}

// The three rounds of the loop share one load, and the second rendering asks the loader again, so
// two renderings give a count of 2 and not 1 or 6.
void TestLoaderTags::includeIsLoadedOncePerRendering()
{
    TemplateSet set({{u"inc"_s, u"{{ n }}"_s},
                     {u"page"_s, u"{% for n in nums %}{% include \"inc\" %}{% endfor %}"_s}});
    const Template page = set.engine.loadByName(u"page"_s);
    Context c({{u"nums"_s, QVariantList{1, 2, 3}}});
    QCOMPARE(page->render(&c), u"123"_s);
    QCOMPARE(page->render(&c), u"123"_s);
    QCOMPARE(set.loader->loads.value(u"inc"_s), 2);
}

void TestLoaderTags::scopesArePoppedOnError_data()
{
    QTest::addColumn<QVariantHash>("texts");
    // Hides the file's own base; an empty block is enough for these rows.
    const QString base = u"{% block a %}{% endblock %}"_s;
    // Each row fails on the missing template "nope" from inside a different kind of nested scope,
    // so that each way out is taken with an error pending.
    QTest::newRow("in a block") << QVariantHash{
        {u"page"_s, u"{% block a %}{% include \"nope\" %}{% endblock %}"_s}};
    QTest::newRow("in an overriding block") << QVariantHash{
        {u"base"_s, base},
        {u"page"_s, u"{% extends \"base\" %}{% block a %}{% include \"nope\" %}{% endblock %}"_s}};
    // The failure happens in the parent's block, reached through super from the child's block, so
    // more than one level has to be unwound.
    QTest::newRow("in block.super") << QVariantHash{
        {u"base"_s, u"{% block a %}{% include \"nope\" %}{% endblock %}"_s},
        {u"page"_s, u"{% extends \"base\" %}{% block a %}{{ block.super }}{% endblock %}"_s}};
    // The bound x = 1 hides the x = 0 that the test puts in the context, so a scope left behind
    // would carry a different value.
    QTest::newRow("in an include") << QVariantHash{
        {u"inc"_s, u"{% include \"nope\" %}"_s}, {u"page"_s, u"{% include \"inc\" with x=1 %}"_s}};
    QTest::newRow("in an include with only") << QVariantHash{
        {u"inc"_s, u"{% include \"nope\" %}"_s}, {u"page"_s, u"{% include \"inc\" only %}"_s}};
}

void TestLoaderTags::scopesArePoppedOnError()
{
    QFETCH(QVariantHash, texts);
    const QVariantHash values{{u"x"_s, 0}};
    Context c(values);
    // The context is passed by pointer so that its scopes can be examined after the rendering has
    // failed.
    const RenderResult result = renderPage(texts, &c);
    // Makes sure the rendering really failed; after a success the scope checks below would say
    // nothing about the error path.
    QCOMPARE(result.error, int(Vorlin::ErrSyntax));
    QCOMPARE(c.stackHash(0), values);
    QVERIFY(c.stackHash(1).isEmpty());
}

// Templates that include or extend each other through a caching loader hold
// no references that keep each other alive once the cache lets go.
void TestLoaderTags::cachedTemplatesAreReleased()
{
    // Held by shared pointers outside the inner scope, so the loaders and the cached templates
    // outlive the engine.
    auto memory = QSharedPointer<Vorlin::InMemoryTemplateLoader>::create();
    memory->setTemplate(u"base"_s,
                        u"{% block a %}{% endblock %}{% include \"node\" with n=tree %}"_s);
    memory->setTemplate(
        u"node"_s, u"{{ n.name }}{% for n in n.children %}{% include \"node\" %}{% endfor %}"_s);
    memory->setTemplate(
        u"page"_s,
        u"{% extends \"base\" %}{% block a %}<{% include \"node\" with n=tree %}>{% endblock %}"_s);
    auto cache = QSharedPointer<Vorlin::CachingLoaderDecorator>::create(memory);

    // Weak pointers watch the templates without keeping them alive; strong ones would make the
    // final check fail by themselves.
    QList<QWeakPointer<Vorlin::TemplateImpl>> loaded;
    {
        // The engine, the context and the page must all be gone before the cache is cleared,
        // because page is itself a strong reference. Hence the inner scope.
        Vorlin::Engine engine;
        engine.addTemplateLoader(cache);
        Context c({{u"tree"_s, tree()}});
        const Template page = engine.loadByName(u"page"_s);
        // The tree is walked twice, once inside the page's block and once by the include at the
        // end of base. This makes sure that the includes have run, self-include of node too,
        // before release is tested.
        QCOMPARE(page->render(&c), u"<rootbranchleafleaf>rootbranchleafleaf"_s);
        for (const QString &name : {u"base"_s, u"node"_s, u"page"_s})
            loaded.append(engine.loadByName(name));
        // One entry each for base, node and page: the self-including node is cached once.
        QCOMPARE(cache->size(), 3);
    }
    // The cache object is still alive here, so it has to be emptied explicitly to drop its
    // references.
    cache->clear();
    // A pointer that isn't null now means that templates hold each other, for example node through
    // its include of itself.
    for (const auto &t : std::as_const(loaded))
        QVERIFY(t.isNull());
}

// Starts the tests with a QCoreApplication, as nothing here needs a GUI. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLoaderTags)
#include "tst_loadertags.moc"
