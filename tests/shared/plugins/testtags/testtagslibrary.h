#ifndef TESTTAGSLIBRARY_H
#define TESTTAGSLIBRARY_H

#include <vorlin/taglibraryinterface.h>

#include <QtCore/QObject>

// Tags and filters that exercise each way a library can meet the parser.
class TestTagsLibrary : public QObject, public Vorlin::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VORLIN_TAGLIBRARY_IID)
    Q_INTERFACES(Vorlin::TagLibraryInterface)
public:
    QHash<QString, Vorlin::AbstractNodeFactory *> tagFactories(const QString &name = {}) override;
    QHash<QString, Vorlin::Filter *> tagFilters(const QString &name = {}) override;
};

QHash<QString, Vorlin::AbstractNodeFactory *> createTestTagFactories();
QHash<QString, Vorlin::Filter *> createTestFilters();

#endif
