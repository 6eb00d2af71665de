#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace zembora {

class DashboardLoadingSkeleton;
class ListFailedState;
class SurfaceCard;
class TextLabel;

// The body of a role dashboard, one state at a time:
//  - the page with the figures (setPage) whenever a reply is held, also while a reload runs or
//    after a reload failed;
//  - with no reply, the failed state once a load failed and none runs: a panel card (objectName
//    "dashboardFailedCard") with the lists' failed state ("failedState": "failedText", "retryButton") and
//    an optional note under it ("failedNote");
//  - else the loading skeleton.
// So a failure never shows as figures of 0. Padded 16 below 600 wide, else 24, like the page.
class DashboardStack : public QWidget {
    Q_OBJECT
public:
    enum class State { Skeleton, Failed, Page };

    // `retry`: what the failed state's "Retry" runs (a new load).
    explicit DashboardStack(std::function<void()> retry, QWidget *parent = nullptr);

    // The page with the figures, taken over; built as a child of this stack, so it is not moved once filled.
    void setPage(QWidget *page);
    // Shows the state these facts call for and returns it; `failure` is the last load's short text when it
    // failed.
    State present(bool hasReply, bool loading, const std::optional<QString> &failure);
    State state() const { return m_state; }
    // The line under the failed state's text; empty hides it.
    void setFailureNote(const QString &note);
    ListFailedState *failedState() const { return m_failed; }

private:
    void arrange();

    QStackedLayout *m_stack = nullptr;
    DashboardLoadingSkeleton *m_skeleton = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_failedPage = nullptr;
    QVBoxLayout *m_failedLayout = nullptr;
    ListFailedState *m_failed = nullptr;
    TextLabel *m_note = nullptr;
    State m_state = State::Skeleton;
};

} // namespace zembora
