/*
 * Paints the animated welcome card: a rounded frosted panel over drifting blurred particles, a
 * drop shadow and border, a glowing icon badge, a title with a moving shine, a wrapped subtitle,
 * and a dots row beside a status text. Three FrameAnimation controllers drive it: a one-shot
 * stagger that reveals the content, a repeating particle loop that moves the particles by elapsed
 * time, and a repeating dots loop, each triggering a repaint. The owner's entry fade and scale and
 * exit state combine into the card's opacity and scale. Layout is cached per card width and texts,
 * sprites per device pixel ratio, card size and look, and text images per ratio, look and shine,
 * so a steady frame is mostly image blits.
 */
#include "widgets/auth/modern_welcome_animation.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "platform/banded_image.h"
#include "platform/frame_animation.h"
#include "platform/package_info.h"
#include "widgets/auth/dancing_dots.h"
#include "widgets/auth/soft_sprites.h"

namespace zembora {

namespace la = login_animation;

namespace {

constexpr double kCornerRadius = 32;
constexpr double kPaddingX = 40;
constexpr double kPaddingY = 50;
constexpr double kIconSize = 48;
// The badge is the icon with 20 of padding on each side: 88 across.
constexpr double kBadgeDiameter = kIconSize + 2 * 20;
constexpr double kGapAfterBadge = 32;
constexpr double kGapAfterTitle = 16;
constexpr double kGapAfterSubtitle = 32;
constexpr double kGapAfterDots = 8;
constexpr double kBorderWidth = 1.5;

// A box shadow's blur length as a Gaussian sigma.
constexpr double shadowSigma(double blur) { return blur * 0.57735 + 0.5; }

// The card's shadow: 20 down, blur 40, spread −10.
constexpr double kShadowOffsetY = 20;
// A negative spread shrinks the shadow's rectangle by 10 on every side before blurring. Combined
// with the 20 offset, it shows mostly below the card.
constexpr double kShadowSpread = -10;
// shadowSigma(40) = 40·0.57735 + 0.5 ≈ 23.6.
const double kShadowSigma = shadowSigma(40);
// The badge's glow: blur 20, spread 5.
constexpr double kGlowSpread = 5;
// shadowSigma(20) ≈ 12.05.
const double kGlowSigma = shadowSigma(20);
// Particles are blurred by sigma 10 and then lie under the frosted layer's backdrop blur of sigma 20;
// both together are one Gaussian of this sigma, pre-rendered into the particle sprites.
const double kParticleSigma = std::hypot(la::kParticleBlurSigma, 20.0);
// The particles and the frosted fill are soft throughout, so that layer is painted at half resolution
// and scaled up into the card's shape.
constexpr double kLayerScale = 0.5;
// Room around a text's line boxes for glyphs that overhang them.
constexpr double kTextBleed = 4;

constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kBadgeFrom = 0xFF42A5F5;
constexpr QRgb kBadgeTo = 0xFF3949AB;
constexpr QRgb kFrostDarkFrom = 0xFF1E3A8A;
constexpr QRgb kFrostDarkTo = 0xFF0F172A;
constexpr QRgb kFrostLightTo = 0xFFE3F2FD;
constexpr QRgb kSubtitleDark = 0xFFE0E0E0;
constexpr QRgb kSubtitleLight = 0xFF616161;
constexpr QRgb kReadyLight = 0xFF1A237E;
constexpr QRgb kDotsDark = 0xFF90CAF9;
constexpr QRgb kDotsLight = 0xFF1976D2;

// The same as the maths file's withAlpha: an opaque colour whose alpha is then replaced.
QColor rgba(QRgb rgb, double alpha)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(alpha));
    return c;
}

