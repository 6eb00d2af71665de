#pragma once

#include <QWidget>

#include <functional>

namespace zembora {

class BreakpointWatcher;

// Shows the narrow layout below 600 wide and the wide one from 600, built by `build(mobile)`, and swaps
// them when the window crosses the breakpoint (a resize builds nothing else).
class WidthSwitch : public QWidget {
    Q_OBJECT
public:
    WidthSwitch(std::function<QWidget *(bool mobile)> build, QWidget *parent = nullptr);
    QWidget *current() const { return m_current; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLayout(bool mobile);

    std::function<QWidget *(bool mobile)> m_build;
    BreakpointWatcher *m_watcher = nullptr;
    QWidget *m_current = nullptr;
    int m_mode = -1;
};

} // namespace zembora
