/*
 * A QLabel that keeps the caller's text in m_plain and rebuilds what QLabel shows from it in
 * render. The rebuild is an ellipsised single line, a word-wrapped text clamped to a line count,
 * or rich text with a line-height style. restyle takes the font and colours from the theme and
 * reruns render when the font change alters the result. Resizing reruns render for the
 * width-dependent modes. heightForWidth either counts clamped lines or memoises QLabel's answer
 * for the last four widths.
 */
#include "widgets/text_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

#include "theme/app_theme.h"

namespace zembora {

TextLabel::TextLabel(const QString &text, QWidget *parent) : QLabel(parent), m_plain(text)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // The text takes the colour role's colour wherever the label sits: a label inside a button would
    // otherwise draw in the palette's button text colour.
    setForegroundRole(QPalette::WindowText);
    m_role = [](const AppTheme &t) { return t.text; };
    // restyle sets the font before render measures anything.
    restyle();
    render();
}

TextLabel *TextLabel::setTextStyle(int pixelSize, QFont::Weight weight)
{
    m_pixelSize = pixelSize;
    m_weight = weight;
    restyle();
    return this;
}

TextLabel *TextLabel::setColorRole(ColorRole role)
{
    m_role = std::move(role);
    restyle();
    return this;
}

TextLabel *TextLabel::setLineHeight(qreal factor)
{
    m_lineHeight = factor;
    render();
    return this;
}

TextLabel *TextLabel::setCentered(bool centered)
{
    m_centered = centered;
    // Centred text is top-aligned; render also writes the centring into the rich-text div.
    setAlignment(centered ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    render();
    return this;
}

TextLabel *TextLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    // An elide mode turns wrapping off; switching back to ElideNone does not turn it on again.
    if (mode != Qt::ElideNone)
        setWordWrap(false);
    render();
    updateGeometry();
    return this;
}

TextLabel *TextLabel::setMaximumLines(int lines, Qt::TextElideMode mode)
{
    // Negative limits become 0, which means no limit.
    m_maxLines = std::max(0, lines);
    m_linesElide = mode;
    if (m_maxLines > 0)
        setWordWrap(true);
    render();
    updateGeometry();
    return this;
}

QStringList TextLabel::clampedLines(int width) const
{
    QStringList out;
    // With no width or no text, the whole text is returned as one line.
    if (width <= 0 || m_plain.isEmpty())
        return {m_plain};
    const QFontMetrics fm(font());
    QTextLayout layout(m_plain, font());
    QTextOption option;
    // Breaks inside a word when it alone is wider than the width, so no line overflows.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // On the last allowed line, e.g. index 1 with a limit of 2, the remaining text is taken
        // whole rather than as one laid-out line.
        if (out.size() == m_maxLines - 1) {
            // The last line takes the rest of the text, cut to the width.
            const QString rest = m_plain.mid(line.textStart()).simplified();
            out.append(fm.elidedText(rest, m_linesElide, width));
            break;
        }
        // Drops the space left at each wrap point.
        out.append(m_plain.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

bool TextLabel::hasHeightForWidth() const
{
    return m_maxLines > 0 || QLabel::hasHeightForWidth();
}

QSize TextLabel::sizeHint() const
{
    if (m_maxLines > 0) {
        const QFontMetrics fm(font());
        const QMargins m = contentsMargins();
        // The natural width is capped at 480, so a long text asks for 480 plus margins and wraps
        // within it.
        const int w = std::min(fm.horizontalAdvance(m_plain), 480) + m.left() + m.right() + 2 * margin();
        return {w, heightForWidth(w)};
    }
    if (m_elide == Qt::ElideNone)
        return QLabel::sizeHint();
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(m_plain) + m.left() + m.right() + 2 * margin(), fm.height() + m.top() + m.bottom() + 2 * margin()};
}

QSize TextLabel::minimumSizeHint() const
{
    if (m_maxLines > 0) {
        const QFontMetrics fm(font());
        const QMargins m = contentsMargins();
        // Can shrink to one ellipsis on one line; clampedLines then cuts to fit.
        return {fm.horizontalAdvance(QStringLiteral("\u2026")) + m.left() + m.right(), fm.height() + m.top() + m.bottom()};
    }
    if (m_elide == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("\u2026")), sizeHint().height()};
}

