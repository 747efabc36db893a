#include "parser.h"
#include "parser_p.h"

#include "engine.h"
#include "exception.h"
#include "filter.h"
#include "filterexpression.h"
#include "filterexpression_p.h"
#include "node.h"
#include "stackdepth_p.h"
#include "taglibraryinterface.h"
#include "template.h"

#include <QtCore/QMutex>
#include <QtCore/QSet>

namespace Vorlin
{

namespace
{

// Templates compile on many threads at once, but loading a library fills the
// engine's caches, and a script library hands the same objects to whichever
// parser asks next: from loading to taking them over, one parser at a time.
QRecursiveMutex libraryMutex;

// Long enough for messages that list what was searched (a missing library
// names every plugin directory); what a tag quotes whole is still cut.
constexpr qsizetype maxLibraryMessageLength = 2000;

// Counts one level of body parsing for as long as it lives.
class DepthGuard
{
public:
    explicit DepthGuard(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }

private:
    Q_DISABLE_COPY(DepthGuard)
    int &m_depth;
};

QStringView tagNameOf(const Token &token)
{
    // Only a plain space ends the tag name; a tab stays part of it.
    return QStringView(token.content).left(token.content.indexOf(QLatin1Char(' ')));
}

} // namespace

ParserPrivate::~ParserPrivate()
{
    // A library that lists one factory under two names must not have it
    // deleted twice.
    QSet<AbstractNodeFactory *> owned(m_retiredFactories.cbegin(), m_retiredFactories.cend());
    for (AbstractNodeFactory *factory : std::as_const(m_nodeFactories))
        owned.insert(factory);
    qDeleteAll(owned);
}

Engine *ParserPrivate::engine() const
{
    Q_Q(const Parser);
    const auto *owner = qobject_cast<const TemplateImpl *>(q->parent());
    if (!owner)
        throw Exception(ErrSyntax,
                        QStringLiteral("Cannot load tag libraries: the parser's parent is not a template"));
    const Engine *engine = owner->engine();
    if (!engine)
        throw Exception(ErrSyntax,
                        QStringLiteral("Cannot load tag libraries for template %1: it has no engine")
                            .arg(owner->objectName()));
    // Loading libraries fills the engine's caches; the template only holds it const.
    return const_cast<Engine *>(engine);
}

QString ParserPrivate::templateName() const
{
    Q_Q(const Parser);
    return q->parent() ? q->parent()->objectName() : QString();
}

void ParserPrivate::openLibrary(TagLibraryInterface *library)
{
    Engine *engine = this->engine();
    // The library may replace a filter that compiled expressions hold.
    m_compiledExpressions.clear();
    m_recentExpressions.clear();

    const QHash<QString, AbstractNodeFactory *> factories = library->tagFactories(QString());
    for (auto it = factories.cbegin(); it != factories.cend(); ++it) {
        AbstractNodeFactory *factory = it.value();
        if (factory)
            factory->attachEngine(engine);
        AbstractNodeFactory *&entry = m_nodeFactories[it.key()];
        if (entry && entry != factory)
            m_retiredFactories.append(entry);
        entry = factory;
    }

    const QHash<QString, Filter *> filters = library->tagFilters(QString());
    QHash<Filter *, QSharedPointer<Filter>> sharedFilters;
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        Filter *filter = it.value();
        QSharedPointer<Filter> &shared = sharedFilters[filter];
        if (filter && !shared)
            shared.reset(filter);
        m_filters.insert(it.key(), shared);
    }
}

QString ParserPrivate::locate(const QString &message, int line) const
{
    return QStringLiteral("%1, line %2, %3").arg(message).arg(line).arg(templateName());
}

SourcePosition ParserPrivate::positionOf(const Token &token) const
{
    return {templateName(), token.line, token.column};
}

void ParserPrivate::rethrowLocated(const Exception &caught, const Token &token) const
{
    if (caught.message() == m_depthErrorMessage)
        throw caught;
    // Tag libraries quote their arguments whole; a huge one is cut here.
    throw Exception(caught.code(), locate(quotedExcerpt(caught.message(), maxLibraryMessageLength), token.line),
                    caught.position().isValid() ? caught.position() : positionOf(token));
}

