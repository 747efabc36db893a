/*
 * Holds text together with a safe mark and a separate request to be escaped. Joining keeps the
 * safe mark when both sides have it, and a plain QString counts as not safe. Comparison and debug
 * output look at the text alone, so two strings with different marks can be equal.
 */
#include "safestring.h"

namespace Vorlin
{

SafeString::SafeString()
    : m_nestedString(this)
    , m_safety(NotSafe)
    , m_needsEscape(false)
{
}

SafeString::SafeString(const SafeString &safeString)
    : m_nestedString(safeString.m_nestedString, this)
    , m_safety(safeString.m_safety)
    , m_needsEscape(safeString.m_needsEscape)
{
}

SafeString::SafeString(const QString &str, bool safe)
    : m_nestedString(str, this)
    , m_safety(safe ? Safe : NotSafe)
    , m_needsEscape(false)
{
}

SafeString::SafeString(const QString &str, Safety safety)
    : m_nestedString(str, this)
    , m_safety(safety)
    , m_needsEscape(false)
{
}

SafeString::~SafeString() = default;

SafeString &SafeString::operator=(const SafeString &str)
{
    if (&str == this)
        return *this;
    // NestedString's assignment copies the text and keeps our owner pointer.
    m_nestedString = str.m_nestedString;
    m_safety = str.m_safety;
    m_needsEscape = str.m_needsEscape;
    return *this;
}

SafeString::NestedString &SafeString::string()
{
    return m_nestedString;
}

const SafeString::NestedString &SafeString::string() const
{
    return m_nestedString;
}

bool SafeString::isSafe() const
{
    return m_safety == Safe;
}

void SafeString::setSafety(Safety safety)
{
    m_safety = safety;
}

bool SafeString::needsEscape() const
{
    return m_needsEscape;
}

void SafeString::setNeedsEscape(bool needsEscape)
{
    m_needsEscape = needsEscape;
}

SafeString SafeString::operator+(const QString &str)
{
    // The sum is a new string without an escape request, whereas operator+= leaves the request of
    // this string as it was.
    return SafeString(m_nestedString + str, NotSafe);
}

SafeString SafeString::operator+(const SafeString &str)
{
    return SafeString(m_nestedString + str.m_nestedString, str.isSafe() ? m_safety : NotSafe);
}

SafeString &SafeString::operator+=(const QString &str)
{
    m_safety = NotSafe;
    m_nestedString.QString::append(str);
    return *this;
}

SafeString &SafeString::operator+=(const SafeString &str)
{
    if (!str.isSafe())
        m_safety = NotSafe;
    // The qualified call goes to QString's append whatever NestedString declares, so the mark
    // settled above stands.
    m_nestedString.QString::append(str.m_nestedString);
    return *this;
}

bool SafeString::operator==(const SafeString &other) const
{
    return static_cast<const QString &>(m_nestedString) == other.m_nestedString;
}

bool SafeString::operator==(const QString &other) const
{
    return static_cast<const QString &>(m_nestedString) == other;
}

QDebug operator<<(QDebug debug, const SafeString &safeString)
{
    debug << static_cast<const QString &>(safeString.string());
    return debug;
}

} // namespace Vorlin
