/*
 * Paints a rounded card whose fill and border colours are worked out from the current theme on
 * every paint, with an optional soft shadow drawn in a band of room kept between the widget's edge
 * and the card. The card's height follows its layout for a given width, optionally capped at a
 * fraction of its window's height; sizeHint feeds the preferred width into heightForWidth.
 */
#include "widgets/surface_card.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include "platform/rounded_outline.h"
#include "theme/app_theme.h"

namespace zembora {

SurfaceCard::SurfaceCard(QWidget *parent) : QWidget(parent)
{
    // Default fill; fillColor also falls back to the theme's surface colour when an empty role is
    // set later.
    m_fill = [](const AppTheme &t) { return t.surface; };
}

void SurfaceCard::setFillRole(ColorRole role)
{
    m_fill = std::move(role);
    update();
}

QColor SurfaceCard::fillColor() const
{
    return m_fill ? m_fill(theme()) : theme().surface;
}

void SurfaceCard::setBorderRole(ColorRole role)
{
    m_border = std::move(role);
    update();
}

void SurfaceCard::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void SurfaceCard::setShadow(const SoftShadow &shadow, const QMargins &room)
{
    m_shadow = shadow;
    m_room = room;
    // The room is added to whatever margins the layout already has, so each call grows them again:
    // room 8 on margins 12 gives 20, and a second call gives 28.
    if (layout()) {
        // The layout's margins are counted from the card's edge, not the widget's.
        const QMargins m = layout()->contentsMargins();
        layout()->setContentsMargins(m + room);
    }
    updateGeometry();
    update();
}

QRectF SurfaceCard::cardRect() const
{
    // The shadow is painted in the room outside this rect: a 300x200 widget with room 10 on every
    // side gives a card at (10,10) sized 280x180.
    return QRectF(rect()).marginsRemoved(m_room.toMarginsF());
}

QSize SurfaceCard::sizeHint() const
{
    // Falls back to 200 only when no preferred width is set and there is no layout.
    const int w = m_preferredWidth > 0 ? m_preferredWidth : (layout() ? layout()->sizeHint().width() : 200);
    return {w, heightForWidth(w)};
}

bool SurfaceCard::hasHeightForWidth() const
{
    // Parent layouts ask the card's own layout (QWidgetItem), so the card follows it.
    return !layout() || layout()->hasHeightForWidth();
}

int SurfaceCard::heightForWidth(int width) const
{
    int h = 0;
    if (QLayout *l = layout())
        h = l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
    // No cap when the card is its own window. With a window 800 high and fraction 0.5, the height
    // is at most 400.
    if (m_maxFraction > 0 && window() && window() != this)
        h = std::min(h, int(window()->height() * m_maxFraction));
    return h;
}

void SurfaceCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const QColor fill = fillColor();
    if (!m_shadow.isNull())
        paintSoftShadow(p, card, m_radius, m_shadow, fill.alpha() == 255);
    QPainterPath path;
    path.addRoundedRect(card, m_radius, m_radius);
    p.fillPath(path, fill);
    if (m_border) {
        const QColor b = m_border(t);
        if (b.isValid() && b.alpha() > 0)
            drawRoundedOutline(p, card.toAlignedRect(), m_radius, b);
    }
}

} // namespace zembora
