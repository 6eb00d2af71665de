#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zembora {

// The four width classes of the top-level window's logical width; they never overlap.
enum class WidthClass { Mobile, Tablet, Desktop, LargeDesktop };

struct Responsive {
    static constexpr double kTablet = 600;
    static constexpr double kDesktop = 1025;
    static constexpr double kLargeDesktop = 1920;

    // The logical width of `context`'s top-level window; none without a widget.
    static std::optional<double> windowWidth(const QWidget *context);

    // Without a width (no window metrics) the class is Desktop.
    static WidthClass classify(std::optional<double> width);
    static WidthClass classify(const QWidget *context) { return classify(windowWidth(context)); }

    static bool isMobile(const QWidget *context) { return classify(context) == WidthClass::Mobile; }
    static bool isTablet(const QWidget *context) { return classify(context) == WidthClass::Tablet; }
    static bool isDesktop(const QWidget *context) { return classify(context) == WidthClass::Desktop; }
    static bool isLargeDesktop(const QWidget *context) { return classify(context) == WidthClass::LargeDesktop; }
    // Desktop or large desktop: the wide layouts of most screens.
    static bool isWide(const QWidget *context)
    {
        const WidthClass c = classify(context);
        return c == WidthClass::Desktop || c == WidthClass::LargeDesktop;
    }
};

namespace detail {
class WindowResizeRelay;
}

// Calls back whenever the width class of `widget`'s window changes (also after the widget moves to another
// window), so a screen can switch its layout without reloading. The window's resizes reach the watchers
// through one relay per window, the only event filter they put on it.
class BreakpointWatcher : public QObject {
    Q_OBJECT
public:
    BreakpointWatcher(QWidget *widget, std::function<void(WidthClass)> onChange);
    ~BreakpointWatcher() override;
    WidthClass widthClass() const { return m_class; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class detail::WindowResizeRelay;
    void watchWindow();
    void check();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    std::function<void(WidthClass)> m_onChange;
    WidthClass m_class;
};

} // namespace zembora
