#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

#include "widgets/auth/login_animation_math.h"

namespace zembora {

class FrameAnimation;

// Four large, heavily blurred coloured orbs drifting over a plain background on a 20-second loop. It
// fills whatever space its parent gives it and paints every pixel of it (opaque). The orbs are drawn
// afresh (new random phases and speeds, the other palette) only when the dark flag changes.
class AnimatedMeshBackground : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark WRITE setDark)
public:
    explicit AnimatedMeshBackground(bool dark = true, QWidget *parent = nullptr);
    ~AnimatedMeshBackground() override;

    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    // The loop's value t, 0 to 1 over 20 s of shown time.
    double loopValue() const;
    const QList<login_animation::Orb> &orbs() const { return m_orbs; }
    FrameAnimation *loop() const { return m_loop; }

    QSize sizeHint() const override { return {400, 400}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class MeshPainter;

    void buildOrbs();
    // The loop value the orbs are drawn at: the loop's, held for a step.
    double fieldValue() const;
    // One frame of the loop: repaints when the field changed.
    void advance();

    bool m_dark;
    QList<login_animation::Orb> m_orbs;
    FrameAnimation *m_loop;
    QFuture<QImage> m_sprites; // the orbs' pre-rendered sprites, being made on the global pool
    std::unique_ptr<MeshPainter> m_painter;
};

} // namespace zembora
