/*
 * Connects tag names to the factories that compile them, and offers no filters of its own. Each
 * call of tagFactories builds a fresh table with one new factory per tag, so factories that
 * remember something between tags, as those for "for" and "if" do, share nothing across calls.
 */
#include "defaulttagslibrary.h"

#include "autoescape.h"
#include "comment.h"
#include "cycle.h"
#include "filtertag.h"
#include "firstof.h"
#include "for.h"
#include "if.h"
#include "ifchanged.h"
#include "load.h"
#include "lorem.h"
#include "now.h"
#include "regroup.h"
#include "resetcycle.h"
#include "spaceless.h"
#include "templatetag.h"
#include "verbatim.h"
#include "widthratio.h"
#include "with.h"

namespace Vorlin
{

DefaultTagsLibrary::DefaultTagsLibrary(QObject *parent)
    : QObject(parent)
{
}

// The keys are the names as written in templates and need not match the class name, as "filter"
// and FilterNodeFactory show. A new tag needs its header included above and an entry here.
QHash<QString, AbstractNodeFactory *> DefaultTagsLibrary::tagFactories(const QString &name)
{
    Q_UNUSED(name)
    // New objects on every call: the parser that receives them deletes them.
    return {
        {QStringLiteral("autoescape"), new AutoescapeNodeFactory},
        {QStringLiteral("comment"), new CommentNodeFactory},
        {QStringLiteral("cycle"), new CycleNodeFactory},
        {QStringLiteral("filter"), new FilterNodeFactory},
        {QStringLiteral("firstof"), new FirstOfNodeFactory},
        {QStringLiteral("for"), new ForNodeFactory},
        {QStringLiteral("if"), new IfNodeFactory},
        {QStringLiteral("ifchanged"), new IfChangedNodeFactory},
        {QStringLiteral("load"), new LoadNodeFactory},
        {QStringLiteral("lorem"), new LoremNodeFactory},
        {QStringLiteral("now"), new NowNodeFactory},
        {QStringLiteral("regroup"), new RegroupNodeFactory},
        {QStringLiteral("resetcycle"), new ResetCycleNodeFactory},
        {QStringLiteral("spaceless"), new SpacelessNodeFactory},
        {QStringLiteral("templatetag"), new TemplateTagNodeFactory},
        {QStringLiteral("verbatim"), new VerbatimNodeFactory},
        {QStringLiteral("widthratio"), new WidthRatioNodeFactory},
        {QStringLiteral("with"), new WithNodeFactory},
    };
}

// The hash is empty rather than an error, so a caller can merge it like that of a library with
// filters.
QHash<QString, Filter *> DefaultTagsLibrary::tagFilters(const QString &name)
{
    Q_UNUSED(name)
    return {};
}

} // namespace Vorlin
