/*
 * Computes the login page's animation values as pure functions of progress and random draws: cubic
 * Bézier and elastic easing, section mapping, orb colours and paths for the mesh background, the
 * coverage of a Gaussian-blurred disc, particle creation and wrapping, the welcome card's stagger
 * and shine gradient, and the dancing dots. The staged tweens pair interval with an easing curve,
 * so each element moves only inside its own slice of a controller's 0-to-1 progress. Randomness
 * enters only through the caller's Random, so a fixed sequence of draws reproduces the same orbs
 * and particles.
 */
#include "widgets/auth/login_animation_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zembora::login_animation {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Bernstein form of a cubic whose end control values are 0 and 1; the first term vanishes because
// its control value is 0. E.g. a1 = 0.42, a2 = 1, s = 0.5 gives 0.1575 + 0.375 + 0.125 = 0.6575.
double bezierCoordinate(double a1, double a2, double s)
{
    // B(s) for control values 0, a1, a2, 1.
    const double u = 1.0 - s;
    return 3.0 * u * u * s * a1 + 3.0 * u * s * s * a2 + s * s * s;
}

// The derivative dB/ds of bezierCoordinate, used as the Newton step's slope; it falls to zero
// where the curve runs flat in x, which cubicBezier checks before dividing.
double bezierSlope(double a1, double a2, double s)
{
    const double u = 1.0 - s;
    return 3.0 * u * u * a1 + 6.0 * u * s * (a2 - a1) + 3.0 * s * s * (1.0 - a2);
}

// I0(x)·e^(−x), the exponentially scaled modified Bessel function of order 0, for x >= 0.
double besselI0Scaled(double x)
{
    // Below 3.75 a polynomial in (x/3.75)² gives I0 itself, which is then multiplied by e^(−x).
    // Above it a polynomial in 3.75/x divided by √x gives the scaled value directly, so e^x is
    // never formed and large arguments cannot overflow.
    if (x < 3.75) {
        const double y = (x / 3.75) * (x / 3.75);
        const double i0 = 1.0 + y * (3.5156229 + y * (3.0899424 + y * (1.2067492 + y * (0.2659732
                                    + y * (0.0360768 + y * 0.0045813)))));
        return i0 * std::exp(-x);
    }
    const double y = 3.75 / x;
    return (0.39894228 + y * (0.01328592 + y * (0.00225319 + y * (-0.00157565 + y * (0.00916281
            + y * (-0.02057706 + y * (0.02635537 + y * (-0.01647633 + y * 0.00392377))))))))
        / std::sqrt(x);
}

// An opaque colour from rgb with its alpha replaced by alpha (0 to 1).
QColor withAlpha(QRgb rgb, double alpha)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(alpha));
    return c;
}

// A linear blend per channel, alpha included: f = 0 gives a, f = 1 gives b, and 0.5 the midpoint.
QColor mix(const QColor &a, const QColor &b, double f)
{
    const auto lerp = [f](float x, float y) { return float(x + (y - x) * f); };
    QColor c;
    c.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
              lerp(a.alphaF(), b.alphaF()));
    return c;
}

} // namespace

double cubicBezier(double x1, double y1, double x2, double y2, double t)
{
    // The endpoints are returned exactly, so a t outside (0, 1) is clamped rather than
    // extrapolated.
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    // Solve x(s) = t: a few Newton steps, then bisection if they did not settle.
    double s = t;
    // Newton's method from s = t, which is already close when the curve is nearly linear. It stops
    // on convergence, on a near-zero slope that would blow up the step, or when a step leaves [0,
    // 1], where the curve is not defined.
    for (int i = 0; i < 8; ++i) {
        const double err = bezierCoordinate(x1, x2, s) - t;
        if (std::abs(err) < 1e-9)
            return bezierCoordinate(y1, y2, s);
        const double d = bezierSlope(x1, x2, s);
        if (std::abs(d) < 1e-9)
            break;
        s -= err / d;
        if (s < 0.0 || s > 1.0)
            break;
    }
    // The fallback is bisection on [0, 1]. When x1 and x2 lie in [0, 1], x(s) rises with s, so x <
    // t moves the lower bound up. Sixty halvings narrow the bracket far past the 1e-10 tolerance.
    double lo = 0.0, hi = 1.0;
    s = t;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2.0;
        const double x = bezierCoordinate(x1, x2, s);
        if (std::abs(x - t) < 1e-10)
            break;
        (x < t ? lo : hi) = s;
    }
    // Whichever loop ends it, the result is the curve's y at the parameter found for x.
    return bezierCoordinate(y1, y2, s);
}

