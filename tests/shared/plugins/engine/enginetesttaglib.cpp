// A tag library for the engine tests: one tag whose node fails to render and
// one filter, so a test can tell this library from a script of the same name.
#include <vorlin/exception.h>
#include <vorlin/filter.h>
#include <vorlin/node.h>
#include <vorlin/taglibraryinterface.h>

using namespace Vorlin;

namespace
{

class FailingNode : public Node
{
    Q_OBJECT
public:
    using Node::Node;

    void render(OutputStream *, Context *) const override
    {
        throw Exception(ErrInvalidBlockTag, QStringLiteral("fail tag rendered"));
    }
};

class FailingNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *) override
    {
        return new FailingNode;
    }
};

class IdentityFilter : public Filter
{
public:
    QVariant apply(const QVariant &input, const QVariant &, bool) const override
    {
        return input;
    }
};

} // namespace

class EngineTestTagLibrary : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)
public:
    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &) override
    {
        return {{QStringLiteral("fail"), new FailingNodeFactory}};
    }

    QHash<QString, Filter *> tagFilters(const QString &) override
    {
        return {{QStringLiteral("fromplugin"), new IdentityFilter}};
    }
};

#include "enginetesttaglib.moc"