NodeList ParserPrivate::parse(QObject *parent, const QStringList &stopAt)
{
    // Located once here; the levels it passes on the way out leave it alone.
    const auto tooDeep = [this](const QString &why) {
        m_depthErrorMessage = locate(why, m_lastLine);
        return Exception(ErrSyntax, m_depthErrorMessage, {templateName(), m_lastLine, m_lastColumn});
    };
    if (m_depth > maxNestingDepth)
        throw tooDeep(QStringLiteral("Tags nested deeper than %1 levels").arg(maxNestingDepth));
    // Templates that extend others are compiled inside their parser.
    try {
        ensureStackLeft();
    } catch (const Exception &e) {
        throw tooDeep(e.message());
    }
    const DepthGuard guard(m_depth);

    NodeList list;
    // Most bodies hold a few nodes: room for them spares the first regrowths.
    list.reserve(6);
    while (!m_tokenList.isEmpty()) {
        const Token token = m_tokenList.takeFirst();
        m_lastLine = token.line;
        m_lastColumn = token.column;
        const bool isTag = token.tokenType != TextToken && token.tokenType != VariableToken;
        if (isTag && stopAt.contains(tagNameOf(token))) {
            m_tokenList.prepend(token);
            return list;
        }
        try {
            appendNodeFor(list, token, parent, stopAt);
        } catch (const Exception &e) {
            if (!recover(e, token))
                throw;
        }
    }

    if (!stopAt.isEmpty())
        throw Exception(ErrUnclosedBlockTag, QStringLiteral("Unclosed tag in template %1. Expected one of: (%2)").arg(templateName(), stopAt.join(QLatin1Char(' '))));
    return list;
}

void ParserPrivate::appendNodeFor(NodeList &list, const Token &token, QObject *parent, const QStringList &stopAt)
{
    Node *node = nullptr;
    switch (token.tokenType) {
    case TextToken:
        // Text never has to lead, nor does it make the list hold more than
        // text: it needs none of the checks on the way in.
        list.QList<Node *>::append(new TextNode(token.content, parent));
        return;
    case VariableToken:
        node = nodeForVariableToken(token, parent);
        break;
    default: {
        QString tagName;
        node = nodeForBlockToken(token, stopAt, tagName);
        node->setParent(parent);
        node->setTagName(tagName);
        break;
    }
    }
    node->setSourcePosition(token.line, token.column);
    extendNodeList(list, node, token);
}

bool ParserPrivate::recover(const Exception &error, const Token &token)
{
    // Past the nesting limit, going on would only hit it again.
    if (!m_recovering || error.message() == m_depthErrorMessage)
        return false;
    m_recovered.append(error.position().isValid() ? error : Exception(error.code(), error.message(), positionOf(token)));
    return true;
}

void ParserPrivate::extendNodeList(NodeList &list, Node *node, const Token &token) const
{
    if (node->mustLead() && list.containsNonText())
        throw Exception(ErrSyntax,
                        QStringLiteral("Node appeared twice in template: %1")
                            .arg(QLatin1String(node->metaObject()->className())),
                        positionOf(token));
    list.append(node);
}

Node *ParserPrivate::nodeForVariableToken(const Token &token, QObject *parent)
{
    if (token.content.isEmpty()) {
        const QString following = m_tokenList.isEmpty() ? QString() : m_tokenList.takeFirst().content.left(20);
        throw Exception(ErrEmptyVariable, locate(QStringLiteral("Empty variable before \"%1\"").arg(following), token.line),
                        positionOf(token));
    }
    try {
        return new VariableNode(compiledExpression(token.content), parent);
    } catch (const Exception &e) {
        rethrowLocated(e, token);
    }
}

FilterExpression &ParserPrivate::compiledExpression(const QString &text)
{
    Q_Q(Parser);
    auto &recent = m_recentExpressions.slotFor(text);
    if (recent.value && recent.text == text)
        return *recent.value;
    const auto [entry, added] = m_compiledExpressions.try_emplace(text);
    if (added) {
        try {
            FilterExpressionPrivate::of(entry->second)->compileText(text, q);
        } catch (...) {
            // Only what compiled is kept.
            m_compiledExpressions.erase(entry);
            throw;
        }
    }
    recent = {entry->first, &entry->second};
    return entry->second;
}

