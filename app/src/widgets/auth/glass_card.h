#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace zembora {

// A card painted with a translucent fill and a thin light border: the frosted look without a live blur.
// The animated background under the login page repaints it many times a second, so it is drawn from a
// small cached picture of its rounded corners and a band of its straight part, laid out piece by piece.
class GlassCard : public QWidget {
public:
    GlassCard(QColor fill, QColor border, qreal radius, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void paintShape(QPainter &painter, QSizeF size) const;

    QColor m_fill;
    QColor m_border;
    qreal m_radius;
    QImage m_picture; // a card of two corners and a band, or the whole widget
};

} // namespace zembora
