#pragma once

#include <QScrollArea>

namespace zembora {

class Shine;
class BreakpointWatcher;

// The dashboards' placeholder while they load: a header, four stat boxes and two chart boxes under an
// animated shine. Mobile: 16 around, a sideways row of 250-wide stat boxes, stacked charts. Desktop widths
// (1025 up): charts side by side, the first twice as wide. It follows the window across breakpoints.
class DashboardLoadingSkeleton : public QScrollArea {
    Q_OBJECT
public:
    explicit DashboardLoadingSkeleton(QWidget *parent = nullptr);
    Shine *shine() const { return m_shine; }
    bool chartsSideBySide() const { return m_sideBySide; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void recolor();

    QWidget *m_content = nullptr;
    Shine *m_shine = nullptr;
    BreakpointWatcher *m_watcher = nullptr;
    bool m_sideBySide = false;
};

} // namespace zembora