// The size is set in pixels, not points. Letter spacing is in absolute pixels and is left at the
// font's default when 0.
QFont poppins(int pixelSize, QFont::Weight weight, double letterSpacing = 0)
{
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Lays `text` out in centred lines at most `width` wide, starting at `top`; each line takes `lineHeight`
// (0: the font's own) with the glyphs centred in it. Returns the box the lines cover.
QRectF layOutCentred(QTextLayout &layout, const QString &text, const QFont &font, double width, double top,
                     double lineHeight)
{
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    // Falling back to breaking anywhere keeps a single overlong word within the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Line widths come from the font's design metrics rather than its hinted metrics.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    QRectF box;
    double y = top;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const double natural = line.height();
        const double height = lineHeight > 0 ? lineHeight : natural;
        // Each line is centred by its own natural width. The vertical offset centres the natural
        // height inside lineHeight, so a 19-tall line in a 24 slot sits 2.5 lower.
        const double x = (width - line.naturalTextWidth()) / 2.0;
        line.setPosition(QPointF(x, y + (height - natural) / 2.0));
        box = box.united(QRectF(x, y, line.naturalTextWidth(), height));
        y += height;
    }
    layout.endLayout();
    // Empty text creates no lines; a zero box at the middle of the top keeps the positions below
    // measured from top.
    if (box.isNull())
        box = QRectF(width / 2.0, top, 0, 0);
    return box;
}

// A point moved onto the device pixel grid, so that images drawn there are plain copies: sharp, and
// on the painter's fast path.
QPointF snapped(QPointF p, double dpr)
{
    // E.g. at ratio 1.5, x = 10.1 becomes round(15.15)/1.5 = 10.
    return {std::round(p.x() * dpr) / dpr, std::round(p.y() * dpr) / dpr};
}

