#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QWidget>

#include <memory>

#include "widgets/auth/login_animation_math.h"

namespace zembora {

class FrameAnimation;

// The frosted welcome card of the narrow login page's staged entry: drifting blurred particles behind
// frosted glass, an icon badge that springs in, a title swept by a shine, a subtitle and a
// "getting ready" line with dancing dots, entering in turn over 1.2 s.
//
// The page drives the card as a whole: while not exiting its opacity is the entry fade and its scale the
// entry scale; once exiting, its opacity is the exit fade and its scale 1 − 0.05·exit fade. An exiting
// card lets all mouse input through. The texts are given already translated.
//
// The card is laid out inside transparent margins (shadowMargins()) that hold its shadow; its height
// follows its content for the width it is given.
class ModernWelcomeAnimation : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark WRITE setDark)
    Q_PROPERTY(double entryFade READ entryFade WRITE setEntryFade)
    Q_PROPERTY(double entryScale READ entryScale WRITE setEntryScale)
    Q_PROPERTY(bool exiting READ isExiting WRITE setExiting)
    Q_PROPERTY(double exitFade READ exitFade WRITE setExitFade)
public:
    explicit ModernWelcomeAnimation(bool dark = true, QWidget *parent = nullptr);
    ~ModernWelcomeAnimation() override;

    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    // The page's entry and exit animation values (defaults: shown, full size, not exiting).
    double entryFade() const { return m_entryFade; }
    void setEntryFade(double fade);
    double entryScale() const { return m_entryScale; }
    void setEntryScale(double scale);
    bool isExiting() const { return m_exiting; }
    void setExiting(bool exiting);
    double exitFade() const { return m_exitFade; }
    void setExitFade(double fade);

    // Title, subtitle and the "getting ready" line (English until set).
    void setTexts(const QString &title, const QString &subtitle, const QString &gettingReady);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString gettingReady() const { return m_gettingReady; }

    // The card's effective opacity and scale.
    double cardOpacity() const;
    double cardScale() const;
    // The staged entry's values now, and whether it has run to its end.
    login_animation::WelcomeStagger stagger() const;
    bool isStaggerFinished() const;
    const QList<login_animation::Particle> &particles() const { return m_particles; }

    FrameAnimation *staggerAnimation() const { return m_stagger; }
    FrameAnimation *particlesAnimation() const { return m_particlesLoop; }
    FrameAnimation *dotsAnimation() const { return m_dotsLoop; }

    // Room around the card for its shadow, and the card's rectangle in the widget.
    static QMargins shadowMargins();
    QRect cardRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The 1.2-second staged entry reached its end.
    void staggerFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout;
    struct Sprites;

    const Layout &layoutFor(int cardWidth) const;
    void advanceParticles(qint64 deltaMs);
    void paintCard(QPainter &painter, const QRectF &card);
    void ensureSprites(QSize cardSize, double dpr);
    void ensureTextImages(double dpr, double shine);

    bool m_dark;
    double m_entryFade = 1.0;
    double m_entryScale = 1.0;
    bool m_exiting = false;
    double m_exitFade = 1.0;
    QString m_title;
    QString m_subtitle;
    QString m_gettingReady;
    QList<login_animation::Particle> m_particles;
    FrameAnimation *m_stagger;
    FrameAnimation *m_particlesLoop;
    FrameAnimation *m_dotsLoop;
    mutable std::unique_ptr<Layout> m_layout;
    std::unique_ptr<Sprites> m_sprites;
};

} // namespace zembora
