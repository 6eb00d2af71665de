#pragma once

#include <QColor>
#include <QWidget>



namespace zembora {

class FrameAnimation;

// A fading-circle spinner: twelve dots on a ring, each lighting up in turn and fading out.
// The animation runs only while the spinner is visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr, int size = 44, QColor color = QColor(0x21, 0x96, 0xF3),
                     int periodMs = 1200);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    bool isSpinning() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_size;
    QColor m_color;
    FrameAnimation *m_animation;
};

} // namespace zembora