Node *ParserPrivate::nodeForBlockToken(const Token &token, const QStringList &stopAt, QString &tagName)
{
    Q_Q(Parser);
    const QStringView name = tagNameOf(token);
    if (name.isEmpty())
        throw Exception(ErrEmptyBlockTag,
                        locate(QStringLiteral("Empty block tag before \"%1\"").arg(token.content.left(20)), token.line),
                        positionOf(token));

    // The key only looks the name up and is gone before the token; the node
    // shares the text its factory is listed under.
    const auto entry = m_nodeFactories.constFind(QString::fromRawData(name.data(), name.size()));
    AbstractNodeFactory *factory = entry != m_nodeFactories.cend() ? entry.value() : nullptr;
    tagName = factory ? entry.key() : name.toString();
    if (!factory)
        q->invalidBlockTag(token, tagName, stopAt);

    Node *node = nullptr;
    try {
        node = factory->createNode(token.content, q);
    } catch (const Exception &e) {
        rethrowLocated(e, token);
    }
    if (!node)
        throw Exception(ErrEmptyBlockTag, locate(QStringLiteral("Failed to get node from %1").arg(quotedExcerpt(tagName)), token.line),
                        positionOf(token));
    return node;
}

Parser::Parser(const QList<Token> &tokenList, QObject *parent)
    : QObject(parent)
    , d_ptr(new ParserPrivate(this, tokenList))
{
    Q_D(Parser);
    try {
        Engine *engine = d->engine();
        d->m_recovering = engine->compileErrorRecovery();
        const QMutexLocker lock(&libraryMutex);
        engine->loadDefaultLibraries();
        const QStringList libraries = engine->defaultLibraries();
        for (const QString &name : libraries) {
            if (TagLibraryInterface *library = engine->loadLibrary(name))
                d->openLibrary(library);
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        delete d_ptr;
        throw;
    }
}

Parser::~Parser()
{
    delete d_ptr;
}

NodeList Parser::parse(Node *parent, const QStringList &stopAt)
{
    Q_D(Parser);
    return d->parse(parent, stopAt);
}

NodeList Parser::parse(TemplateImpl *parent, const QStringList &stopAt)
{
    Q_D(Parser);
    return d->parse(parent, stopAt);
}

NodeList Parser::parse(Node *parent, const QString &stopAt)
{
    Q_D(Parser);
    return d->parse(parent, QStringList{stopAt});
}

void Parser::skipPast(const QString &tag)
{
    Q_D(Parser);
    while (!d->m_tokenList.isEmpty()) {
        const Token token = d->m_tokenList.takeFirst();
        if (token.tokenType == BlockToken && token.content == tag)
            return;
    }
    throw Exception(ErrUnclosedBlockTag, QStringLiteral("No closing tag found for %1").arg(quotedExcerpt(tag)));
}

QList<Exception> Parser::recoveredErrors() const
{
    Q_D(const Parser);
    return d->m_recovered;
}

bool Parser::hasNextToken() const
{
    Q_D(const Parser);
    return !d->m_tokenList.isEmpty();
}

Token Parser::takeNextToken()
{
    Q_D(Parser);
    return d->m_tokenList.isEmpty() ? Token() : d->m_tokenList.takeFirst();
}

void Parser::removeNextToken()
{
    Q_D(Parser);
    if (!d->m_tokenList.isEmpty())
        d->m_tokenList.removeFirst();
}

void Parser::prependToken(const Token &token)
{
    Q_D(Parser);
    d->m_tokenList.prepend(token);
}

QSharedPointer<Filter> Parser::getFilter(const QString &name) const
{
    Q_D(const Parser);
    const QSharedPointer<Filter> filter = d->m_filters.value(name);
    if (!filter)
        throw Exception(ErrUnknownFilter, QStringLiteral("Unknown filter: %1").arg(quotedExcerpt(name)));
    return filter;
}

void Parser::loadLib(const QString &name)
{
    Q_D(Parser);
    const QMutexLocker lock(&libraryMutex);
    if (TagLibraryInterface *library = d->engine()->loadLibrary(name))
        d->openLibrary(library);
}

void Parser::invalidBlockTag(const Token &token, const QString &command, const QStringList &stopAt)
{
    Q_D(const Parser);
    if (!stopAt.isEmpty())
        throw Exception(ErrInvalidBlockTag,
                        QStringLiteral("Invalid block tag on line %1: '%2', expected '%3'")
                            .arg(token.line)
                            .arg(quotedExcerpt(command), stopAt.join(QStringLiteral("', '"))),
                        d->positionOf(token));
    throw Exception(ErrInvalidBlockTag,
                    QStringLiteral("Invalid block tag on line %1: '%2''. Did you forget to register or load this tag?")
                        .arg(token.line)
                        .arg(quotedExcerpt(command)),
                    d->positionOf(token));
}

} // namespace Vorlin
