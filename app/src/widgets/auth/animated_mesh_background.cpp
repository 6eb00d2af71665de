#include "widgets/auth/animated_mesh_background.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

#include "platform/banded_image.h"
#include "platform/frame_animation.h"
#include "widgets/auth/soft_sprites.h"

namespace zembora {

namespace la = login_animation;

namespace {

// The orbs are blurred with sigma 100, so the whole field is painted at a quarter of the resolution
// and scaled up; nothing of the detail lost there was visible.
constexpr int kFieldUpscale = 4;
constexpr double kFieldScale = 1.0 / kFieldUpscale;
// The orbs are placed at whole steps of the loop, 20 a second: blurred this far they move less than a
// field pixel or two per step at their fastest, and each step that changes the field repaints everything
// the page shows above it.
constexpr qint64 kStepMs = 50;

} // namespace

// Paints the orbs at one loop value. The blurred orbs are pre-rendered once per orb set (a quarter of
// each, mirrored when drawn); a frame blits them into a small field image (at whole field pixels) and
// scales that up. Most frames move no orb by a whole field pixel: such a field equals the last one and
// needs no repaint.
class AnimatedMeshBackground::MeshPainter {
public:
    MeshPainter(const QList<la::Orb> &orbs, QList<QImage> sprites, bool dark)
        : m_dark(dark), m_orbs(orbs), m_sprites(std::move(sprites))
    {
        for (const la::Orb &orb : m_orbs)
            m_sides.append(soft_sprites::discSide(orb.radius, la::kOrbBlurSigma, kFieldScale));
    }

    // The quarters of the orbs' sprites, made on the global pool while the page is built; taken at the
    // first paint.
    static QFuture<QImage> startSprites(const QList<la::Orb> &orbs)
    {
        return QtConcurrent::mapped(orbs, [](const la::Orb &orb) {
            return soft_sprites::discQuarter(orb.colour, orb.radius, la::kOrbBlurSigma, kFieldScale);
        });
    }

    // Brings the picture to loop value t; false when it came out as it was.
    bool render(QSize area, double t)
    {
        const QSize fieldSize(int(std::ceil(area.width() * kFieldScale)) + 1,
                              int(std::ceil(area.height() * kFieldScale)) + 1);
        QList<QPoint> corners;
        corners.reserve(m_orbs.size());
        for (qsizetype i = 0; i < m_orbs.size(); ++i) {
            const QPointF centre = la::orbCentre(m_orbs[i], t, area) * kFieldScale;
            corners.append((centre - QPointF(m_sides[i] / 2.0, m_sides[i] / 2.0)).toPoint());
        }
        if (m_field.size() == fieldSize && corners == m_corners)
            return false;
        if (m_field.size() != fieldSize)
            m_field = QImage(fieldSize, QImage::Format_RGB32);
        m_corners = corners;
        m_field.fill(QColor::fromRgb(m_dark ? la::kMeshBaseDark : la::kMeshBaseLight));
        {
            QPainter field(&m_field);
            for (qsizetype i = 0; i < m_orbs.size(); ++i)
                soft_sprites::drawDiscFromQuarter(field, m_corners[i], m_sprites[i], m_sides[i]);
        }
        return true;
    }

    // Paints the part `dirty` of the widget.
    void paint(QPainter &painter, QSize area, double t, const QRect &dirty)
    {
        render(area, t);
        drawImageScaledUp(painter, m_field, kFieldUpscale, dirty, m_band);
    }

private:
    bool m_dark;
    QList<la::Orb> m_orbs;
    QList<QImage> m_sprites; // quarters of the orbs' discs
    QList<int> m_sides;      // and the discs' sides
    QList<QPoint> m_corners;
    QImage m_field;
    QImage m_band; // the scaled-up field's rows on their way to the widget
};

AnimatedMeshBackground::AnimatedMeshBackground(bool dark, QWidget *parent)
    : QWidget(parent), m_dark(dark), m_loop(new FrameAnimation(this, la::kMeshLoopMs, FrameAnimation::Mode::Repeat))
{
    setObjectName(QStringLiteral("animatedMeshBackground"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildOrbs();
    connect(m_loop, &FrameAnimation::advanced, this, &AnimatedMeshBackground::advance);
    m_loop->setFrameSpacingMs(int(kStepMs));
    m_loop->start();
}

AnimatedMeshBackground::~AnimatedMeshBackground() = default;

void AnimatedMeshBackground::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    buildOrbs();
    update();
}

double AnimatedMeshBackground::loopValue() const
{
    return m_loop->value();
}

void AnimatedMeshBackground::buildOrbs()
{
    auto *rng = QRandomGenerator::global();
    m_orbs = la::makeOrbs(m_dark, [rng] { return rng->generateDouble(); });
    m_painter.reset();
    m_sprites = MeshPainter::startSprites(m_orbs);
}

double AnimatedMeshBackground::fieldValue() const
{
    const qint64 ms = m_loop->elapsedMs() % la::kMeshLoopMs;
    return double(ms - ms % kStepMs) / la::kMeshLoopMs;
}

void AnimatedMeshBackground::advance()
{
    if (!m_painter)
        return update();
    if (m_painter->render(size(), fieldValue()))
        update();
}

void AnimatedMeshBackground::paintEvent(QPaintEvent *event)
{
    if (!m_painter)
        m_painter = std::make_unique<MeshPainter>(m_orbs, m_sprites.results(), m_dark);
    QPainter painter(this);
    m_painter->paint(painter, size(), fieldValue(), event->rect());
}

} // namespace zembora