// Draws `draw` into a transparent image covering `box` (card coordinates) at `dpr`, whose top-left
// corner lies on the pixel grid at `origin`.
template <class Draw>
QImage renderText(const QRectF &box, QPointF origin, double dpr, Draw draw)
{
    // The image reaches from origin to the right and bottom of the bled box, rounded up to whole
    // device pixels and at least 1×1, so an empty box still yields a valid image.
    const QRectF area = box.adjusted(-kTextBleed, -kTextBleed, kTextBleed, kTextBleed);
    QImage image(std::max(1, int(std::ceil((area.right() - origin.x()) * dpr))),
                 std::max(1, int(std::ceil((area.bottom() - origin.y()) * dpr))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Shifting by −origin lets draw work in card coordinates.
    p.translate(-origin);
    draw(p);
    return image;
}

} // namespace

// Positions of the content in card coordinates for one card width, with the texts pre-rendered.
struct ModernWelcomeAnimation::Layout {
    // layoutFor compares the width and the three texts against its inputs to decide whether it can
    // reuse this layout.
    int width = -1;
    QString title, subtitle, ready;
    QTextLayout titleText, subtitleText;
    QFont readyFont;
    // The status text after eliding, so that it fits beside the dots.
    QString readyShown;
    QRectF badge, titleBox, subtitleBox, dotsRow, readyBox;
    // Where drawText puts the status text, in card coordinates.
    QPointF readyBaseline;
    double height = 0;

    // The texts as images, each tagged with what it was rendered for.
    struct Cached {
        QImage image;
        QPointF origin; // where the image's top-left lies, in card coordinates
        double dpr = 0;
        bool dark = false;
        // Only the title image depends on the shine; the other two ignore this field.
        double shine = 0;
    };
    Cached titleImage, subtitleImage, readyImage;
};

// Pre-rendered parts: rebuilt when the device pixel ratio, the card's size or the look changes.
struct ModernWelcomeAnimation::Sprites {
    // Stays 0 until the first build, so the first ensureSprites builds everything.
    double dpr = 0;
    QList<QImage> particles; // at the layer's scale
    QImage badge;            // glow, disc and icon, centred
    // The card size and look that the shadow and border were last built for.
    QSize shadowFor;
    bool shadowDark = false;
    QImage shadow; // with the border on top of where the card lies
    QImage border;
    QImage layerMask; // the card's shape at the layer's scale
    QImage layer;     // particles under the frosted fill, at the layer's scale, redrawn every frame
};

ModernWelcomeAnimation::ModernWelcomeAnimation(bool dark, QWidget *parent)
    : QWidget(parent),
      m_dark(dark),
      m_title(QStringLiteral("Welcome to Zembora!")),
      m_subtitle(QStringLiteral("Experience the future of dairy management with seamless automation and insights.")),
      m_gettingReady(QStringLiteral("Getting ready...")),
      m_stagger(new FrameAnimation(this, la::kStaggerMs, FrameAnimation::Mode::Once)),
      m_particlesLoop(new FrameAnimation(this, la::kParticleLoopMs, FrameAnimation::Mode::Repeat)),
      m_dotsLoop(new FrameAnimation(this, la::kDotsLoopMs, FrameAnimation::Mode::Repeat)),
      m_sprites(std::make_unique<Sprites>())
{
    setObjectName(QStringLiteral("modernWelcomeAnimation"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width because the texts wrap; heightForWidth supplies it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *rng = QRandomGenerator::global();
    // The particles are drawn once from the global generator and only move afterwards.
    // ensureSprites builds one sprite per particle in the same order, and paintCard pairs them by
    // index.
    m_particles = la::makeParticles([rng] { return rng->generateDouble(); });

    // The particle loop passes elapsed milliseconds to advanceParticles. The other two controllers
    // only repaint, and their values are read at paint time.
    connect(m_particlesLoop, &FrameAnimation::advanced, this, &ModernWelcomeAnimation::advanceParticles);
    connect(m_stagger, &FrameAnimation::advanced, this, qOverload<>(&QWidget::update));
    connect(m_dotsLoop, &FrameAnimation::advanced, this, qOverload<>(&QWidget::update));
    connect(m_stagger, &FrameAnimation::finished, this, &ModernWelcomeAnimation::staggerFinished);
    m_particlesLoop->start();
    m_dotsLoop->start();
    m_stagger->start();
}

ModernWelcomeAnimation::~ModernWelcomeAnimation() = default;

void ModernWelcomeAnimation::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    // Only a repaint is needed: the shadow, border and text images notice the change of look on
    // the next paint.
    m_dark = dark;
    update();
}

void ModernWelcomeAnimation::setEntryFade(double fade)
{
    if (fade == m_entryFade)
        return;
    m_entryFade = fade;
    update();
}

void ModernWelcomeAnimation::setEntryScale(double scale)
{
    if (scale == m_entryScale)
        return;
    m_entryScale = scale;
    update();
}

void ModernWelcomeAnimation::setExiting(bool exiting)
{
    if (exiting == m_exiting)
        return;
    m_exiting = exiting;
    // While exiting, the card ignores the mouse, so events reach the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, exiting);
    update();
}

void ModernWelcomeAnimation::setExitFade(double fade)
{
    if (fade == m_exitFade)
        return;
    m_exitFade = fade;
    update();
}

void ModernWelcomeAnimation::setTexts(const QString &title, const QString &subtitle, const QString &gettingReady)
{
    if (title == m_title && subtitle == m_subtitle && gettingReady == m_gettingReady)
        return;
    m_title = title;
    m_subtitle = subtitle;
    m_gettingReady = gettingReady;
    // New texts change the height for a given width, so the layout system is asked to query again;
    // layoutFor rebuilds because the texts no longer match.
    updateGeometry();
    update();
}

double ModernWelcomeAnimation::cardOpacity() const
{
    return la::cardOpacity(m_entryFade, m_exiting, m_exitFade);
}

double ModernWelcomeAnimation::cardScale() const
{
    return la::cardScale(m_entryScale, m_exiting, m_exitFade);
}

la::WelcomeStagger ModernWelcomeAnimation::stagger() const
{
    return la::welcomeStaggerAt(m_stagger->value());
}

bool ModernWelcomeAnimation::isStaggerFinished() const
{
    // Counts as finished only once the stagger has stopped and reached its end value.
    return !m_stagger->isRunning() && m_stagger->value() >= 1.0;
}

QMargins ModernWelcomeAnimation::shadowMargins()
{
    // Enough of the shadow's spread to let it fade out before the widget's edge.
    return {28, 16, 28, 56};
}

QRect ModernWelcomeAnimation::cardRect() const
{
    const QMargins m = shadowMargins();
    // The card fills the width between the shadow margins, at least 1, and is as tall as its
    // layout needs.
    const int cardWidth = std::max(1, width() - m.left() - m.right());
    const int cardHeight = int(std::ceil(layoutFor(cardWidth).height));
    return {m.left(), m.top(), cardWidth, cardHeight};
}

QSize ModernWelcomeAnimation::sizeHint() const
{
    const int w = 400;
    // E.g. width 400 leaves a 344-wide card between the 28 margins.
    return {w, heightForWidth(w)};
}

QSize ModernWelcomeAnimation::minimumSizeHint() const
{
    const int w = 240;
    return {w, heightForWidth(w)};
}

int ModernWelcomeAnimation::heightForWidth(int width) const
{
    const QMargins m = shadowMargins();
    const int cardWidth = std::max(1, width - m.left() - m.right());
    return m.top() + int(std::ceil(layoutFor(cardWidth).height)) + m.bottom();
}

const ModernWelcomeAnimation::Layout &ModernWelcomeAnimation::layoutFor(int cardWidth) const
{
    // The layout is rebuilt only when the width or a text differs. A rebuild also drops the cached
    // text images, so they re-render on the next paint.
    if (m_layout && m_layout->width == cardWidth && m_layout->title == m_title && m_layout->subtitle == m_subtitle
        && m_layout->ready == m_gettingReady)
        return *m_layout;
    auto l = std::make_unique<Layout>();
    l->width = cardWidth;
    l->title = m_title;
    l->subtitle = m_subtitle;
    l->ready = m_gettingReady;
    // The content width between the paddings, at least 1: a 344 card gives 264.
    const double contentWidth = std::max(1.0, cardWidth - 2 * kPaddingX);

    double y = kPaddingY;
    // The badge is centred horizontally at the top padding.
    l->badge = QRectF((cardWidth - kBadgeDiameter) / 2.0, y, kBadgeDiameter, kBadgeDiameter);
    y += kBadgeDiameter + kGapAfterBadge;

    // Text boxes are laid out in content coordinates and then shifted by kPaddingX. That is why
    // the text layouts are later drawn at QPointF(kPaddingX, 0).
    l->titleBox = layOutCentred(l->titleText, m_title, poppins(28, QFont::ExtraBold, -0.5), contentWidth, y, 0)
                      .translated(kPaddingX, 0);
    y = l->titleBox.bottom() + kGapAfterTitle;

    // Every subtitle line takes a fixed height of 24.
    l->subtitleBox = layOutCentred(l->subtitleText, m_subtitle, poppins(16, QFont::Medium), contentWidth, y, 24)
                         .translated(kPaddingX, 0);
    y = l->subtitleBox.bottom() + kGapAfterSubtitle;

    l->readyFont = poppins(14, QFont::DemiBold);
    const QFontMetricsF fm(l->readyFont);
    const QSizeF dots = DancingDots::rowSize();
    // The status text gets the room left beside the dots and the gap. If it does not fit, it is
    // cut at the right with an ellipsis.
    const double textRoom = std::max(0.0, contentWidth - dots.width() - kGapAfterDots);
    l->readyShown = fm.elidedText(m_gettingReady, Qt::ElideRight, textRoom);
    const double textWidth = fm.horizontalAdvance(l->readyShown);
    const double rowWidth = dots.width() + kGapAfterDots + textWidth;
    // The row is as tall as the taller of the dots and the text, and both are centred vertically
    // in it.
    const double rowHeight = std::max(dots.height(), fm.height());
    // The whole row, dots and text together, is centred in the content width.
    const double rowLeft = kPaddingX + (contentWidth - rowWidth) / 2.0;
    l->dotsRow = QRectF(QPointF(rowLeft, y + (rowHeight - dots.height()) / 2.0), dots);
    // The baseline is the text's top within the row plus the font's ascent.
    l->readyBaseline = QPointF(rowLeft + dots.width() + kGapAfterDots, y + (rowHeight - fm.height()) / 2.0 + fm.ascent());
    l->readyBox = QRectF(l->readyBaseline.x(), l->readyBaseline.y() - fm.ascent(), textWidth, fm.height());
    y += rowHeight + kPaddingY;

    l->height = y;
    m_layout = std::move(l);
    return *m_layout;
}

// Elapsed time becomes fractional 1/60 s steps: a 33 ms gap moves the particles about 1.98 steps,
// so their speed does not follow the frame rate.
void ModernWelcomeAnimation::advanceParticles(qint64 deltaMs)
{
    const double steps = deltaMs / la::kParticleStepMs;
    for (la::Particle &p : m_particles)
        p = la::advanceParticle(p, steps);
    update();
}

void ModernWelcomeAnimation::ensureSprites(QSize cardSize, double dpr)
{
    Sprites &s = *m_sprites;
    // A new ratio rebuilds everything. Resetting to a fresh Sprites also empties the shadow and
    // layer, so the checks below rebuild them too.
    if (s.dpr != dpr) {
        s = Sprites();
        s.dpr = dpr;
        // One sprite per particle, in m_particles order, rendered at the layer's scale rather than
        // at dpr because the layer is drawn at that scale.
        for (const la::Particle &p : std::as_const(m_particles))
            s.particles.append(soft_sprites::disc(p.colour, p.size, kParticleSigma, kLayerScale));

        // The badge: its glow, the gradient disc and the white icon, centred in one image.
        const double glowRadius = kBadgeDiameter / 2.0 + kGlowSpread;
        // The badge image starts as the glow sprite. The disc and icon are then drawn centred in
        // whatever size that sprite has.
        s.badge = soft_sprites::disc(rgba(kBlue, 0.5), glowRadius, kGlowSigma, dpr);
        s.badge.setDevicePixelRatio(dpr);
        QPainter p(&s.badge);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The origin moves to the image's centre, so the disc and icon are drawn around (0, 0).
        p.translate(s.badge.deviceIndependentSize().width() / 2.0, s.badge.deviceIndependentSize().height() / 2.0);
        QLinearGradient fill(-kBadgeDiameter / 2.0, 0, kBadgeDiameter / 2.0, 0);
        fill.setColorAt(0, QColor::fromRgb(kBadgeFrom));
        fill.setColorAt(1, QColor::fromRgb(kBadgeTo));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QPointF(0, 0), kBadgeDiameter / 2.0, kBadgeDiameter / 2.0);
        QSvgRenderer svg(PackageInfo::assetPath(QStringLiteral("icons/stars.svg")));
        // An icon that fails to load leaves the badge as the glow and disc only.
        if (svg.isValid()) {
            // The icon is rasterised in device pixels. SourceIn then keeps its alpha and paints
            // white through it, turning every coloured part white.
            const int iconPx = int(std::lround(kIconSize * dpr));
            QImage icon(iconPx, iconPx, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::transparent);
            QPainter ip(&icon);
            ip.setRenderHint(QPainter::Antialiasing);
            svg.render(&ip);
            ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
            ip.fillRect(icon.rect(), Qt::white);
            ip.end();
            // The ratio is set after painting so that drawImage places the icon at 48 logical
            // pixels.
            icon.setDevicePixelRatio(dpr);
            p.drawImage(QPointF(-kIconSize / 2.0, -kIconSize / 2.0), icon);
        }
    }
    // The shadow and border depend on the card's size and look. A null shadow also forces a build
    // after a ratio reset.
    if (s.shadowFor != cardSize || s.shadowDark != m_dark || s.shadow.isNull()) {
        // Both sides shrink by 10: a 344×400 card gives a 324×380 rectangle, never smaller than
        // 1×1.
        const QSizeF shadowRect(cardSize.width() + 2 * kShadowSpread, cardSize.height() + 2 * kShadowSpread);
        const QColor colour = m_dark ? rgba(0xFF000000, 0.45) : rgba(kBlue, 0.15);
        // Blurred at half resolution (plenty for a blur this wide), kept at full resolution so a frame
        // only blits it.
        const QImage half = soft_sprites::roundedRect(colour, shadowRect.expandedTo(QSizeF(1, 1)),
                                                      kCornerRadius + kShadowSpread, kShadowSigma, 0.5);
        // Scaling by 2·dpr turns the half-resolution result back into full device pixels.
        s.shadow = half.scaled(QSize(int(std::ceil(half.width() * 2 * dpr)), int(std::ceil(half.height() * 2 * dpr))),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        s.shadow.setDevicePixelRatio(dpr);

        // Stroking a large rounded outline costs more than the rest of a frame: draw it once.
        s.border = QImage(QSize(int(std::ceil(cardSize.width() * dpr)), int(std::ceil(cardSize.height() * dpr))),
                          QImage::Format_ARGB32_Premultiplied);
        s.border.setDevicePixelRatio(dpr);
        s.border.fill(Qt::transparent);
        {
            QPainter p(&s.border);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(rgba(0xFFFFFFFF, m_dark ? 0.1 : 0.4), kBorderWidth));
            const double inset = kBorderWidth / 2.0;
            // The stroke is inset by half the pen width so it lies wholly inside the card. The
            // radius shrinks by the same amount, so the curve stays concentric with the card's
            // corners.
            p.drawRoundedRect(QRectF(inset, inset, cardSize.width() - 2 * inset, cardSize.height() - 2 * inset),
                              kCornerRadius - inset, kCornerRadius - inset);
        }
        s.shadowFor = cardSize;
        s.shadowDark = m_dark;
    }
    // Half the card size rounded up, plus one pixel of slack.
    const QSize layerSize(int(std::ceil(cardSize.width() * kLayerScale)) + 1,
                          int(std::ceil(cardSize.height() * kLayerScale)) + 1);
    // The layer and mask are rebuilt together when the size changes. The layer's contents are
    // refilled every frame, so only the mask is painted here.
    if (s.layer.size() != layerSize) {
        s.layer = QImage(layerSize, QImage::Format_ARGB32_Premultiplied);
        s.layerMask = QImage(layerSize, QImage::Format_ARGB32_Premultiplied);
        s.layerMask.fill(Qt::transparent);
        QPainter p(&s.layerMask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kLayerScale, kLayerScale);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(cardSize)), kCornerRadius, kCornerRadius);
    }
}

