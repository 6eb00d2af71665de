/*
 * Counts a number up from 0 to the target parsed out of the value text. The setters store the
 * value, prefix or suffix and call restartIfChanged, which reparses the target and restarts the
 * FrameAnimation only when prefix, suffix or target differ from the running count. Each animation
 * frame scales the target by the animation's value, and the finished signal pins the shown number
 * to the target. fitText picks the full or compact text whenever the target, style or width
 * changes, and paintEvent shrinks the font only for what still overflows.
 */
#include "widgets/animated_counter.h"

#include <QPainter>

#include <cmath>

#include "platform/frame_animation.h"
#include "theme/app_theme.h"
#include "utils/compact_number.h"

namespace zembora {

AnimatedCounter::AnimatedCounter(const QString &value, int durationMs, const QString &prefix, const QString &suffix,
                                 QWidget *parent)
    : QWidget(parent), m_value(value), m_prefix(prefix), m_suffix(suffix),
      m_animation(new FrameAnimation(this, std::max(1, durationMs)))
{
    setObjectName(QStringLiteral("animatedCounter"));
    m_role = [](const AppTheme &t) { return t.text; };
    // Linear, on the window's frame clock; it runs while the counter is shown.
    connect(m_animation, &FrameAnimation::advanced, this, [this] {
        // Rounds halves away from zero: a target of 1235 at value 0.5 shows 618.
        const qint64 next = std::llround(double(m_target) * m_animation->value());
        // Repaints only when the whole number changes, not on every frame.
        if (next != m_shown) {
            m_shown = next;
            update();
        }
    });
    connect(m_animation, &FrameAnimation::finished, this, [this] {
        // Set exactly, whatever the last frame's rounding left.
        m_shown = m_target;
        update();
        emit finished();
    });
    // The key always holds two '|' and m_runningKey starts empty, so construction always starts a
    // count.
    restartIfChanged();
}

qint64 AnimatedCounter::parseTarget(const QString &valueText)
{
    QString text = valueText;
    text.remove(QLatin1Char(','));
    // The first number of the text: -?[0-9]+(\.[0-9]+)?
    const auto digit = [&text](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype start = 0;
    // Skips to the first digit, or to a '-' directly before one: "a-b-5" starts at "-5", while
    // "-x" finds nothing and gives 0.
    while (start < text.size() && !digit(start) && !(text[start] == u'-' && digit(start + 1)))
        ++start;
    if (start == text.size())
        return 0;
    qsizetype end = text[start] == u'-' ? start + 1 : start;
    while (digit(end))
        ++end;
    // A fraction needs a digit after the point, so "5." reads as 5.
    if (end < text.size() && text[end] == u'.' && digit(end + 1)) {
        end += 2;
        while (digit(end))
            ++end;
    }
    const QString found = text.sliced(start, end - start);
    bool ok = false;
    const double value = found.toDouble(&ok);
    // Beyond what a 64-bit integer holds, the number is held at the limit.
    return ok ? roundClamped(value) : 0;
}

QString AnimatedCounter::formatNumber(qint64 value)
{
    return groupedNumber(value);
}

QString AnimatedCounter::key() const
{
    // The value text itself is left out, so "1,234" and "1234" count as the same and do not
    // restart the count.
    return m_prefix + QLatin1Char('|') + m_suffix + QLatin1Char('|') + QString::number(m_target);
}

void AnimatedCounter::restartIfChanged()
{
    m_target = parseTarget(m_value);
    const QString k = key();
    if (k == m_runningKey)
        return;
    m_runningKey = k;
    m_shown = 0;
    // Stopped before starting so a count already running begins again from 0.
    m_animation->stop();
    m_animation->start();
    fitText();
    updateGeometry();
    update();
}

QString AnimatedCounter::fullText(qint64 number) const
{
    return m_prefix + formatNumber(number) + m_suffix;
}

void AnimatedCounter::fitText()
{
    const QString full = fullText(m_target);
    const QFontMetrics fm(theme().font(m_pixelSize, m_weight));
    // The 2 pixels match the allowance in sizeHint.
    const bool compact = fm.horizontalAdvance(full) + 2 > width();
    if (compact != m_compact) {
        m_compact = compact;
        update();
    }
    // The tooltip is cleared whenever the full text fits.
    setToolTip(compact ? full : QString());
}

void AnimatedCounter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitText();
}

void AnimatedCounter::setValue(const QString &value)
{
    m_value = value;
    restartIfChanged();
}

void AnimatedCounter::setPrefix(const QString &prefix)
{
    m_prefix = prefix;
    restartIfChanged();
}

void AnimatedCounter::setSuffix(const QString &suffix)
{
    m_suffix = suffix;
    restartIfChanged();
}

void AnimatedCounter::setTextStyle(int pixelSize, QFont::Weight weight)
{
    m_pixelSize = pixelSize;
    m_weight = weight;
    fitText();
    updateGeometry();
    update();
}

void AnimatedCounter::setColorRole(ColorRole role)
{
    m_role = std::move(role);
    update();
}

void AnimatedCounter::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString AnimatedCounter::displayText() const
{
    // The compact form follows m_shown too, so it counts up as well.
    return m_compact ? m_prefix + compactNumber(double(m_shown)) + m_suffix : fullText(m_shown);
}

bool AnimatedCounter::isCounting() const
{
    return m_animation->isRunning();
}

QSize AnimatedCounter::sizeHint() const
{
    // Sized for the final text, so the layout does not move while the number counts.
    const QFontMetrics fm(theme().font(m_pixelSize, m_weight));
    const QString widest = m_prefix + formatNumber(m_target) + m_suffix;
    return {fm.horizontalAdvance(widest) + 2, fm.height()};
}

void AnimatedCounter::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Even the compact form may not fit a very narrow card: it then takes a smaller size, never cut.
    const QString text = displayText();
    int size = m_pixelSize;
    QFont font = t.font(size, m_weight);
    // Shrinks one pixel at a time and stops at 12 px.
    while (size > 12 && QFontMetrics(font).horizontalAdvance(text) > width()) {
        --size;
        font = t.font(size, m_weight);
    }
    p.setFont(font);
    p.setPen(m_role ? m_role(t) : t.text);
    p.drawText(rect(), int(m_alignment), text);
}

} // namespace zembora
