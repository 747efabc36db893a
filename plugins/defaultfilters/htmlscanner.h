#ifndef VORLIN_DEFAULTFILTERS_HTMLSCANNER_H
#define VORLIN_DEFAULTFILTERS_HTMLSCANNER_H

#include <QtCore/QList>
#include <QtCore/QString>

namespace Vorlin
{

/// One piece of markup text: plain text, a tag (also declarations such as
/// <!DOCTYPE> and <?xml?>), or a comment. Offsets into the scanned text.
struct HtmlToken {
    enum Kind {
        Text,
        Tag,
        Comment
    };
    Kind kind = Text;
    qsizetype start = 0;
    qsizetype end = 0;
};

/// What a tag token says about itself.
struct HtmlTag {
    QString name; ///< lower case, without '/'
    bool closing = false;
    bool selfClosing = false;
    bool declaration = false; ///< <!...> or <?...>, no element

    static HtmlTag parse(QStringView tag);
    /// Elements that never have content or an end tag.
    bool isVoid() const;
};

/// Cuts text into markup tokens in one forward pass. Malformed markup is
/// text: a '<' that opens no tag, a tag or comment that never ends. Quoted
/// attribute values (a quote right after '=') may hold '>'; a quote that is
/// never closed gives way to the first '>' after the tag start. Where each tag ends is worked out for
/// all tags at once, in one backward pass, so scanning is linear in the
/// length of the text however the quotes fall.
class HtmlScanner
{
public:
    explicit HtmlScanner(QStringView text);

    /// The next token, false at the end of the text.
    bool next(HtmlToken &token);

private:
    struct TagEnd {
        qsizetype lt;
        qsizetype end; ///< past the closing '>', -1 when there is none
    };

    void findTagEnds();
    qsizetype markupEnd(qsizetype lt, HtmlToken::Kind &kind);
    qsizetype tagEnd(qsizetype lt) const;
    qsizetype commentEnd(qsizetype lt);

    QStringView m_text;
    qsizetype m_pos = 0;
    QList<TagEnd> m_tagEnds; ///< by position of the '<'
    bool m_noMoreCommentEnds = false;
};

} // namespace Vorlin

#endif
