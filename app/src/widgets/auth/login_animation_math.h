#pragma once

// The pure maths of the login page's animations: easing curves, the orbs of the mesh background, the
// welcome card's particles, its staged entry and title shine, the dancing dots and the page's own
// entry tweens. No state, no painting.

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>

namespace zembora::login_animation {

// A source of uniform numbers in [0, 1).
using Random = std::function<double()>;

// ---- Easing --------------------------------------------------------------------------------------

// Unit cubic Bézier easing through (0,0), (x1,y1), (x2,y2), (1,1), evaluated at progress t.
double cubicBezier(double x1, double y1, double x2, double y2, double t);
double easeIn(double t);        // (0.42, 0, 1, 1)
double easeOut(double t);       // (0, 0, 0.58, 1)
double easeInOut(double t);     // (0.42, 0, 0.58, 1)
double easeOutCubic(double t);  // (0.215, 0.61, 0.355, 1)
double elasticOut(double t, double period = 0.4);
// Progress t mapped onto the section [begin, end] of a run and clamped to [0, 1].
double interval(double t, double begin, double end);

// ---- Mesh background -----------------------------------------------------------------------------

inline constexpr int kMeshLoopMs = 20000;
inline constexpr double kOrbBlurSigma = 100.0;
inline constexpr QRgb kMeshBaseDark = 0xFF0B0F19;
inline constexpr QRgb kMeshBaseLight = 0xFFF8FAFC;

struct Orb {
    QColor colour;
    double radius = 0;  // 200 to 350
    double phaseX = 0;  // turns, 0 to 1
    double phaseY = 0;
    double speedX = 0;  // turns per loop, -0.75 to 0.75
    double speedY = 0;
};

// The palette: the index is taken modulo 4 (negative indices too).
QColor orbColour(int index, bool dark);
// One orb: radius, phases and speeds drawn in that order.
Orb makeOrb(int index, bool dark, const Random &random);
QList<Orb> makeOrbs(bool dark, const Random &random); // the four orbs
// The centre of an orb at loop value t (0 to 1) over an area; ranges 100 beyond every edge.
QPointF orbCentre(const Orb &orb, double t, QSizeF area);
// Opacity (0 to 1) of a disc of the given radius blurred with a Gaussian of sigma, at distance r
// from its centre.
double blurredDiscCoverage(double radius, double sigma, double r);
// How far a blurred disc visibly reaches (radius plus three sigma).
inline double blurredExtent(double radius, double sigma) { return radius + 3.0 * sigma; }

// ---- Welcome card particles ----------------------------------------------------------------------

inline constexpr int kParticleCount = 15;
inline constexpr int kParticleLoopMs = 10000;
inline constexpr double kParticleBlurSigma = 10.0;
// Particles move `speed` per step; a step is 1/60 s of active time.
inline constexpr double kParticleStepMs = 1000.0 / 60.0;

struct Particle {
    double x = 0;     // fraction of the card's width
    double y = 0;     // fraction of the card's height
    double size = 0;  // radius, 10 to 40
    double speed = 0; // fraction of the card per step, 0.01 to 0.03
    double angle = 0; // direction, radians
    QColor colour;    // #2196F3 at 0.1 to 0.4
};

Particle makeParticle(const Random &random);
QList<Particle> makeParticles(const Random &random); // kParticleCount of them
// A coordinate that left the band [-0.1, 1.1] re-enters at the opposite end of it.
double wrapParticleCoordinate(double v);
// The particle after `steps` steps (fractional steps allowed), wrapped.
Particle advanceParticle(Particle p, double steps);

// ---- Welcome card staged entry -------------------------------------------------------------------

inline constexpr int kStaggerMs = 1200;

struct WelcomeStagger {
    double iconScale = 0;
    double titleOpacity = 0;
    double titleSlide = 0.5;    // downward, as a fraction of the title's height
    double subtitleOpacity = 0;
    double subtitleSlide = 0.5; // downward, as a fraction of the subtitle's height
    double chipsOpacity = 0;    // the dots row
    double shine = -1;          // position of the title's shine band, -1 to 2
};

// The staged entry at progress p (0 to 1 of its 1,200 ms).
WelcomeStagger welcomeStaggerAt(double p);
// Gradient stops, within [0, 1], of the title's shine at position s: edge colour, band colour at s,
// edge colour, with the band 0.2 wide on either side.
QGradientStops shineStops(double s, bool dark);
// The card's opacity and scale from the page's entry and exit animations.
double cardOpacity(double entryFade, bool exiting, double exitFade);
double cardScale(double entryScale, bool exiting, double exitFade);

// ---- Dancing dots --------------------------------------------------------------------------------

inline constexpr int kDotsLoopMs = 1200;
inline constexpr int kDotCount = 3;
inline constexpr double kDotSize = 6.0;
inline constexpr double kDotGap = 2.5;       // left and right of each dot
inline constexpr double kDotAmplitude = 5.0;

// Upward displacement of dot i (0 to 2) at loop value t: 5·sin(2πt − iπ/3).
double dotOffset(int i, double t);

// ---- The login page's staged entry ---------------------------------------------------------------

// Durations and waits of the page's staged entry: logo, wait, welcome card, wait, form.
inline constexpr int kLogoEntryMs = 1200;
inline constexpr int kWaitAfterLogoMs = 400;
inline constexpr int kWelcomeEntryMs = 1500;
inline constexpr int kWaitAfterWelcomeMs = 1500;
inline constexpr int kFormEntryMs = 800;
// 5,400 ms: when the form becomes usable on a narrow window (if nothing paused the animations).
inline constexpr int kStagedEntryTotalMs =
    kLogoEntryMs + kWaitAfterLogoMs + kWelcomeEntryMs + kWaitAfterWelcomeMs + kFormEntryMs;

// The page's tweens, each of its own controller's progress p (0 to 1).
double welcomeFade(double p);    // 0 → 1 over 0.0–0.5, ease out
double welcomeScale(double p);   // 0.8 → 1 over 0.0–0.5, cubic ease out
double welcomeFadeOut(double p); // 1 → 0 over 0.6–1.0, ease in
double logoScale(double p);      // 0 → 1, elastic out
double logoFade(double p);       // 0 → 1 over 0.0–0.8, ease in
double formFade(double p);       // 0 → 1, ease out

} // namespace zembora::login_animation
