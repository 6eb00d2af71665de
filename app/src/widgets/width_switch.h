#pragma once

#include <QWidget>

#include <functional>

namespace zembora {

class BreakpointWatcher;
enum class WidthClass;

// Shows the narrow layout below 600 wide and the wide one from 600, built by `build(mobile)`, and swaps
// them when the window crosses the breakpoint (a resize builds nothing else). With `wideOnDesktopOnly`
// the wide layout shows only for the desktop class (1025 to 1919, or no width known).
class WidthSwitch : public QWidget {
    Q_OBJECT
public:
    WidthSwitch(std::function<QWidget *(bool mobile)> build, QWidget *parent = nullptr, bool wideOnDesktopOnly = false);
    QWidget *current() const { return m_current; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLayout(bool mobile);
    bool narrowFor(WidthClass widthClass) const;

    std::function<QWidget *(bool mobile)> m_build;
    BreakpointWatcher *m_watcher = nullptr;
    QWidget *m_current = nullptr;
    int m_mode = -1;
    bool m_wideOnDesktopOnly = false;
};

} // namespace zembora
