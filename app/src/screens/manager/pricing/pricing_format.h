#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QWidget>

namespace zembora {

// How the pricing pages write prices, dates and statuses.
struct PricingFormat {
    // The plain text form of a price: a whole number as an integer (52), any other number in its shortest
    // decimal form (52.5), a text unchanged; absent or null gives "-".
    static QString priceValue(const QJsonValue &value);
    // "KES " and the plain form; "KES 0.00" when there is no current price or it has no price.
    static QString currentPriceText(const std::optional<QJsonObject> &currentPrice);
    // A "yyyy-MM-dd" date or an ISO-8601 date and time as "MMM dd, yyyy" (Jul 01, 2025), without any
    // time-zone conversion; nothing for absent or null; a text that is not a date is shown as it is.
    static std::optional<QString> date(const QJsonValue &value);
    // The row's "status" in capitals; a missing status counts as "active".
    static QString statusText(const QJsonObject &row);
    // Green for "active" and "active (fallback)", grey for "archived", blue for any other (any case).
    static QColor statusColor(const QString &status);
};

// The status badge of a price: the status in capitals on a soft tint of its colour.
class PriceStatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit PriceStatusBadge(const QString &status, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Paints a badge centred vertically at the left of `rect` (table cells).
    static void paint(QPainter &painter, const QRect &rect, const QString &text, const QColor &color);
    static QSize size(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace zembora
