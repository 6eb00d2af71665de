/*
 * Turns raw JSON values from the price rows into display text and colours. It also draws the
 * status badge, both as a widget and, through the static paint, inside table cells. Values that
 * are not strings fall back to json::valueText.
 */
#include "screens/manager/pricing/pricing_format.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include "theme/app_theme.h"
#include "utils/json_readers.h"

namespace zembora {

QString PricingFormat::priceValue(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("-");
    // A string is returned untrimmed, unlike in date.
    if (value.isString())
        return value.toString();
    return json::valueText(value);
}

QString PricingFormat::currentPriceText(const std::optional<QJsonObject> &currentPrice)
{
    const QJsonValue price = currentPrice ? currentPrice->value(QLatin1String("price_per_litre")) : QJsonValue();
    // A missing object, a missing key and a null value all give the same zero text.
    if (price.isUndefined() || price.isNull())
        return QStringLiteral("KES 0.00");
    return QStringLiteral("KES ") + priceValue(price);
}

std::optional<QString> PricingFormat::date(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const QString text = value.isString() ? value.toString().trimmed() : json::valueText(value);
    // A plain date is tried first. Only if that fails is the text read as a date-time, first with
    // milliseconds and then without, so a date followed by a time still gives its day.
    QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid()) {
        QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime::fromString(text, Qt::ISODate);
        if (when.isValid())
            day = when.date(); // the date as written, not moved to another time zone
    }
    // Text that is not a date is returned as it is, so an odd value still appears.
    if (!day.isValid())
        return text;
    // A fixed English locale keeps the month names the same whatever the system locale is.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM dd, yyyy"));
}

QString PricingFormat::statusText(const QJsonObject &row)
{
    const QJsonValue status = row.value(QLatin1String("status"));
    if (status.isUndefined() || status.isNull())
        return QStringLiteral("ACTIVE");
    return (status.isString() ? status.toString() : json::valueText(status)).toUpper();
}

QColor PricingFormat::statusColor(const QString &status)
{
    // Compared in lower case, so the capitals produced by statusText still match.
    const QString s = status.toLower();
    if (s == QLatin1String("active") || s == QLatin1String("active (fallback)"))
        return QColor(0x16, 0xA3, 0x4A);
    if (s == QLatin1String("archived"))
        return QColor(0x6B, 0x72, 0x80);
    return QColor(0x25, 0x63, 0xEB);
}

PriceStatusBadge::PriceStatusBadge(const QString &status, QWidget *parent)
    : QWidget(parent), m_text(status), m_color(PricingFormat::statusColor(status))
{
    setObjectName(QStringLiteral("priceStatusBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PriceStatusBadge::size(const QString &text)
{
    const QFontMetrics fm(theme().font(11, QFont::DemiBold));
    // The text width plus 22 for padding, at a fixed height of 24. sizeHint and paint share this
    // size, so widget badges and cell badges match.
    return {fm.horizontalAdvance(text) + 22, 24};
}

QSize PriceStatusBadge::sizeHint() const
{
    return size(m_text);
}

void PriceStatusBadge::paint(QPainter &painter, const QRect &rect, const QString &text, const QColor &color)
{
    const QSize s = size(text);
    // Left-aligned in rect and centred vertically: in a 40-high cell the 24-high badge starts at
    // top + 8.
    const QRectF r(rect.left(), rect.top() + (rect.height() - s.height()) / 2.0, s.width(), s.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    // Only the fill is translucent; the text uses the full colour, lightened on dark themes and
    // darkened on light ones.
    fill.setAlphaF(theme().dark ? 0.22 : 0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A radius of half the height gives fully round ends.
    painter.drawRoundedRect(r, s.height() / 2.0, s.height() / 2.0);
    painter.setPen(theme().dark ? color.lighter(150) : color.darker(115));
    painter.setFont(theme().font(11, QFont::DemiBold));
    painter.drawText(r, Qt::AlignCenter, text);
    // Restoring the state leaves the caller's painter unchanged for the next cells.
    painter.restore();
}

void PriceStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), m_text, m_color);
}

} // namespace zembora
