// The UI thread's time per frame of the login animations at 1280 × 720: the mesh background with the
// welcome card over it (particles, dancing dots, staged entry), advanced by one 60 Hz tick and painted
// into the window's backing store (and, separately, into an image), against an empty window repainted
// the same way.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>

#include <benchmark/benchmark.h>

#include "platform/frame_animation.h"
#include "platform/frame_ticker.h"
#include "platform/package_info.h"
#include "widgets/auth/animated_mesh_background.h"
#include "widgets/auth/modern_welcome_animation.h"

using namespace zembora;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Composition {
    AnimatedMeshBackground mesh{true};
    ModernWelcomeAnimation *card = new ModernWelcomeAnimation(true, &mesh);
    qint64 now = 0;
    int frame = 0;

    bool entering;

    explicit Composition(bool entering) : entering(entering)
    {
        mesh.resize(kWidth, kHeight);
        const int w = 480, h = card->heightForWidth(w);
        card->setGeometry((kWidth - w) / 2, (kHeight - h) / 2, w, h);
        if (entering) {
            card->setEntryFade(0.7);
            card->setEntryScale(0.9);
        }
        mesh.show();
        QCoreApplication::processEvents();
        now = FrameTicker::of(&mesh)->nowMs();
    }

    // One frame: every animation of the window advances by 1/60 s. Entering, the card is scaled and
    // faded by the page and its own staged entry keeps replaying; otherwise the entry is over.
    void tick()
    {
        now += 16;
        emit FrameTicker::of(&mesh)->tick(now);
        if (entering)
            card->staggerAnimation()->setElapsedMs((++frame * 16) % 1400);
    }
};

void LoginFrameBackingStore(benchmark::State &state)
{
    Composition c(state.range(0) != 0);
    for (auto _ : state) {
        c.tick();
        c.mesh.repaint();
    }
}
BENCHMARK(LoginFrameBackingStore)->Arg(0)->Arg(1)->ArgName("entering")->Unit(benchmark::kMillisecond);

void LoginFrameToImage(benchmark::State &state)
{
    Composition c(state.range(0) != 0);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        c.tick();
        c.mesh.render(&image);
    }
}
BENCHMARK(LoginFrameToImage)->Arg(0)->Arg(1)->ArgName("entering")->Unit(benchmark::kMillisecond);

// The two parts of a steady frame on their own: the background alone, and the card alone.
void LoginFrameMeshOnly(benchmark::State &state)
{
    Composition c(false);
    c.card->hide();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        c.tick();
        c.mesh.render(&image);
    }
}
BENCHMARK(LoginFrameMeshOnly)->Unit(benchmark::kMillisecond);

void LoginFrameCardOnly(benchmark::State &state)
{
    Composition c(false);
    QImage image(c.card->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        c.tick();
        c.card->render(&image);
    }
}
BENCHMARK(LoginFrameCardOnly)->Unit(benchmark::kMillisecond);

// Reference: an empty window of the same size, repainted the same way.
void EmptyWindowBackingStore(benchmark::State &state)
{
    QWidget w;
    w.resize(kWidth, kHeight);
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        w.repaint();
}
BENCHMARK(EmptyWindowBackingStore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir fonts(PackageInfo::assetPath(QStringLiteral("fonts")));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
