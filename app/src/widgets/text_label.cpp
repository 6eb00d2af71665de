#include "widgets/text_label.h"

#include <QEvent>
#include <QFontMetricsF>

#include "theme/app_theme.h"

namespace zembora {

TextLabel::TextLabel(const QString &text, QWidget *parent) : QLabel(parent), m_plain(text)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    m_role = [](const AppTheme &t) { return t.text; };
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
    setAlignment(centered ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    render();
    return this;
}

void TextLabel::setPlainText(const QString &text)
{
    m_plain = text;
    render();
}

void TextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ApplicationFontChange)
        restyle();
    QLabel::changeEvent(event);
}

void TextLabel::restyle()
{
    const AppTheme &t = theme();
    setFont(t.font(m_pixelSize, m_weight));
    if (!qFuzzyCompare(m_lineHeight, 1.0))
        render();
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_role ? m_role(t) : t.text);
    p.setColor(QPalette::Text, m_role ? m_role(t) : t.text);
    setPalette(p);
}

void TextLabel::render()
{
    if (qFuzzyCompare(m_lineHeight, 1.0)) {
        setTextFormat(Qt::PlainText);
        setText(m_plain);
        return;
    }
    setTextFormat(Qt::RichText);
    // The factor is of the font size; the rich-text engine takes a share of the font's own line spacing.
    const qreal natural = QFontMetricsF(font()).lineSpacing();
    const int percent = natural > 0 ? qRound(m_lineHeight * m_pixelSize / natural * 100) : qRound(m_lineHeight * 100);
    QString html = m_plain.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    setText(QStringLiteral("<div style=\"line-height:%1%;\" align=\"%2\">%3</div>")
                .arg(percent)
                .arg(m_centered ? QStringLiteral("center") : QStringLiteral("left"))
                .arg(html));
}

} // namespace zembora
