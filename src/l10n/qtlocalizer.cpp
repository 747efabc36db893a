/*
 * Localizes through QLocale and QTranslator for the locale on top of a stack. The private part
 * keeps a hash that owns one entry per locale name, and the stack borrows pointers from it.
 * Numbers, dates and money are formatted by currentQLocale, while texts go through translateText
 * and have their arguments filled in afterwards. Theme catalogs are asked first, then installed
 * and system translators. The translator path and prefix must be set before a locale is first
 * pushed, and catalogs loaded after it, because files are read only at those calls.
 */
#include "qtlocalizer_p.h"

#include "localizerhelpers_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLoggingCategory>

namespace Vorlin
{

Q_LOGGING_CATEGORY(lcQtLocalizer, "zeph.vorlin.qtlocalizer")

namespace
{

// The translation context of every text that templates translate.
constexpr char translationContext[] = "VL_FILENAME";

/// A translator for the file, empty when the file does not load.
QTranslator *systemTranslator(const QString &fileName, const QString &directory)
{
    // Qt shortens the name at "_" and "." while searching, so "qt_de_AT" can fall back to "qt_de".
    // A translator that loaded nothing answers with an empty string, which translateText skips.
    auto *translator = new QTranslator;
    // Without a directory the file would be looked for in the working
    // directory, which nobody asked for.
    if (!directory.isEmpty())
        (void)translator->load(fileName, directory);
    return translator;
}

/// The catalog's translator for the locale, or null when it has no file.
QTranslator *catalogTranslator(const QString &localeName, const QString &catalog, const QString &directory)
{
    auto *translator = new QTranslator;
    // No search delimiters: the default ones would cut "de_DE/theme" down to
    // "de" and load a file that is not the catalog.
    if (!translator->load(localeName + QLatin1Char('/') + catalog, directory, QStringLiteral(""))) {
        delete translator;
        return nullptr;
    }
    // unloadCatalog finds the translator again by this name.
    translator->setObjectName(catalog);
    return translator;
}

QString withCount(QString text, int count)
{
    replacePercentN(&text, count);
    return text;
}

QString currencySymbol(const QString &currencyCode)
{
    if (currencyCode == QLatin1String("EUR"))
        return QString(QChar(0x20AC));
    if (currencyCode == QLatin1String("GBP"))
        return QString(QChar(0x00A3));
    return currencyCode;
}

} // namespace

QtLocalizerPrivate::QtLocalizerPrivate(QtLocalizer *localizer, const QLocale &locale)
    : q_ptr(localizer)
{
    // The first locale goes on the stack at once, so there is a current one until it is popped.
    localeStack.append(createEntry(locale.name(), locale));
}

QtLocalizerPrivate::~QtLocalizerPrivate()
{
    // The stack may hold an entry twice; the hash holds it once, so deleting from the hash frees
    // each exactly once.
    localeStack.clear();
    qDeleteAll(availableLocales);
}

LocaleEntry *QtLocalizerPrivate::createEntry(const QString &localeName, const QLocale &locale)
{
    // The name must not be in the hash yet: insert would replace the old entry without deleting
    // it.
    auto *entry = new LocaleEntry(locale);
    availableLocales.insert(localeName, entry);
    return entry;
}

QLocale QtLocalizerPrivate::currentQLocale() const
{
    // popLocale can remove even the first locale, so an empty stack is possible and the default
    // QLocale stands in.
    if (localeStack.isEmpty()) {
        qCWarning(lcQtLocalizer, "Invalid Locale");
        return QLocale();
    }
    return localeStack.last()->locale;
}

QString QtLocalizerPrivate::translateText(const QString &source, const QString &context, int count) const
{
    if (localeStack.isEmpty())
        return withCount(source, count);

    const LocaleEntry *entry = localeStack.last();
    // Named variables keep the UTF-8 bytes alive for the translate calls, which get bare pointers.
    const QByteArray sourceText = source.toUtf8();
    const QByteArray disambiguation = context.toUtf8();
    const auto firstAnswer = [&](const QList<QTranslator *> &translators) {
        for (const QTranslator *translator : translators) {
            // The count selects the plural form; -1 asks for the plain text.
            const QString answer = translator->translate(translationContext, sourceText.constData(),
                                                         disambiguation.constData(), count);
            if (!answer.isEmpty())
                return answer;
        }
        return QString();
    };

    QString translation = firstAnswer(entry->catalogTranslators);
    if (translation.isEmpty()) {
        QList<QTranslator *> fallbacks;
        for (const QPointer<QTranslator> &installed : entry->installedTranslators) {
            if (installed)
                fallbacks.append(installed.data());
        }
        // pushLocale gives a new entry two system translators, loaded or not, so the list can be
        // empty only for entries made by the constructor or installTranslator.
        fallbacks += entry->systemTranslators;
        // Nothing of our own to ask: the application's installed translators
        // decide, and fill %n themselves.
        if (fallbacks.isEmpty())
            return QCoreApplication::translate(translationContext, sourceText.constData(),
                                               disambiguation.constData(), count);
        translation = firstAnswer(fallbacks);
    }
    // With no translation the source text serves every count: "%n file" with 3 gives "3 file".
    return withCount(translation.isEmpty() ? source : translation, count);
}

QString QtLocalizerPrivate::translatePlural(const QString &singular, const QString &context,
                                            const QVariantList &arguments) const
{
    // Without a count the text is looked up as a plain one and %n is kept.
    if (arguments.isEmpty())
        return translateText(singular, context, -1);
    // The count leaves the list, so %1 takes the second argument: "%n of %1" with 3 and 10 gives
    // "3 of 10".
    const int count = arguments.first().toInt();
    return substituteArguments(translateText(singular, context, count), arguments.mid(1));
}

QtLocalizer::QtLocalizer(const QLocale &locale)
    : d_ptr(new QtLocalizerPrivate(this, locale))
{
}

QtLocalizer::~QtLocalizer()
{
    delete d_ptr;
}

void QtLocalizer::setAppTranslatorPath(const QString &path)
{
    Q_D(QtLocalizer);
    d->appTranslatorPath = path;
}

void QtLocalizer::setAppTranslatorPrefix(const QString &prefix)
{
    Q_D(QtLocalizer);
    d->appTranslatorPrefix = prefix;
}

void QtLocalizer::installTranslator(QTranslator *translator, const QString &localeName)
{
    Q_D(QtLocalizer);
    if (!translator)
        return;
    // An entry made here gets no system translators, and a later pushLocale reuses it as it
    // stands.
    LocaleEntry *entry = d->availableLocales.value(localeName);
    if (!entry)
        entry = d->createEntry(localeName, QLocale(localeName));
    entry->installedTranslators.prepend(translator);
}

QString QtLocalizer::currentLocale() const
{
    Q_D(const QtLocalizer);
    // The name is QLocale's own form: after pushLocale("de") this gives "de_DE".
    return d->currentQLocale().name();
}

void QtLocalizer::pushLocale(const QString &localeName)
{
    Q_D(QtLocalizer);
    // Known locales are reused, so their files are not read again and their catalogs stay.
    LocaleEntry *entry = d->availableLocales.value(localeName);
    if (!entry) {
        entry = d->createEntry(localeName, QLocale(localeName));
        entry->systemTranslators.append(systemTranslator(QLatin1String("qt_") + localeName,
                                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        entry->systemTranslators.append(systemTranslator(d->appTranslatorPrefix + localeName, d->appTranslatorPath));
    }
    d->localeStack.append(entry);
}

void QtLocalizer::popLocale()
{
    Q_D(QtLocalizer);
    // The entry stays in the hash, so its translators are still there at the next push.
    if (!d->localeStack.isEmpty())
        d->localeStack.removeLast();
}

void QtLocalizer::loadCatalog(const QString &path, const QString &catalog)
{
    Q_D(QtLocalizer);
    for (auto it = d->availableLocales.cbegin(); it != d->availableLocales.cend(); ++it) {
        // Locales without a file for this catalog are passed over. Prepending makes the newest
        // catalog win when two translate the same text.
        if (QTranslator *translator = catalogTranslator(it.key(), catalog, path))
            it.value()->catalogTranslators.prepend(translator);
    }
}

void QtLocalizer::unloadCatalog(const QString &catalog)
{
    Q_D(QtLocalizer);
    for (LocaleEntry *entry : std::as_const(d->availableLocales)) {
        // The predicate runs once per translator, so each match is deleted once as it leaves the
        // list.
        entry->catalogTranslators.removeIf([&catalog](QTranslator *translator) {
            if (translator->objectName() != catalog)
                return false;
            delete translator;
            return true;
        });
    }
}

QString QtLocalizer::localizeNumber(int number) const
{
    Q_D(const QtLocalizer);
    return d->currentQLocale().toString(static_cast<qlonglong>(number));
}

QString QtLocalizer::localizeNumber(qreal number) const
{
    Q_D(const QtLocalizer);
    // Always two decimals: 2.5 gives "2.50" in an English locale.
    return d->currentQLocale().toString(number, 'f', 2);
}

QString QtLocalizer::localizeMonetaryValue(qreal value, const QString &currencyCode) const
{
    Q_D(const QtLocalizer);
    // In en_US, 1234.5 with "USD" gives "USD 1,234.50".
    return currencySymbol(currencyCode) + QLatin1Char(' ') + d->currentQLocale().toString(value, 'f', 2);
}

QString QtLocalizer::localizeDate(const QDate &date, QLocale::FormatType formatType) const
{
    Q_D(const QtLocalizer);
    return d->currentQLocale().toString(date, formatType);
}

QString QtLocalizer::localizeTime(const QTime &time, QLocale::FormatType formatType) const
{
    Q_D(const QtLocalizer);
    return d->currentQLocale().toString(time, formatType);
}

QString QtLocalizer::localizeDateTime(const QDateTime &dateTime, QLocale::FormatType formatType) const
{
    Q_D(const QtLocalizer);
    return d->currentQLocale().toString(dateTime, formatType);
}

QString QtLocalizer::localizeString(const QString &string, const QVariantList &arguments) const
{
    Q_D(const QtLocalizer);
    // Translation comes first because catalogs are keyed by the text with its markers unfilled.
    // The count -1 keeps %n.
    return substituteArguments(d->translateText(string, QString(), -1), arguments);
}

QString QtLocalizer::localizeContextString(const QString &string, const QString &context,
                                           const QVariantList &arguments) const
{
    Q_D(const QtLocalizer);
    // The context tells apart equal texts in the catalogs.
    return substituteArguments(d->translateText(string, context, -1), arguments);
}

QString QtLocalizer::localizePluralString(const QString &string, const QString &pluralForm,
                                          const QVariantList &arguments) const
{
    Q_D(const QtLocalizer);
    // Plural forms come from the catalogs, looked up by the singular text.
    Q_UNUSED(pluralForm)
    return d->translatePlural(string, QString(), arguments);
}

QString QtLocalizer::localizePluralContextString(const QString &string, const QString &pluralForm,
                                                 const QString &context, const QVariantList &arguments) const
{
    Q_D(const QtLocalizer);
    Q_UNUSED(pluralForm)
    return d->translatePlural(string, context, arguments);
}

} // namespace Vorlin
