/*
 * Builds a card with a title, a countdown text and Logout and Stay Logged In buttons, and drives
 * the countdown with a one-second precise timer started in the constructor. Each tick drops the
 * remaining time to whole seconds minus one, renders the text again, emits timeRemainingChanged,
 * and below one second finishes with the logout action. finish is the only path that runs an
 * action. It sets m_finished, stops the timer, closes the dialog route if there is one, then calls
 * the action, so a second press or a late tick does nothing.
 */
#include "widgets/session_expiry_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

namespace zembora {

using namespace std::chrono;

SessionExpiryDialog::SessionExpiryDialog(milliseconds timeRemaining, std::function<void()> onStay,
                                         std::function<void()> onLogout, QWidget *parent)
    : SurfaceCard(parent), m_remaining(timeRemaining), m_onStay(std::move(onStay)), m_onLogout(std::move(onLogout))
{
    setObjectName(QStringLiteral("sessionExpiryDialog"));
    setRadius(12);
    setPreferredWidth(420);
    setFillRole([](const AppTheme &t) { return t.dialogBackground; });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    auto *title = new TextLabel(QStringLiteral("Session Expiring Soon"), this);
    title->setObjectName(QStringLiteral("sessionExpiryTitle"));
    title->setTextStyle(20, QFont::DemiBold);
    column->addWidget(title);
    column->addSpacing(16);
    m_text = new TextLabel(QString(), this);
    m_text->setObjectName(QStringLiteral("sessionExpiryText"));
    m_text->setTextStyle(15)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    m_text->setLineHeight(1.4);
    column->addWidget(m_text);
    column->addSpacing(24);
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    auto *logout = new AppButton(QStringLiteral("Logout"), AppButton::Variant::Text, this);
    logout->setObjectName(QStringLiteral("sessionExpiryLogout"));
    auto *stay = new AppButton(QStringLiteral("Stay Logged In"), AppButton::Variant::Text, this);
    stay->setObjectName(QStringLiteral("sessionExpiryStay"));
    stay->setColors(Qt::transparent, QColor(0x21, 0x96, 0xF3), QColor(0xBB, 0xDE, 0xFB));
    row->addWidget(logout);
    row->addWidget(stay);
    column->addLayout(row);
    connect(logout, &QPushButton::clicked, this, [this] { finish(m_onLogout); });
    connect(stay, &QPushButton::clicked, this, [this] { finish(m_onStay); });

    // The text is rendered before the timer starts, so the full starting time shows during the
    // first second.
    render();
    m_timer.setInterval(1000);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SessionExpiryDialog::tick);
    m_timer.start();
}

DialogOptions SessionExpiryDialog::dialogOptions()
{
    DialogOptions o;
    o.barrierDismissible = false;
    o.shadow = SoftShadow{QColor(0, 0, 0, 60), QPointF(0, 6), 24, 0};
    o.cornerRadius = 12;
    o.name = QStringLiteral("sessionExpiryLayer");
    return o;
}

QString SessionExpiryDialog::formatTime(milliseconds duration)
{
    const qint64 totalSeconds = duration_cast<seconds>(duration).count();
    // duration_cast truncates toward zero: 95 500 ms gives 95 s and 1 min, shown as "1m 35s".
    const qint64 minutes = duration_cast<std::chrono::minutes>(duration).count();
    qint64 secs = totalSeconds % 60;
    // `%` keeps the sign of a negative total; adding 60 maps, for example, −5 to 55.
    if (secs < 0)
        secs += 60;
    if (minutes < 1)
        return QStringLiteral("%1s").arg(secs);
    return QStringLiteral("%1m %2s").arg(minutes).arg(secs);
}

QString SessionExpiryDialog::text() const
{
    return QStringLiteral("Your session will expire in %1. Would you like to stay logged in?").arg(formatTime(m_remaining));
}

void SessionExpiryDialog::render()
{
    m_text->setPlainText(text());
}

bool SessionExpiryDialog::isMounted() const
{
    const DialogRoute *route = DialogRoute::of(this);
    // Counts as mounted while not finished and either outside any route or in a route that is
    // still open. Once the route closes, the next tick only stops the timer and runs no action.
    return !m_finished && (!route || route->isOpen());
}

void SessionExpiryDialog::tick()
{
    if (!isMounted()) {
        m_timer.stop();
        return;
    }
    // Drops the remainder before subtracting: a start of 90 500 ms shows "1m 30s", then 89 s after
    // the first tick. From then on the countdown stays in whole seconds.
    const qint64 next = duration_cast<seconds>(m_remaining).count() - 1;
    m_remaining = seconds(next);
    render();
    emit timeRemainingChanged(next);
    // When next reaches 0 the text already reads "0s"; the logout action then runs through finish.
    if (next < 1)
        finish(m_onLogout);
}

void SessionExpiryDialog::finish(const std::function<void()> &action)
{
    // Guards against a second button press or a tick arriving after the dialog has finished.
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    if (DialogRoute *route = DialogRoute::of(this))
        route->close();
    if (action)
        action();
}

} // namespace zembora
