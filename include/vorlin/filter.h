#ifndef VORLIN_FILTER_H
#define VORLIN_FILTER_H

#include "vorlin_export.h"
#include "outputstream.h"
#include "safestring.h"

#include <QtCore/QVariant>

namespace Vorlin
{

class AbstractLocalizer;

/// Base class of every filter. A filter escapes markup it builds through
/// escape()/conditionalEscape(), which use the stream being rendered into.
///
/// One filter object serves every render of the templates compiled with it,
/// on any number of threads at once: apply() must not change the filter.
/// During a render the stream is the one of the render running on the calling
/// thread; setStream() is for calling a filter by hand, outside a render.
class VORLIN_EXPORT Filter
{
public:
    virtual ~Filter();

    virtual QVariant apply(const QVariant &input, const QVariant &argument = {},
                           bool autoEscape = false) const = 0;

    /// What a filter expression calls while rendering; apply() unless
    /// overridden. A filter that formats for the render's locale overrides
    /// it and reads @p localizer for this call only: one filter object
    /// serves every render of a template.
    virtual QVariant applyLocalized(const QVariant &input, const QVariant &argument, bool autoEscape,
                                    const AbstractLocalizer &localizer) const;

    /// Whether the filter keeps a safe input safe.
    virtual bool isSafe() const;

    /// Whether the filter exists to replace a missing value: under strict
    /// mode, the variable before it may then be undefined. False by default.
    virtual bool acceptsMissingInput() const;

    /// Whether the filter is written with an argument (filter:argument).
    enum class ArgumentRule {
        Optional, ///< with or without one
        Required, ///< always with one
        None ///< never with one
    };
    /// Checked when a template compiles; the default accepts both forms.
    virtual ArgumentRule argumentRule() const;

    void setStream(OutputStream *stream);

    SafeString escape(const QString &input) const;
    SafeString escape(const SafeString &input) const;
    SafeString conditionalEscape(const SafeString &input) const;

private:
    OutputStream *m_stream = nullptr;
};

} // namespace Vorlin

#endif