int TextLabel::heightForWidth(int width) const
{
    if (m_maxLines > 0) {
        const QMargins m = contentsMargins();
        // Line width left after the contents margins and QLabel's margin on both sides.
        const int room = width - m.left() - m.right() - 2 * margin();
        const QFontMetrics fm(font());
        const qsizetype lines = std::max<qsizetype>(1, clampedLines(room).size());
        // For example, 3 lines at line spacing 17 with leading 1 give 3*17-1 = 50, plus margins;
        // the trailing leading is not counted.
        return int(lines) * fm.lineSpacing() - fm.leading() + m.top() + m.bottom() + 2 * margin();
    }
    Heights &h = m_heights;
    Shown shown{text(), font(), contentsMargins(), margin(), indent(), wordWrap(), textFormat(), alignment()};
    // Any change to what is shown empties the cache, since every stored height depended on it.
    if (h.shown != shown)
        h = Heights{std::move(shown)};
    for (int i = 0; i < h.count; ++i)
        if (h.known[size_t(i)].first == width)
            return h.known[size_t(i)].second;
    const int height = QLabel::heightForWidth(width);
    // A ring of four slots: next cycles 0 to 3, so a fifth width overwrites the oldest, and count
    // stops at 4.
    h.known[size_t(h.next)] = {width, height};
    h.next = (h.next + 1) % int(h.known.size());
    h.count = std::min(h.count + 1, int(h.known.size()));
    return height;
}

void TextLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Elided and clamped text depend on the width, so they are rebuilt on every resize.
    if (m_elide != Qt::ElideNone || m_maxLines > 0)
        render();
}

void TextLabel::setPlainText(const QString &text)
{
    m_plain = text;
    render();
}

void TextLabel::changeEvent(QEvent *event)
{
    // Re-reads the theme's font and colours when the application's palette or font changes.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ApplicationFontChange)
        restyle();
    QLabel::changeEvent(event);
}

void TextLabel::restyle()
{
    const AppTheme &t = theme();
    setFont(t.font(m_pixelSize, m_weight));
    // A new font changes the metrics that line height, eliding and clamping were computed with.
    if (!qFuzzyCompare(m_lineHeight, 1.0) || m_elide != Qt::ElideNone || m_maxLines > 0)
        render();
    QPalette p = palette();
    // Both roles are set so the colour holds for labels drawn with either.
    p.setColor(QPalette::WindowText, m_role ? m_role(t) : t.text);
    p.setColor(QPalette::Text, m_role ? m_role(t) : t.text);
    setPalette(p);
}

void TextLabel::render()
{
    if (m_maxLines > 0) {
        setTextFormat(Qt::PlainText);
        const int room = contentsRect().width() - 2 * margin();
        // Before the label has a width, the full text is shown unclamped.
        setText(room > 0 ? clampedLines(room).join(QLatin1Char('\n')) : m_plain);
        return;
    }
    if (m_elide != Qt::ElideNone) {
        setTextFormat(Qt::PlainText);
        const int room = contentsRect().width() - 2 * margin();
        setText(room > 0 ? QFontMetrics(font()).elidedText(m_plain, m_elide, room) : m_plain);
        return;
    }
    // With the default line height the text stays plain, so it shows literally.
    if (qFuzzyCompare(m_lineHeight, 1.0)) {
        setTextFormat(Qt::PlainText);
        setText(m_plain);
        return;
    }
    setTextFormat(Qt::RichText);
    // The factor is of the font size; the rich-text engine takes a share of the font's own line spacing.
    const qreal natural = QFontMetricsF(font()).lineSpacing();
    // For example, factor 1.5 at 14 px with a natural spacing of 17 gives qRound(1.5*14/17*100) =
    // 124 percent.
    const int percent = natural > 0 ? qRound(m_lineHeight * m_pixelSize / natural * 100) : qRound(m_lineHeight * 100);
    // Escaping keeps the caller's text literal in rich text; newlines become explicit breaks.
    QString html = m_plain.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    setText(QStringLiteral("<div style=\"line-height:%1%;\" align=\"%2\">%3</div>")
                .arg(percent)
                .arg(m_centered ? QStringLiteral("center") : QStringLiteral("left"))
                .arg(html));
}

} // namespace zembora
