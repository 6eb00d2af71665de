#pragma once

#include <QPointer>
#include <QScrollArea>

#include <QCoro/QCoroTask>

#include <functional>

class QTimer;

namespace zembora {

class Spinner;

// A vertical scroll area with pull-to-refresh: pulling down past the top (the wheel or a touchpad
// scrolling up at the top, or dragging the page down with the mouse) starts the refresh action and shows
// a spinner at the top until the action completes. A second pull while one runs does nothing.
class RefreshScrollArea : public QScrollArea {
    Q_OBJECT
public:
    using RefreshAction = std::function<QCoro::Task<>()>;

    explicit RefreshScrollArea(QWidget *parent = nullptr);

    void setOnRefresh(RefreshAction action) { m_action = std::move(action); }
    bool isRefreshing() const { return m_refreshing; }
    // Starts the refresh as a completed pull would.
    void refresh();
    // How far a pull must go (logical pixels of pull) to refresh.
    static constexpr qreal kTrigger = 72;

signals:
    void refreshingChanged(bool refreshing);
    // The user moved the content (scrolled or pulled).
    void userScrolled();

protected:
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> run();
    void setPull(qreal pull);
    void placeIndicator();
    bool atTop() const;

    RefreshAction m_action;
    bool m_refreshing = false;
    qreal m_pull = 0;
    bool m_dragging = false;
    qreal m_dragStart = 0;
    QWidget *m_indicator = nullptr;
    Spinner *m_spinner = nullptr;
    QTimer *m_settle = nullptr;
};

} // namespace zembora
