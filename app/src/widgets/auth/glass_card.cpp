#include "widgets/auth/glass_card.h"

#include <QLayout>
#include <QPainter>

#include <cmath>

#include "platform/banded_image.h"

namespace zembora {

namespace {

// Device rows of one piece: the raster engine hands a translucent copy of more rows to its worker
// threads, which costs more than the copy (see drawImageInBands).
constexpr int kBandRows = 64;

} // namespace

GlassCard::GlassCard(QColor fill, QColor border, qreal radius, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
{
}

bool GlassCard::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int GlassCard::heightForWidth(int w) const
{
    return layout() ? layout()->totalHeightForWidth(w) : -1;
}

void GlassCard::paintShape(QPainter &painter, QSizeF size) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(r, m_radius, m_radius);
}

void GlassCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The painter's scale is the pixel ratio of the window, or of the image the card is rendered into.
    const QTransform &device = p.deviceTransform();
    const bool scaleOnly = device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0;
    const qreal dpr = scaleOnly ? device.m11() : devicePixelRatioF();
    // Past the corner's arc and its antialiased edge every row and column of the card is the same: the
    // picture is a card with a straight part of one band, and the card is laid out of its pieces.
    const int corner = int(std::ceil(m_radius)) + 2;
    const int band = std::max(1, kBandRows / std::max(1, int(dpr)));
    // At a fractional pixel ratio the pieces would not meet on whole device pixels: the whole card is
    // kept instead.
    const bool pieces = scaleOnly && dpr == std::floor(dpr) && width() >= 2 * corner && height() >= 2 * corner;
    const QSize picture = pieces ? QSize(2 * corner + band, 2 * corner + band) : size();
    if (m_picture.size() != picture * dpr || m_picture.devicePixelRatio() != dpr) {
        m_picture = QImage(picture * dpr, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter c(&m_picture);
        paintShape(c, picture);
    }
    if (!pieces) {
        drawImageInBands(p, QRectF(QPointF(0, 0), m_picture.deviceIndependentSize()), m_picture);
        return;
    }
    // Along each side: the corner, the straight part a band at a time, the far corner. Each piece is a
    // plain copy of the picture's pixels.
    const auto spans = [&](int length, auto &&draw) {
        draw(0, 0, corner);
        for (int at = corner; at < length - corner; at += band)
            draw(at, corner, std::min(band, length - corner - at));
        draw(length - corner, corner + band, corner);
    };
    spans(height(), [&](int y, int sy, int h) {
        spans(width(), [&](int x, int sx, int w) {
            p.drawImage(QPointF(x, y), m_picture, QRectF(sx * dpr, sy * dpr, w * dpr, h * dpr));
        });
    });
}

} // namespace zembora