void ModernWelcomeAnimation::ensureTextImages(double dpr, double shine)
{
    Layout &l = *m_layout;
    using Cached = Layout::Cached;
    // An image is stale when it is missing or was rendered for another ratio or look. The title is
    // also stale when the shine has moved, so during the sweep it re-renders every frame while the
    // other two stay cached.
    const auto stale = [&](const Cached &c) { return c.image.isNull() || c.dpr != dpr || c.dark != m_dark; };
    // The top-left of the bled box, floored to the pixel grid, so the image can be blitted at a
    // snapped point without resampling.
    const auto origin = [dpr](const QRectF &box) {
        const QPointF corner = box.topLeft() - QPointF(kTextBleed, kTextBleed);
        return QPointF(std::floor(corner.x() * dpr) / dpr, std::floor(corner.y() * dpr) / dpr);
    };
    if (stale(l.titleImage) || l.titleImage.shine != shine) {
        // The gradient runs along the title box's diagonal, so the shine's 0–1 stops reach from
        // its top-left to its bottom-right.
        QLinearGradient gradient(l.titleBox.topLeft(), l.titleBox.bottomRight());
        gradient.setStops(la::shineStops(shine, m_dark));
        l.titleImage.origin = origin(l.titleBox);
        l.titleImage.image = renderText(l.titleBox, l.titleImage.origin, dpr, [&](QPainter &p) {
            // A pen made from a gradient brush colours the glyphs themselves.
            p.setPen(QPen(QBrush(gradient), 0));
            l.titleText.draw(&p, QPointF(kPaddingX, 0));
        });
        l.titleImage.dpr = dpr;
        l.titleImage.dark = m_dark;
        l.titleImage.shine = shine;
    }
    if (stale(l.subtitleImage)) {
        l.subtitleImage.origin = origin(l.subtitleBox);
        l.subtitleImage.image = renderText(l.subtitleBox, l.subtitleImage.origin, dpr, [&](QPainter &p) {
            p.setPen(QColor::fromRgb(m_dark ? kSubtitleDark : kSubtitleLight));
            l.subtitleText.draw(&p, QPointF(kPaddingX, 0));
        });
        l.subtitleImage.dpr = dpr;
        l.subtitleImage.dark = m_dark;
    }
    if (stale(l.readyImage)) {
        l.readyImage.origin = origin(l.readyBox);
        l.readyImage.image = renderText(l.readyBox, l.readyImage.origin, dpr, [&](QPainter &p) {
            p.setFont(l.readyFont);
            p.setPen(m_dark ? rgba(0xFFFFFFFF, 0.7) : QColor::fromRgb(kReadyLight));
            // The text is drawn at its baseline in card coordinates; renderText has already
            // shifted the painter by the origin.
            p.drawText(l.readyBaseline, l.readyShown);
        });
        l.readyImage.dpr = dpr;
        l.readyImage.dark = m_dark;
    }
}

