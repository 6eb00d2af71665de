#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace zembora {

class FrameAnimation;

// Three small dots bobbing in a wave, a sixth of a cycle apart, on a 1.2-second loop.
class DancingDots : public QWidget {
    Q_OBJECT
public:
    explicit DancingDots(const QColor &colour = QColor(0x90CAF9), QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

    // The loop's value t, 0 to 1 over 1.2 s of shown time.
    double loopValue() const;
    FrameAnimation *loop() const { return m_loop; }

    // The row the dots are laid out in (33 × 6); the widget adds room above and below for the bobbing.
    static QSizeF rowSize();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints the three dots at loop value t in a row whose layout box starts at `rowTopLeft`.
    static void paintDots(QPainter &painter, QPointF rowTopLeft, const QColor &colour, double t);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    FrameAnimation *m_loop;
};

} // namespace zembora
