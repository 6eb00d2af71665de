/*
 * Supplies the application's ChartHost to the chart module: fonts and the dark flag come from the
 * current theme(), and each clock wraps a FrameAnimation owned by the chart's widget. One static
 * host serves every chart.
 */
#include "widgets/dashboard/chart_host.h"

#include <QPointer>

#include "platform/frame_animation.h"
#include "theme/app_theme.h"

namespace zembora {

namespace {

class FrameClock final : public ChartClock {
public:
    FrameClock(QWidget *owner, int durationMs, std::function<void()> changed)
        : m_animation(new FrameAnimation(owner, durationMs))
    {
        // Both the frame signal and the end signal call `changed`, so the chart also redraws at
        // its final value.
        QObject::connect(m_animation, &FrameAnimation::advanced, owner, [changed] { changed(); });
        QObject::connect(m_animation, &FrameAnimation::finished, owner, [changed] { changed(); });
    }
    // The QPointer is null once the owner has deleted the animation with its children, and
    // deleting null does nothing.
    ~FrameClock() override { delete m_animation.data(); }

    void start() override
    {
        if (m_animation)
            m_animation->start();
    }
    bool isRunning() const override { return m_animation && m_animation->isRunning(); }
    // With the animation gone, the clock reports the finished value 1.
    double value() const override { return m_animation ? m_animation->value() : 1.0; }

private:
    QPointer<FrameAnimation> m_animation;
};

class AppChartHost final : public ChartHost {
public:
    QFont font(int pixelSize, QFont::Weight weight) const override { return theme().font(pixelSize, weight); }
    bool darkTheme() const override { return theme().dark; }
    std::unique_ptr<ChartClock> newClock(QWidget *owner, int durationMs, std::function<void()> changed) override
    {
        return std::make_unique<FrameClock>(owner, durationMs, std::move(changed));
    }
};

} // namespace

ChartHost &appChartHost()
{
    // A function-local static: built on the first call and returned as the same object afterwards.
    static AppChartHost host;
    return host;
}

} // namespace zembora