void ModernWelcomeAnimation::paintEvent(QPaintEvent *)
{
    const double opacity = cardOpacity();
    // A fully transparent card skips both painting and refreshing its caches.
    if (opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    paintCard(painter, cardRect());
}

void ModernWelcomeAnimation::paintCard(QPainter &painter, const QRectF &card)
{
    // The device really painted on (a redirected paint, such as render() into an image, has its own).
    const QPaintDevice *device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    const double dpr = device->devicePixelRatioF();
    const la::WelcomeStagger st = stagger();
    // The order matters. layoutFor sets m_layout, which ensureTextImages and the code below
    // dereference, and ensureSprites must build the layer and sprites before they are used.
    layoutFor(int(card.width()));
    ensureSprites(card.size().toSize(), dpr);
    ensureTextImages(dpr, st.shine);
    const Layout &l = *m_layout;
    Sprites &s = *m_sprites;
    const double opacity = cardOpacity();
    const double scale = cardScale();
    const double w = card.width(), h = card.height();

    // When scaled, the card is transformed about its centre and its images are resampled. At scale
    // 1 the origin is snapped instead, so blits stay on the pixel grid.
    if (scale != 1.0) {
        painter.translate(card.center());
        painter.scale(scale, scale);
        painter.translate(-w / 2.0, -h / 2.0);
    } else {
        painter.translate(snapped(card.topLeft(), dpr));
    }
    // This opacity applies to everything drawn after it; drawText multiplies it by each element's
    // own opacity.
    painter.setOpacity(opacity);

    // The shadow, outside the card.
    const double shadowMargin = soft_sprites::roundedRectMargin(kShadowSigma);
    // The shadow is placed at the shrunk rectangle's corner, 10 in from the card, less the blur
    // margin around it, and moved 20 down.
    drawImageInBands(painter,
                     QRectF(QPointF(-kShadowSpread - shadowMargin, -kShadowSpread + kShadowOffsetY - shadowMargin),
                            s.shadow.deviceIndependentSize()),
                     s.shadow);

    // 1. Particles and 2. the frosted glass over them: a translucent gradient over content that is
    // already soft, at half resolution, cut to the card's rounded shape and scaled up; then the border.
    s.layer.fill(Qt::transparent);
    {
        // The layer was cleared just before. Particles are drawn in layer pixels, each centred on
        // its fractional card position scaled by kLayerScale.
        QPainter layer(&s.layer);
        for (qsizetype i = 0; i < m_particles.size(); ++i) {
            const la::Particle &p = m_particles[i];
            const QImage &sprite = s.particles[i];
            layer.drawImage(QPoint(int(std::lround(p.x * w * kLayerScale - sprite.width() / 2.0)),
                                   int(std::lround(p.y * h * kLayerScale - sprite.height() / 2.0))),
                            sprite);
        }
        // The frost is drawn in card units over the particles; w + 2 by h + 2 also covers the
        // layer's extra pixel.
        layer.scale(kLayerScale, kLayerScale);
        QLinearGradient frost(0, 0, w, h);
        if (m_dark) {
            frost.setColorAt(0, rgba(kFrostDarkFrom, 0.6));
            frost.setColorAt(1, rgba(kFrostDarkTo, 0.7));
        } else {
            frost.setColorAt(0, rgba(0xFFFFFFFF, 0.7));
            frost.setColorAt(1, rgba(kFrostLightTo, 0.6));
        }
        layer.fillRect(QRectF(0, 0, w + 2, h + 2), frost);
        layer.resetTransform();
        // DestinationIn keeps the layer only where the mask is opaque, cutting the particles and
        // frost to the rounded card.
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layer.drawImage(0, 0, s.layerMask);
    }
    // The layer is scaled back up by 1/kLayerScale. Its slack pixel lands just past the card,
    // where the mask left it transparent.
    drawImageInBands(painter, QRectF(QPointF(0, 0), QSizeF(s.layer.size()) / kLayerScale), s.layer);
    // The border image is a thin ring: copy only the bands that hold it.
    const double band = kCornerRadius + 2;
    // Four strips: top, bottom, then left and right between them. The source rectangle is the same
    // strip in the border image's device pixels.
    for (const QRectF &part : {QRectF(0, 0, w, band), QRectF(0, h - band, w, band), QRectF(0, band, band, h - 2 * band),
                               QRectF(w - band, band, band, h - 2 * band)}) {
        // A card shorter than two bands gets no side strips.
        if (part.width() > 0 && part.height() > 0)
            drawImageInBands(painter, part, s.border, QRectF(part.topLeft() * dpr, part.size() * dpr));
    }

    // 3. Content. The badge springs in about its centre.
    const QSizeF badgeSide = s.badge.deviceIndependentSize();
    // At full size the badge is blitted at a snapped point. While it springs, it is scaled about
    // its centre, and at 0 it is not drawn.
    if (st.iconScale == 1.0) {
        painter.drawImage(snapped(l.badge.center() - QPointF(badgeSide.width(), badgeSide.height()) / 2.0, dpr), s.badge);
    } else if (st.iconScale > 0.0) {
        painter.save();
        painter.translate(l.badge.center());
        painter.scale(st.iconScale, st.iconScale);
        painter.drawImage(QPointF(-badgeSide.width() / 2.0, -badgeSide.height() / 2.0), s.badge);
        painter.restore();
    }
    // The slide moves the cached image down by a fraction of its box height. The element's opacity
    // is multiplied by the card's.
    const auto drawText = [&](const Layout::Cached &text, double elementOpacity, double slide) {
        if (elementOpacity <= 0.0)
            return;
        painter.setOpacity(opacity * elementOpacity);
        drawImageInBands(painter, QRectF(snapped(text.origin + QPointF(0, slide), dpr), text.image.deviceIndependentSize()),
                         text.image);
    };
    drawText(l.titleImage, st.titleOpacity, st.titleSlide * l.titleBox.height());
    drawText(l.subtitleImage, st.subtitleOpacity, st.subtitleSlide * l.subtitleBox.height());
    // The status text and the dots share the dots row's opacity. The dots are painted with the
    // painter opacity that drawText has just set.
    if (st.chipsOpacity > 0.0) {
        drawText(l.readyImage, st.chipsOpacity, 0);
        DancingDots::paintDots(painter, l.dotsRow.topLeft(), QColor::fromRgb(m_dark ? kDotsDark : kDotsLight),
                               m_dotsLoop->value());
    }
}

} // namespace zembora
