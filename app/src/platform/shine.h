#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>



namespace zembora {

class FrameAnimation;

// An animated shine: a soft highlight band that sweeps across an area from left to right, over a base
// colour. One Shine drives any number of ShineBox children of its area, so the sweep is continuous
// across them. The animation runs only while the area is visible.
class Shine : public QObject {
    Q_OBJECT
public:
    explicit Shine(QWidget *area, QColor base = QColor(0xE0, 0xE0, 0xE0), QColor highlight = QColor(0xF5, 0xF5, 0xF5),
                   int periodMs = 1500);

    void setColors(const QColor &base, const QColor &highlight);
    QColor base() const { return m_base; }
    QColor highlight() const { return m_highlight; }
    QWidget *area() const { return m_area; }
    qreal phase() const;
    bool isRunning() const;

    // The brush for painting inside `target`, in the target's own coordinates.
    QBrush brushFor(const QWidget *target) const;

signals:
    void changed();

private:
    QPointer<QWidget> m_area;
    QColor m_base;
    QColor m_highlight;
    FrameAnimation *m_animation;
};

// A solid rounded placeholder box painted by a Shine.
class ShineBox : public QWidget {
    Q_OBJECT
public:
    ShineBox(Shine *shine, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPointer<Shine> m_shine;
    qreal m_radius;
};

} // namespace zembora
