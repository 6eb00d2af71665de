// The login page's animations: their maths, the frame clock they run on, and the widgets rendered.
#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

#include "platform/banded_image.h"
#include "platform/frame_animation.h"
#include "platform/frame_ticker.h"
#include "platform/package_info.h"
#include "test_support.h"
#include "widgets/auth/animated_mesh_background.h"
#include "widgets/auth/dancing_dots.h"
#include "widgets/auth/glass_card.h"
#include "widgets/auth/login_animation_math.h"
#include "widgets/auth/modern_welcome_animation.h"
#include "widgets/auth/soft_sprites.h"

using namespace zembora;
namespace la = zembora::login_animation;

namespace {

// A random source that returns the given values in turn.
la::Random sequence(QList<double> values)
{
    // The list and the index are held by shared pointers, so every copy of the returned callable
    // reads from the same position; the index wraps by modulo, so a one-value list such as {0.1}
    // yields that value forever.
    auto shared = std::make_shared<QList<double>>(std::move(values));
    auto next = std::make_shared<qsizetype>(0);
    return [shared, next] { return shared->at((*next)++ % shared->size()); };
}

bool fuzzyEqual(double a, double b, double eps = 1e-6)
{
    // Absolute tolerance: with the default 1e-6, 0.54 and 0.5400005 count as equal.
    return std::abs(a - b) <= eps;
}

QImage render(QWidget &w, double dpr = 1.0)
{
    // The image is sized in device pixels and carries the ratio, so the widget paints in logical
    // coordinates; the transparent fill leaves alpha 0 wherever nothing is painted, which the
    // alpha and single-colour checks rely on.
    QImage image(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

int distinctColours(const QImage &image, int step = 7)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += step)
        for (int x = 0; x < image.width(); x += step)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

class TestLoginAnimations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Registers every .ttf file under the assets' fonts folder before any test renders text.
        const QDir fonts(PackageInfo::assetPath(QStringLiteral("fonts")));
        for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}))
            QFontDatabase::addApplicationFont(fonts.filePath(file));
    }

    // ---- Pure functions --------------------------------------------------------------------------

    void dotOffsets_data()
    {
        QTest::addColumn<int>("dot");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("up");
        // Every row fits 5·sin(2π(t − dot/6)): dot 1 at t 0.25 gives 5·sin(π/6) = 2.5, and dots 1
        // and 2 at t 0 give 5·sin(−π/3) and 5·sin(−2π/3), both −4.33.
        const double below = -5.0 * std::sin(std::numbers::pi / 3.0); // -4.33
        QTest::newRow("first level at 0") << 0 << 0.0 << 0.0;
        QTest::newRow("second below at 0") << 1 << 0.0 << below;
        QTest::newRow("third below at 0") << 2 << 0.0 << below;
        QTest::newRow("first top at 0.25") << 0 << 0.25 << 5.0;
        QTest::newRow("second a sixth behind") << 1 << 0.25 << 2.5;
        QTest::newRow("first bottom at 0.75") << 0 << 0.75 << -5.0;
        QTest::newRow("loop end equals start") << 1 << 1.0 << below;
    }
    void dotOffsets()
    {
        QFETCH(int, dot);
        QFETCH(double, t);
        QFETCH(double, up);
        QVERIFY2(fuzzyEqual(la::dotOffset(dot, t), up), qPrintable(QString::number(la::dotOffset(dot, t))));
        // A second check against the rounded figure quoted above, with a looser tolerance of
        // 0.005.
        if (t == 0.0 && dot > 0)
            QVERIFY(fuzzyEqual(la::dotOffset(dot, t), -4.33, 0.005));
    }

    void particleWrapping_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        // The kept range is −0.1 to 1.1 inclusive; a value past either end jumps to the opposite
        // end itself, without carrying the overshoot, so −0.4 gives 1.1 just as −0.1000001 does.
        QTest::newRow("inside") << 0.5 << 0.5;
        QTest::newRow("at the low end stays") << -0.1 << -0.1;
        QTest::newRow("just past the low end") << -0.1000001 << 1.1;
        QTest::newRow("at the high end stays") << 1.1 << 1.1;
        QTest::newRow("just past the high end") << 1.1000001 << -0.1;
        QTest::newRow("far past the low end") << -0.4 << 1.1;
    }
    void particleWrapping()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(la::wrapParticleCoordinate(in), out);
    }

    void particleMotion()
    {
        la::Particle p;
        p.x = 0.5;
        p.y = 0.5;
        p.speed = 0.02;
        p.angle = 0.0; // to the right
        // Motion follows elapsed time: two steps at once equal two single steps.
        const la::Particle twice = la::advanceParticle(p, 2.0);
        const la::Particle stepwise = la::advanceParticle(la::advanceParticle(p, 1.0), 1.0);
        QVERIFY(fuzzyEqual(twice.x, 0.54));
        QVERIFY(fuzzyEqual(twice.x, stepwise.x));
        QVERIFY(fuzzyEqual(twice.y, 0.5));
        // 30 frames of 1/30 s move as far as 60 frames of 1/60 s.
        la::Particle slow = p, fast = p;
        // Both loops cover 166.7 ms; the elapsed time is passed in units of kParticleStepMs.
        for (int i = 0; i < 5; ++i)
            slow = la::advanceParticle(slow, (1000.0 / 30.0) / la::kParticleStepMs);
        for (int i = 0; i < 10; ++i)
            fast = la::advanceParticle(fast, (1000.0 / 60.0) / la::kParticleStepMs);
        QVERIFY(fuzzyEqual(slow.x, fast.x));

        // Leaving through the left edge re-enters at the right, 10 % beyond it; down through the bottom
        // re-enters at the top.
        p.x = -0.09;
        p.angle = std::numbers::pi;
        // −0.09 moving left by 0.02 reaches −0.11, past −0.1, so x wraps to 1.1.
        QCOMPARE(la::advanceParticle(p, 1.0).x, 1.1);
        p.x = 0.5;
        p.y = 1.09;
        p.angle = std::numbers::pi / 2.0;
        // y goes from 1.09 to 1.11, past 1.1, and wraps to −0.1; cos(π/2) is only nearly 0, so x
        // is checked with a tolerance.
        const la::Particle down = la::advanceParticle(p, 1.0);
        QCOMPARE(down.y, -0.1);
        QVERIFY(fuzzyEqual(down.x, 0.5));
    }

    void particleCreation()
    {
        // Six draws feed one particle; the angle of π/2 is a quarter turn, matching a draw of
        // 0.25.
        const la::Particle p = la::makeParticle(sequence({0.25, 0.75, 0.5, 0.5, 0.25, 0.5}));
        QCOMPARE(p.x, 0.25);
        QCOMPARE(p.y, 0.75);
        QCOMPARE(p.size, 25.0);
        QVERIFY(fuzzyEqual(p.speed, 0.02));
        QVERIFY(fuzzyEqual(p.angle, std::numbers::pi / 2.0));
        QCOMPARE(p.colour.rgb(), QColor(0x2196F3).rgb());
        QVERIFY(fuzzyEqual(p.colour.alphaF(), 0.25, 0.003));
        // Fifteen particles are made even from a source that repeats one value.
        QCOMPARE(la::makeParticles(sequence({0.1})).size(), 15);
    }

    void orbCentres_data()
    {
        QTest::addColumn<double>("phaseX");
        QTest::addColumn<double>("speedX");
        QTest::addColumn<double>("phaseY");
        QTest::addColumn<double>("speedY");
        QTest::addColumn<double>("t");
        QTest::addColumn<QPointF>("centre");
        // Area 1280 × 720: x spans -100 to 1380, y spans -100 to 820.
        QTest::newRow("start") << 0.0 << 0.5 << 0.0 << -0.25 << 0.0 << QPointF(640, 820);
        // The rows fit x = 640 + 740·sin(2π(phaseX + speedX·t)) and y = 360 + 460·cos(2π(phaseY +
        // speedY·t)); here x gets sin(π/2) = 1, giving 1380, and y gets cos(−π/4).
        QTest::newRow("half way") << 0.0 << 0.5 << 0.0 << -0.25 << 0.5
                                  << QPointF(1380, (std::cos(std::numbers::pi / 4) + 1) / 2 * 920 - 100);
        QTest::newRow("just before the loop ends") << 0.0 << 0.5 << 0.0 << -0.25 << 1.0 << QPointF(640, 360);
        QTest::newRow("phase a quarter turn") << 0.25 << 0.0 << 0.5 << 0.0 << 0.7 << QPointF(1380, -100);
        // −0.75/3 is −0.25 of a turn, so x = 640 − 740 = −100; 0.25 + 0.25 is half a turn, so y =
        // 360 − 460 = −100.
        QTest::newRow("negative speed") << 0.0 << -0.75 << 0.25 << 0.75 << 1.0 / 3.0 << QPointF(-100, -100);
    }
    void orbCentres()
    {
        QFETCH(double, phaseX);
        QFETCH(double, speedX);
        QFETCH(double, phaseY);
        QFETCH(double, speedY);
        QFETCH(double, t);
        QFETCH(QPointF, centre);
        la::Orb orb;
        orb.phaseX = phaseX;
        orb.speedX = speedX;
        orb.phaseY = phaseY;
        orb.speedY = speedY;
        const QPointF got = la::orbCentre(orb, t, QSizeF(1280, 720));
        QVERIFY2(fuzzyEqual(got.x(), centre.x(), 1e-6) && fuzzyEqual(got.y(), centre.y(), 1e-6),
                 qPrintable(QStringLiteral("%1, %2").arg(got.x()).arg(got.y())));
    }

    void orbSetAndLoop()
    {
        // Draws in table order: radius, phases, speeds.
        const la::Orb orb = la::makeOrb(0, true, sequence({0.2, 0.4, 0.6, 0.8, 0.1}));
        QVERIFY(fuzzyEqual(orb.radius, 230));
        QCOMPARE(orb.phaseX, 0.4);
        QCOMPARE(orb.phaseY, 0.6);
        QVERIFY(fuzzyEqual(orb.speedX, 0.45));
        QVERIFY(fuzzyEqual(orb.speedY, -0.6));
        // Palette by index modulo 4.
        QCOMPARE(la::orbColour(5, true), la::orbColour(1, true));
        QCOMPARE(la::orbColour(-1, false), la::orbColour(3, false));
        QCOMPARE(la::orbColour(2, true).rgb(), QColor(0x0F172A).rgb());
        QVERIFY(fuzzyEqual(la::orbColour(2, true).alphaF(), 0.8, 0.003));
        QCOMPARE(la::orbColour(1, false).rgb(), QColor(0xC5CAE9).rgb());

        // The 20-second loop wraps to 0 at its end, so the orbs jump back to where they started.
        QWidget owner;
        // A value of 0.25 at 5000 ms means one loop lasts 20000 ms; at exactly 20000 ms the value
        // is back at 0.
        FrameAnimation loop(&owner, la::kMeshLoopMs, FrameAnimation::Mode::Repeat);
        loop.setElapsedMs(5000);
        QCOMPARE(loop.value(), 0.25);
        loop.setElapsedMs(20000);
        QCOMPARE(loop.value(), 0.0);
        // Speeds of 0.45 and −0.6 turns per loop are not whole turns, so the position at the end
        // of the loop differs from the start by more than 50 px at 800×600.
        const QPointF nearEnd = la::orbCentre(orb, 0.9999, QSizeF(800, 600));
        const QPointF start = la::orbCentre(orb, 0.0, QSizeF(800, 600));
        QVERIFY(QLineF(nearEnd, start).length() > 50);
    }

    void blurredOrbProfile()
    {
        // At the centre a blurred disc keeps 1 − exp(−R²/2σ²) of its opacity.
        QVERIFY(fuzzyEqual(la::blurredDiscCoverage(350, 100, 0), 1 - std::exp(-350.0 * 350 / 20000), 1e-4));
        // At distance R from the centre, the coverage must fall strictly between 0.4 and 0.5.
        const double edge = la::blurredDiscCoverage(350, 100, 350);
        QVERIFY2(edge > 0.4 && edge < 0.5, qPrintable(QString::number(edge)));
        // At blurredExtent, the coverage has dropped below 0.005.
        QVERIFY(la::blurredDiscCoverage(350, 100, la::blurredExtent(350, 100)) < 0.005);
        double previous = 1;
        // Coverage must never rise with distance, checked every 25 px out to 650; the 1e-9 slack
        // absorbs rounding.
        for (double r = 0; r <= 650; r += 25) {
            const double c = la::blurredDiscCoverage(200, 100, r);
            QVERIFY(c <= previous + 1e-9);
            previous = c;
        }
    }

    void easing_data()
    {
        QTest::addColumn<QString>("curve");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("value");
        // easeIn and easeOut mirror each other: at 0.5 their values, 0.3153568 and 0.6846432, sum
        // to 1.
        QTest::newRow("ease in") << "in" << 0.5 << 0.3153568;
        QTest::newRow("ease out") << "out" << 0.5 << 0.6846432;
        QTest::newRow("ease in and out") << "inOut" << 0.3 << 0.1873959;
        QTest::newRow("cubic ease out") << "outCubic" << 0.25 << 0.6003001;
        QTest::newRow("elastic out ends at 1") << "elastic" << 1.0 << 1.0;
        QTest::newRow("elastic out overshoots") << "elastic" << 0.2 << 1.25;
    }
    void easing()
    {
        QFETCH(QString, curve);
        QFETCH(double, t);
        QFETCH(double, value);
        // Any curve name not listed falls through to elasticOut.
        const double got = curve == u"in"      ? la::easeIn(t)
                           : curve == u"out"   ? la::easeOut(t)
                           : curve == u"inOut" ? la::easeInOut(t)
                           : curve == u"outCubic" ? la::easeOutCubic(t)
                                                  : la::elasticOut(t);
        QVERIFY2(fuzzyEqual(got, value, 1e-5), qPrintable(QString::number(got, 'g', 9)));
    }

    void staggeredEntry_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("icon");
        QTest::addColumn<double>("title");
        QTest::addColumn<double>("subtitle");
        QTest::addColumn<double>("dots");
        QTest::addColumn<double>("shine");
        // -1: strictly between the ends.
        QTest::newRow("start") << 0 << 0.0 << 0.0 << 0.0 << 0.0 << -1.0;
        // Only the opacity columns use −1 as "strictly between"; for shine, −1 is an exact value
        // and −99 is the sentinel.
        QTest::newRow("title entering") << 360 << -1.0 << -1.0 << 0.0 << 0.0 << -1.0;
        QTest::newRow("icon in place") << 480 << 1.0 << -1.0 << 0.0 << 0.0 << -1.0;
        QTest::newRow("title in place") << 720 << 1.0 << 1.0 << -1.0 << 0.0 << -99.0;
        QTest::newRow("end") << 1200 << 1.0 << 1.0 << 1.0 << 1.0 << 2.0;
    }
    void staggeredEntry()
    {
        QFETCH(int, ms);
        QFETCH(double, icon);
        QFETCH(double, title);
        QFETCH(double, subtitle);
        QFETCH(double, dots);
        QFETCH(double, shine);
        // The elapsed milliseconds become a fraction of kStaggerMs before the stagger is
        // evaluated.
        const la::WelcomeStagger s = la::welcomeStaggerAt(double(ms) / la::kStaggerMs);
        const auto check = [](double got, double want) {
            return want == -1.0 ? (got > 0.0 && got < 1.0) : fuzzyEqual(got, want);
        };
        // A −1 in the icon column skips the icon check entirely rather than requiring a value
        // strictly between 0 and 1.
        if (icon != -1.0)
            QVERIFY(fuzzyEqual(s.iconScale, icon));
        QVERIFY(check(s.titleOpacity, title));
        QVERIFY(check(s.subtitleOpacity, subtitle));
        QVERIFY(check(s.chipsOpacity, dots));
        // Shine starts at exactly −1 and ends at exactly 2; −99 only requires it to lie between
        // those two values.
        if (shine != -99.0)
            QVERIFY(fuzzyEqual(s.shine, shine));
        else
            QVERIFY(s.shine > -1.0 && s.shine < 2.0);
        // The title starts half its height low and ends in place.
        if (title == 0.0)
            QCOMPARE(s.titleSlide, 0.5);
        if (title == 1.0)
            QCOMPARE(s.titleSlide, 0.0);
    }

    void shine()
    {
        const QColor white(Qt::white), band(0x90CAF9);
        // Before and after the sweep the title is the edge colour throughout.
        for (double s : {-1.0, 2.0}) {
            // With the second argument true, every stop is white before and after the sweep.
            const QGradientStops stops = la::shineStops(s, true);
            for (const QGradientStop &stop : stops)
                QCOMPARE(stop.second.rgb(), white.rgb());
        }
        // In the middle: the band at s with the edge colour 0.2 either side.
        const QGradientStops mid = la::shineStops(0.5, false);
        // The band lies at s = 0.5, with the edge colour at 0.5 ∓ 0.2, which puts entries 1 and 3
        // at 0.3 and 0.7; with the second argument false, the edge is 0x1A237E.
        QCOMPARE(mid.size(), 5);
        QVERIFY(fuzzyEqual(mid[1].first, 0.3) && fuzzyEqual(mid[3].first, 0.7));
        QCOMPARE(mid[2].second.rgb(), QColor(0x1E88E5).rgb());
        QCOMPARE(mid[0].second.rgb(), QColor(0x1A237E).rgb());
        // Partly in: the band is cut at the start of the gradient, half way to its colour.
        const QGradientStops entering = la::shineStops(-0.1, true);
        QCOMPARE(entering.first().first, 0.0);
        // Band at −0.1 and white edge at 0.1: position 0 is midway, so red is (1 + red of
        // 0x90CAF9) / 2.
        QVERIFY(std::abs(entering.first().second.redF() - (1.0 + band.redF()) / 2) < 0.01);
        // Stops are clipped to the gradient's range of 0 to 1.
        for (const QGradientStop &stop : entering)
            QVERIFY(stop.first >= 0.0 && stop.first <= 1.0);
    }

    void cardPresentation_data()
    {
        QTest::addColumn<double>("entryFade");
        QTest::addColumn<double>("entryScale");
        QTest::addColumn<bool>("exiting");
        QTest::addColumn<double>("exitFade");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        // While entering, opacity and scale are the entry values; on exit the scale starts at 0.95
        // and returns to 1 as the exit fade reaches 0, and the card ignores the mouse while
        // exiting.
        QTest::newRow("entering") << 0.4 << 0.9 << false << 1.0 << 0.4 << 0.9;
        QTest::newRow("exit starts") << 1.0 << 1.0 << true << 1.0 << 1.0 << 0.95;
        QTest::newRow("exit done: transparent at full size") << 1.0 << 1.0 << true << 0.0 << 0.0 << 1.0;
    }
    void cardPresentation()
    {
        QFETCH(double, entryFade);
        QFETCH(double, entryScale);
        QFETCH(bool, exiting);
        QFETCH(double, exitFade);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        ModernWelcomeAnimation card(true);
        card.setEntryFade(entryFade);
        card.setEntryScale(entryScale);
        card.setExitFade(exitFade);
        card.setExiting(exiting);
        QVERIFY(fuzzyEqual(card.cardOpacity(), opacity));
        QVERIFY(fuzzyEqual(card.cardScale(), scale));
        QCOMPARE(card.testAttribute(Qt::WA_TransparentForMouseEvents), exiting);
    }

    void pageEntryTimeline()
    {
        QCOMPARE(la::kStagedEntryTotalMs, 5400);
        QCOMPARE(la::welcomeFade(0.5), 1.0);
        QCOMPARE(la::welcomeScale(0.0), 0.8);
        QCOMPARE(la::welcomeFadeOut(0.6), 1.0);
        QCOMPARE(la::welcomeFadeOut(1.0), 0.0);
        QCOMPARE(la::logoFade(0.8), 1.0);
        // A value above 1.2 at 0.2 shows the curve overshooting before it settles.
        QVERIFY(la::logoScale(0.2) > 1.2); // springs past its size
        QCOMPARE(la::formFade(1.0), 1.0);
    }

    // ---- Frame clock -----------------------------------------------------------------------------

    void oneTickerPerWindowPausedWhileHidden()
    {
        QWidget window;
        window.resize(200, 200);
        auto *dots = new DancingDots(QColor(0x1976D2), &window);
        auto *mesh = new AnimatedMeshBackground(true, &window);
        window.show();
        // Both widgets in the window get the same ticker, and it counts both as clients while they
        // are shown.
        FrameTicker *ticker = FrameTicker::of(dots);
        QCOMPARE(FrameTicker::of(mesh), ticker);
        QCOMPARE(ticker->clientCount(), 2);
        QVERIFY(ticker->isTicking());
        // Waits until both loops have actually advanced, proving that the ticker drives both.
        QTRY_VERIFY_WITH_TIMEOUT(dots->loop()->elapsedMs() > 0 && mesh->loop()->elapsedMs() > 0, 10000);

        window.hide();
        QVERIFY(ticker->isPaused());
        QVERIFY(!ticker->isTicking());
        QCOMPARE(ticker->clientCount(), 0);
        // The clock and the loop are read before waiting 120 ms while hidden; neither may change
        // during that time.
        const qint64 clock = ticker->nowMs();
        const qint64 dotsElapsed = dots->loop()->elapsedMs();
        QTest::qWait(120);
        QCOMPARE(ticker->nowMs(), clock); // hidden time does not count
        QCOMPARE(dots->loop()->elapsedMs(), dotsElapsed);

        window.show();
        QVERIFY(!ticker->isPaused());
        QTRY_VERIFY_WITH_TIMEOUT(dots->loop()->elapsedMs() > dotsElapsed, 10000);
        // The animation gained no more than the clock's active time, which left out the hidden stretch.
        QVERIFY(dots->loop()->elapsedMs() - dotsElapsed <= ticker->nowMs() - clock);

        // Minimising the window pauses the ticker just as hiding it does.
        window.showMinimized();
        QVERIFY(ticker->isPaused());
        QVERIFY(!ticker->isTicking());
        window.showNormal();
        QVERIFY(!ticker->isPaused());
    }

    // The mesh needs a frame only every 50 ms: alone it slows the window's clock down to that; anything
    // that moves every frame brings the screen's rate back.
    void tickerRunsAsOftenAsItsBusiestClientNeeds()
    {
        QWidget window;
        window.resize(200, 200);
        auto *mesh = new AnimatedMeshBackground(true, &window);
        window.show();
        FrameTicker *ticker = FrameTicker::of(mesh);
        QVERIFY(ticker->isTicking());
        // With only the mesh shown, the interval is 50 ms.
        QCOMPARE(ticker->intervalMs(), 50);
        QTRY_VERIFY_WITH_TIMEOUT(mesh->loop()->elapsedMs() > 0, 10000);

        auto *dots = new DancingDots(QColor(0x1976D2), &window);
        dots->show();
        // A shown DancingDots shortens the interval, and hiding it restores 50 ms.
        QVERIFY(ticker->intervalMs() < 50);
        dots->hide();
        QCOMPARE(ticker->intervalMs(), 50);
        const qint64 elapsed = mesh->loop()->elapsedMs();
        // The mesh keeps advancing at the slower rate.
        QTRY_VERIFY_WITH_TIMEOUT(mesh->loop()->elapsedMs() > elapsed, 10000);
    }

    void hiddenWidgetDoesNotAdvance()
    {
        QWidget window;
        auto *dots = new DancingDots(QColor(0x1976D2), &window);
        // The dots are hidden before the window is shown, so they never become a client: 60 ms
        // later their loop is still at 0 ms, and the window's ticker has no clients.
        dots->hide();
        window.show();
        QTest::qWait(60);
        QCOMPARE(dots->loop()->elapsedMs(), 0);
        QCOMPARE(FrameTicker::of(&window)->clientCount(), 0);
        dots->show();
        QTRY_VERIFY_WITH_TIMEOUT(dots->loop()->elapsedMs() > 0, 10000);
    }

    void stagedEntryFinishesOnceAndParticlesMove()
    {
        QWidget window;
        auto *card = new ModernWelcomeAnimation(false, &window);
        // The card is sized by heightForWidth so its layout matches the width given.
        card->resize(400, card->heightForWidth(400));
        QSignalSpy finished(card, &ModernWelcomeAnimation::staggerFinished);
        // Particle positions are snapshotted before the window is shown, so any later difference
        // comes from the animation running.
        const QList<la::Particle> before = card->particles();
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QVERIFY(card->isStaggerFinished());
        QCOMPARE(card->stagger().shine, 2.0);
        QCOMPARE(card->stagger().chipsOpacity, 1.0);
        bool moved = false;
        for (qsizetype i = 0; i < before.size(); ++i)
            moved = moved || card->particles()[i].x != before[i].x || card->particles()[i].y != before[i].y;
        QVERIFY(moved);
        // Another 50 ms after finishing without a second signal shows the stagger does not
        // restart.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
    }

    void orbsRebuiltOnlyWhenDarkChanges()
    {
        AnimatedMeshBackground mesh(true);
        const QList<la::Orb> dark = mesh.orbs();
        QCOMPARE(dark.size(), 4);
        QCOMPARE(dark[0].colour, la::orbColour(0, true));
        // Setting the same value again keeps every phase and speed; only a change to false
        // recolours the orbs with the light palette.
        mesh.setDark(true);
        QCOMPARE(mesh.orbs()[0].phaseX, dark[0].phaseX);
        QCOMPARE(mesh.orbs()[3].speedY, dark[3].speedY);
        mesh.setDark(false);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(mesh.orbs()[i].colour, la::orbColour(i, false));
    }

    // ---- Rendering -------------------------------------------------------------------------------

    // The card laid out of its corners and bands is the card painted whole, at whole pixel ratios; at a
    // fractional one it is kept whole.
    void glassCardLaidOutOfPieces_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<double>("dpr");
        // Four cards at three pixel ratios give twelve rows.
        for (double dpr : {1.0, 2.0, 1.5}) {
            QTest::addRow("wide card @%g", dpr) << QSize(450, 330) << qreal(24) << dpr;
            QTest::addRow("tall card, half-pixel radius @%g", dpr) << QSize(61, 400) << qreal(16.5) << dpr;
            QTest::addRow("smaller than its corners @%g", dpr) << QSize(40, 30) << qreal(24) << dpr;
            QTest::addRow("exactly its corners @%g", dpr) << QSize(52, 52) << qreal(24) << dpr;
        }
    }
    void glassCardLaidOutOfPieces()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, radius);
        QFETCH(double, dpr);
        // Fill alpha 31 and border alpha 51.
        const QColor fill(255, 255, 255, 31), border(255, 255, 255, 51);
        GlassCard card(fill, border, radius);
        card.resize(size);
        QImage expected(size * dpr, QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(dpr);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(border, 1));
            p.setBrush(fill);
            // The rectangle is inset by half a pixel so the 1 px stroke is centred on whole
            // pixels.
            p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        const auto rendered = [&] {
            QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            // Only the card and its children are drawn, with no background, so the result matches
            // the reference exactly.
            card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        // QImage comparison is exact, pixel for pixel.
        QCOMPARE(rendered(), expected);
        QCOMPARE(rendered(), expected); // from the kept picture
    }

    // A disc drawn from its quarter: the pixels of the whole disc drawn at once, for an even and an odd
    // side, inside the field and across its edges.
    void discDrawnFromItsQuarter_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<QPoint>("corner");
        for (double radius : {60.0, 61.0}) {
            QTest::addRow("inside, radius %g", radius) << radius << QPoint(10, 5);
            QTest::addRow("across the top left, radius %g", radius) << radius << QPoint(-20, -30);
            QTest::addRow("across the bottom right, radius %g", radius) << radius << QPoint(60, 40);
        }
    }
    void discDrawnFromItsQuarter()
    {
        QFETCH(double, radius);
        QFETCH(QPoint, corner);
        const QColor colour(0x2E, 0x7D, 0xF0, 200);
        const double sigma = 20, scale = 0.25;
        const QImage whole = soft_sprites::disc(colour, radius, sigma, scale);
        const int side = soft_sprites::discSide(radius, sigma, scale);
        QCOMPARE(whole.size(), QSize(side, side));
        const auto field = [&](auto &&draw) {
            // A background whose every pixel differs, so any blending difference between the two
            // drawings shows.
            QImage f(90, 70, QImage::Format_RGB32);
            for (int y = 0; y < f.height(); ++y)
                for (int x = 0; x < f.width(); ++x)
                    f.setPixel(x, y, qRgb(x * 2, 40 + y, 90));
            QPainter p(&f);
            draw(p);
            return f;
        };
        const QImage quarter = soft_sprites::discQuarter(colour, radius, sigma, scale);
        // The same field drawn both ways must match pixel for pixel, including corners that fall
        // outside the 90×70 field.
        QCOMPARE(field([&](QPainter &p) { soft_sprites::drawDiscFromQuarter(p, corner, quarter, side); }),
                 field([&](QPainter &p) { p.drawImage(corner, whole); }));
    }

    // The mesh's field scaled up by our own blend: the raster engine's pixels exactly, at a whole and a
    // fractional pixel ratio, from a shifted origin, over part of it and past its edges.
    void scaledUpImageAsTheRasterEngine_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QRect>("area");
        for (double dpr : {1.0, 2.0, 4.0, 1.5}) {
            QTest::addRow("whole @%g", dpr) << dpr << QPoint() << QRect(0, 0, 92, 140);
            QTest::addRow("odd part, shifted @%g", dpr) << dpr << QPoint(7, 3) << QRect(3, 5, 61, 97);
            QTest::addRow("past the edges @%g", dpr) << dpr << QPoint(-5, 2) << QRect(-10, -10, 200, 200);
        }
    }
    void scaledUpImageAsTheRasterEngine()
    {
        QFETCH(double, dpr);
        QFETCH(QPoint, offset);
        QFETCH(QRect, area);
        // Unrelated neighbours: every rounding of the blend shows.
        QImage field(23, 35, QImage::Format_RGB32);
        QRandomGenerator random(29);
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                field.setPixel(x, y, 0xff000000 | random.generate());
        const auto render = [&](auto &&draw) {
            // The target is 110×150 logical pixels, large enough for the scaled field plus the
            // offset.
            QImage out(QSize(110, 150) * dpr, QImage::Format_RGB32);
            out.setDevicePixelRatio(dpr);
            out.fill(Qt::black);
            QPainter p(&out);
            p.translate(offset);
            draw(p);
            return out;
        };
        const QImage expected = render([&](QPainter &p) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setClipRect(area);
            p.drawImage(QRectF(0, 0, field.width() * 4, field.height() * 4), field);
        });
        QImage scratch;
        // The scratch image is reused by the second call.
        QCOMPARE(render([&](QPainter &p) { drawImageScaledUp(p, field, 4, area, scratch); }), expected);
        QCOMPARE(render([&](QPainter &p) { drawImageScaledUp(p, field, 4, area, scratch); }), expected); // kept scratch
    }

    void renders_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("swahili");
        // Two widths, two themes and two languages give eight rows; the narrow width is paired
        // with height 800 and the wide one with 720.
        for (int w : {400, 1280}) {
            for (bool dark : {true, false}) {
                for (bool sw : {false, true}) {
                    const QString name = QStringLiteral("%1-%2-%3").arg(w).arg(dark ? "dark" : "light", sw ? "sw" : "en");
                    QTest::newRow(qPrintable(name)) << w << (w == 400 ? 800 : 720) << dark << sw;
                }
            }
        }
    }
    void renders()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, dark);
        QFETCH(bool, swahili);
        AnimatedMeshBackground mesh(dark);
        mesh.resize(width, height);
        auto *card = new ModernWelcomeAnimation(dark, &mesh);
        if (swahili)
            card->setTexts(QStringLiteral("Karibu Zembora!"),
                           QStringLiteral("Furahia usimamizi wa maziwa wa kisasa na otomatiki isiyo na mshono na ufahamu."),
                           QStringLiteral("Inatayarisha..."));
        // The card is at most 480 wide, centred, and must be shorter than the area.
        const int cardWidth = std::min(width, 480);
        const int cardHeight = card->heightForWidth(cardWidth);
        QVERIFY(cardHeight < height);
        card->setGeometry((width - cardWidth) / 2, (height - cardHeight) / 2, cardWidth, cardHeight);
        // QRect's bottom is inclusive, so the card plus its bottom shadow margin ends on the
        // widget's last row, cardHeight − 1.
        QCOMPARE(card->cardRect().bottom() + ModernWelcomeAnimation::shadowMargins().bottom(), cardHeight - 1);
        auto *dots = new DancingDots(dark ? QColor(0x90CAF9) : QColor(0x1976D2), &mesh);
        dots->move(24, 24);
        dots->resize(dots->sizeHint());

        const QString dir = qEnvironmentVariable("ZEMBORA_SHOTS_DIR");
        QTemporaryDir scratch;
        // Screenshots go to ZEMBORA_SHOTS_DIR when it is set, otherwise to a temporary folder
        // removed at the end.
        const QString out = dir.isEmpty() ? scratch.path() : dir;
        const QString name = QString::fromLatin1(QTest::currentDataTag());

        // Entering (scaled and faded by the page, the badge springing in), mid entry (the shine crossing
        // the title) and after it, at different points of the loops; the narrow one also at 2× pixels.
        struct Frame {
            int ms;
            double fade, scale, dpr;
        };
        QList<Frame> frames{{300, 0.6, 0.9, 1.0}, {840, 1.0, 1.0, 1.0}, {1200, 1.0, 1.0, 1.0}};
        if (width == 400)
            frames.append({1200, 1.0, 1.0, 2.0});
        for (const Frame &f : frames) {
            card->setEntryFade(f.fade);
            card->setEntryScale(f.scale);
            card->staggerAnimation()->setElapsedMs(f.ms);
            // The same frame time lands at different points of each loop: 300 ms puts the mesh at
            // 2100 and the dots at 75, by integer division.
            mesh.loop()->setElapsedMs(f.ms * 7);
            dots->loop()->setElapsedMs(f.ms / 4);
            card->dotsAnimation()->setElapsedMs(f.ms / 4);
            const QImage image = render(mesh, f.dpr);
            QCOMPARE(image.size(), QSize(width, height) * f.dpr);
            QVERIFY(distinctColours(image) > 50);
            // The mesh paints every pixel.
            QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 255);
            QVERIFY(image.save(QStringLiteral("%1/login-animations-%2-%3ms@%4x.png").arg(out, name).arg(f.ms).arg(f.dpr)));
        }
        // The card alone over transparency: nothing painted once it has faded out on exit.
        card->setExiting(true);
        card->setExitFade(0.0);
        const QImage gone = render(*card);
        // Sampled every 3 pixels, a single colour means only the transparent fill remains.
        QCOMPARE(distinctColours(gone, 3), 1);
    }
};

ZEMBORA_TEST_MAIN(TestLoginAnimations)
#include "test_login_animations.moc"
