#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

#include "platform/dialog_host.h"
#include "widgets/surface_card.h"

namespace zembora {

class TextLabel;

// "Session Expiring Soon" with a countdown in whole seconds, one tick a second, and two buttons, "Logout"
// and "Stay Logged In". Exactly one of the two actions runs when its button is pressed or the countdown
// reaches zero (then the logout action); neither runs when something else closes the dialog.
class SessionExpiryDialog : public SurfaceCard {
    Q_OBJECT
public:
    SessionExpiryDialog(std::chrono::milliseconds timeRemaining, std::function<void()> onStay,
                        std::function<void()> onLogout, QWidget *parent = nullptr);

    // Not dismissed by a tap on the barrier.
    static DialogOptions dialogOptions();
    // "59s", "1m 0s", "1m 35s": whole minutes (cut toward zero), then the seconds modulo 60.
    static QString formatTime(std::chrono::milliseconds duration);

    std::chrono::milliseconds timeRemaining() const { return m_remaining; }
    QString text() const;

signals:
    void timeRemainingChanged(qint64 seconds);

private:
    void tick();
    void finish(const std::function<void()> &action);
    bool isMounted() const;
    void render();

    std::chrono::milliseconds m_remaining;
    std::function<void()> m_onStay;
    std::function<void()> m_onLogout;
    QTimer m_timer;
    TextLabel *m_text = nullptr;
    bool m_finished = false;
};

} // namespace zembora
