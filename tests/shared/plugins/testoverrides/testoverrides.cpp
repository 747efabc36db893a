/*
 * Registers one filter and one tag, both under the name "which", that produce the fixed text
 * "overrides". The filter returns it directly and ignores its input; the tag goes through a
 * factory, whose new node writes it at render time.
 */
#include <vorlin/filter.h>
#include <vorlin/node.h>
#include <vorlin/outputstream.h>
#include <vorlin/taglibraryinterface.h>

#include <QtCore/QObject>

using namespace Vorlin;

namespace
{

// Answers to the names that the test tag library also defines, so a test
// sees which library was opened last.
class WhichFilter : public Filter
{
public:
    QVariant apply(const QVariant &, const QVariant &, bool) const override { return QStringLiteral("overrides"); }
};

class WhichNode : public Node
{
    Q_OBJECT
public:
    void render(OutputStream *stream, Context *) const override { (*stream) << QStringLiteral("overrides"); }
};

class WhichFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &, Parser *) override { return new WhichNode; }
};

} // namespace

class TestOverridesLibrary : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)
public:
    QHash<QString, AbstractNodeFactory *> tagFactories(const QString & = {}) override
    {
        // Each call makes a new factory and keeps no pointer to it, so the caller holds the only
        // reference.
        return {{QStringLiteral("which"), new WhichFactory}};
    }
    QHash<QString, Filter *> tagFilters(const QString & = {}) override
    {
        return {{QStringLiteral("which"), new WhichFilter}};
    }
};

#include "testoverrides.moc"
