#ifndef VORLIN_LOGGING_H
#define VORLIN_LOGGING_H

#include <QtCore/QLoggingCategory>

namespace Vorlin
{
/// Compile and render failures of templates.
Q_DECLARE_LOGGING_CATEGORY(lcVorlin)
} // namespace Vorlin

#endif