// These are the standard CSS ease-in, ease-out and ease-in-out curves plus an ease-out-cubic, each
// given as control points.
double easeIn(double t) { return cubicBezier(0.42, 0.0, 1.0, 1.0, t); }
double easeOut(double t) { return cubicBezier(0.0, 0.0, 0.58, 1.0, t); }
double easeInOut(double t) { return cubicBezier(0.42, 0.0, 0.58, 1.0, t); }
double easeOutCubic(double t) { return cubicBezier(0.215, 0.61, 0.355, 1.0, t); }

double elasticOut(double t, double period)
{
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    // A sine damped by 2^(−10t). Its quarter-period phase shift makes sin = −1 at t = 0, so the
    // curve starts at 0. With period 0.4, t = 0.1 gives sin(0) and exactly 1, and t = 0.2 gives
    // 0.25·1 + 1 = 1.25, the first overshoot.
    const double s = period / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * kTwoPi / period) + 1.0;
}

double interval(double t, double begin, double end)
{
    // A zero-length or reversed section acts as a step at begin. For a normal section, begin 0.2
    // and end 0.6 map t = 0.4 to 0.5, and any t below 0.2 to 0.
    if (end <= begin)
        return t < begin ? 0.0 : 1.0;
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

// ---- Mesh background -----------------------------------------------------------------------------

QColor orbColour(int index, bool dark)
{
    struct Entry {
        QRgb rgb;
        double alpha;
    };
    static constexpr Entry darkPalette[4] = {
        {0xFF1E3A8A, 0.6}, {0xFF312E81, 0.5}, {0xFF0F172A, 0.8}, {0xFF4C1D95, 0.4}};
    static constexpr Entry lightPalette[4] = {
        {0xFF90CAF9, 0.6}, {0xFFC5CAE9, 0.7}, {0xFFE1BEE7, 0.5}, {0xFFB2EBF2, 0.6}};
    // A double modulo so that negative indices land in 0–3: −1 gives ((−1 % 4) + 4) % 4 = 3.
    const int i = ((index % 4) + 4) % 4;
    const Entry &e = dark ? darkPalette[i] : lightPalette[i];
    return withAlpha(e.rgb, e.alpha);
}

Orb makeOrb(int index, bool dark, const Random &random)
{
    Orb orb;
    orb.colour = orbColour(index, dark);
    // Each orb takes five draws in this fixed order, so a recorded sequence rebuilds the same orb.
    orb.radius = 200.0 + 150.0 * random();
    orb.phaseX = random();
    orb.phaseY = random();
    // (r − 0.5)·1.5 maps [0, 1) onto [−0.75, 0.75), so an orb may drift either way along each
    // axis.
    orb.speedX = (random() - 0.5) * 1.5;
    orb.speedY = (random() - 0.5) * 1.5;
    return orb;
}

QList<Orb> makeOrbs(bool dark, const Random &random)
{
    QList<Orb> orbs;
    for (int i = 0; i < 4; ++i)
        orbs.append(makeOrb(i, dark, random));
    return orbs;
}

QPointF orbCentre(const Orb &orb, double t, QSizeF area)
{
    // t is a fraction of one loop, in turns. Each axis runs a sine with its own speed and phase,
    // mapped from [−1, 1] onto [−100, size + 100]. E.g. sin = 1 on a 400-wide area gives (2/2)·600
    // − 100 = 500.
    const double a = t * kTwoPi;
    const double x = (std::sin(orb.speedX * a + orb.phaseX * kTwoPi) + 1.0) / 2.0 * (area.width() + 200.0) - 100.0;
    const double y = (std::cos(orb.speedY * a + orb.phaseY * kTwoPi) + 1.0) / 2.0 * (area.height() + 200.0) - 100.0;
    return {x, y};
}

double blurredDiscCoverage(double radius, double sigma, double r)
{
    // With no blur the disc is a hard step at its radius.
    if (sigma <= 0.0)
        return r <= radius ? 1.0 : 0.0;
    // Coverage is symmetric, so a negative distance counts the same as its mirror.
    r = std::abs(r);
    // ∫₀ᴿ ρ/σ² · exp(−(r−ρ)²/2σ²) · I0(rρ/σ²)·e^(−rρ/σ²) dρ, by Simpson's rule.
    const double s2 = sigma * sigma;
    // The blurred disc in polar form. The scaled Bessel term times exp(−(r−ρ)²/2σ²) equals
    // exp(−(r²+ρ²)/2σ²)·I0(rρ/σ²), but it stays finite when rρ/σ² is large.
    const auto f = [&](double rho) {
        const double d = r - rho;
        return rho / s2 * std::exp(-d * d / (2.0 * s2)) * besselI0Scaled(r * rho / s2);
    };
    // The integrand changes on the scale of sigma: steps of sigma/8 or finer (at least 32, at most 160)
    // leave an error far below one 8-bit level.
    const int n = std::clamp(2 * int(std::ceil(4.0 * radius / sigma)), 32, 160);
    const double h = radius / n;
    // Simpson weights are 1 at both ends, 4 at odd interior points and 2 at even ones, and the sum
    // is multiplied by h/3.
    double sum = f(0.0) + f(radius);
    for (int i = 1; i < n; ++i)
        sum += f(i * h) * (i % 2 ? 4.0 : 2.0);
    // The clamp keeps the approximated integral inside [0, 1].
    return std::clamp(sum * h / 3.0, 0.0, 1.0);
}

// ---- Welcome card particles ----------------------------------------------------------------------

Particle makeParticle(const Random &random)
{
    // Each particle takes six draws in this order: x, y, size, speed, angle, then alpha.
    Particle p;
    p.x = random();
    p.y = random();
    p.size = 10.0 + 30.0 * random();
    p.speed = 0.01 + 0.02 * random();
    p.angle = kTwoPi * random();
    p.colour = withAlpha(0xFF2196F3, 0.1 + 0.3 * random());
    return p;
}

QList<Particle> makeParticles(const Random &random)
{
    QList<Particle> particles;
    for (int i = 0; i < kParticleCount; ++i)
        particles.append(makeParticle(random));
    return particles;
}

double wrapParticleCoordinate(double v)
{
    // The band reaches 0.1 past each edge, so a particle leaves the card fully before it jumps.
    // The coordinate is reset to the far end rather than carried over: 1.15 becomes −0.1.
    if (v < -0.1)
        return 1.1;
    if (v > 1.1)
        return -0.1;
    return v;
}

// The particle moves along its fixed heading by speed times a fractional step count, so uneven
// frame intervals do not change how fast it travels.
Particle advanceParticle(Particle p, double steps)
{
    p.x = wrapParticleCoordinate(p.x + std::cos(p.angle) * p.speed * steps);
    p.y = wrapParticleCoordinate(p.y + std::sin(p.angle) * p.speed * steps);
    return p;
}

// ---- Welcome card staged entry -------------------------------------------------------------------

WelcomeStagger welcomeStaggerAt(double p)
{
    WelcomeStagger s;
    // The windows overlap: icon 0–0.4, title 0.2–0.6, subtitle 0.4–0.8, dots row 0.6–1.0 and shine
    // 0.4–1.0. Outside its window, each value holds at its start or end.
    s.iconScale = elasticOut(interval(p, 0.0, 0.4));
    s.titleOpacity = easeIn(interval(p, 0.2, 0.6));
    // The slide starts at half the element's height and eases down to 0 as its window completes.
    s.titleSlide = 0.5 * (1.0 - easeOutCubic(interval(p, 0.2, 0.6)));
    s.subtitleOpacity = easeIn(interval(p, 0.4, 0.8));
    s.subtitleSlide = 0.5 * (1.0 - easeOutCubic(interval(p, 0.4, 0.8)));
    s.chipsOpacity = easeIn(interval(p, 0.6, 1.0));
    // The shine sweeps from −1 to 2, so its 0.4-wide band starts and ends wholly outside the
    // gradient's 0–1 span.
    s.shine = -1.0 + 3.0 * easeInOut(interval(p, 0.4, 1.0));
    return s;
}

QGradientStops shineStops(double s, bool dark)
{
    const QColor edge = QColor::fromRgb(dark ? 0xFFFFFFFF : 0xFF1A237E);
    const QColor band = QColor::fromRgb(dark ? 0xFF90CAF9 : 0xFF1E88E5);
    const double p0 = s - 0.2, p1 = s, p2 = s + 0.2;
    const auto colourAt = [&](double u) {
        if (u <= p0 || u >= p2)
            return edge;
        // The colour is interpolated linearly across each 0.2 half of the band, so the stops at 0
        // and 1 take the colour the unclipped gradient would have there.
        return u <= p1 ? mix(edge, band, (u - p0) / 0.2) : mix(band, edge, (u - p1) / 0.2);
    };
    QGradientStops stops;
    stops.append({0.0, colourAt(0.0)});
    // Only stops strictly inside (0, 1) are added, so a band that is partly off either end keeps
    // its visible part. A band wholly outside leaves just the two edge-coloured ends.
    for (double p : {p0, p1, p2}) {
        if (p > 0.0 && p < 1.0)
            stops.append({p, p == p1 ? band : edge});
    }
    stops.append({1.0, colourAt(1.0)});
    return stops;
}

double cardOpacity(double entryFade, bool exiting, double exitFade)
{
    // While exiting, exitFade alone sets the opacity and the entry fade is ignored.
    return std::clamp(exiting ? exitFade : entryFade, 0.0, 1.0);
}

double cardScale(double entryScale, bool exiting, double exitFade)
{
    // While exiting the card shrinks linearly with exitFade: 0.5 gives 0.975, and 1 gives 0.95.
    return exiting ? 1.0 - 0.05 * exitFade : entryScale;
}

// ---- Dancing dots --------------------------------------------------------------------------------

double dotOffset(int i, double t)
{
    // Each dot lags the one before it by π/3, a sixth of a cycle, which makes a travelling wave.
    // Dot 0 peaks at t = 0.25.
    return kDotAmplitude * std::sin(kTwoPi * t - i * std::numbers::pi / 3.0);
}

// ---- The login page's staged entry ---------------------------------------------------------------

double welcomeFade(double p) { return easeOut(interval(p, 0.0, 0.5)); }
double welcomeScale(double p) { return 0.8 + 0.2 * easeOutCubic(interval(p, 0.0, 0.5)); }
double welcomeFadeOut(double p) { return 1.0 - easeIn(interval(p, 0.6, 1.0)); }
double logoScale(double p) { return elasticOut(p); }
double logoFade(double p) { return easeIn(interval(p, 0.0, 0.8)); }
double formFade(double p) { return easeOut(interval(p, 0.0, 1.0)); }

} // namespace zembora::login_animation
