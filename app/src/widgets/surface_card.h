#pragma once

#include <QWidget>

#include <functional>

#include "platform/soft_shadow.h"

namespace zembora {

struct AppTheme;

// A rounded card that paints its own fill and border in colours taken from the theme in force at paint
// time. Its preferred width (when set) is what a dialog layer gives it at most; its height follows its
// layout for the width it gets. An optional shadow is painted inside the card's own margins (for cards in
// page layouts; a dialog layer paints the shadow of its content itself).
class SurfaceCard : public QWidget {
    Q_OBJECT
public:
    using ColorRole = std::function<QColor(const AppTheme &)>;

    explicit SurfaceCard(QWidget *parent = nullptr);

    void setFillRole(ColorRole role);
    // The fill in the current theme.
    QColor fillColor() const;
    void setBorderRole(ColorRole role);
    void setRadius(qreal radius);
    void setPreferredWidth(int width) { m_preferredWidth = width; updateGeometry(); }
    // The shadow and the room kept for it around the card.
    void setShadow(const SoftShadow &shadow, const QMargins &room);
    // Caps the height at this fraction of the window height (0: no cap).
    void setMaxWindowHeightFraction(qreal fraction) { m_maxFraction = fraction; updateGeometry(); }
    qreal radius() const { return m_radius; }
    QRectF cardRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ColorRole m_fill;
    ColorRole m_border;
    qreal m_radius = 12;
    int m_preferredWidth = 0;
    SoftShadow m_shadow;
    QMargins m_room;
    qreal m_maxFraction = 0;
};

} // namespace zembora
