#ifndef VORLIN_STRINGMETHODLOOKUP_H
#define VORLIN_STRINGMETHODLOOKUP_H

#include <QtCore/QVariant>

namespace Vorlin
{

/// The lookup operator of SafeString: a few string methods such as
/// "upper", "title" or "isdigit".
QVariant lookupStringMethod(const QVariant &object, const QString &property);

} // namespace Vorlin

#endif
