/*
 * Holds the fetched version policy and turns it into flags, user text and an optional dialog.
 * onStart launches a guarded coroutine that awaits refreshPolicy, which awaits the service's fetch
 * and passes any result to setPolicy. setPolicy compares the derived flags before and after the
 * assignment, so each change signal fires only on a real change. maybeShowNotice records the
 * policy's status and defers the dialog to the event loop. The dialog's update action reaches
 * openDownloadPage, which checks the stored address before handing it to the desktop.
 */
#include "controllers/app_version_controller.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtDebug>

#include "platform/url_launcher.h"
#include "screens/auth/update_notice_dialog.h"
#include "utils/dialog_utils.h"

namespace zembora {

namespace {

// Holds only a QPointer, so the controller may already be destroyed when the body runs; it then
// returns without touching it.
QCoro::Task<void> startRefresh(QPointer<AppVersionController> controller)
{
    if (!controller)
        co_return;
    QCoro::Task<void> refresh = controller->refreshPolicy(); // never fails
    co_await std::move(refresh);
}

} // namespace

AppVersionController::AppVersionController(QObject *parent) : QObject(parent) {}

void AppVersionController::onStart()
{
    // The returned task is not kept: the refresh runs on by itself, and onStart returns at once.
    startRefresh(QPointer<AppVersionController>(this));
}

QCoro::Task<void> AppVersionController::refreshPolicy()
{
    // Checked after the await, because the controller can be destroyed while the fetch is pending;
    // the result is then dropped without touching members.
    QPointer<AppVersionController> self(this);
    const AppVersionService service = m_service;
    try {
        QCoro::Task<AppVersionPolicy> fetch = service.fetchVersionPolicy();
        AppVersionPolicy fetched = co_await std::move(fetch);
        if (!self)
            co_return;
        qDebug().noquote() << "[VERSION] Policy status" << fetched.policy.status;
        setPolicy(std::move(fetched));
    } catch (const std::exception &e) {
        qDebug().noquote() << "[VERSION] The version policy could not be fetched:" << e.what();
    } catch (...) {
        qDebug().noquote() << "[VERSION] The version policy could not be fetched.";
    }
}

void AppVersionController::setPolicy(std::optional<AppVersionPolicy> policy)
{
    if (policy == m_policy)
        return;
    // The derived flags are read before the assignment, so their signals fire only when the new
    // policy flips them. For example, a warning policy replaced by an update_available one emits
    // policyChanged but not hasSoftNoticeChanged.
    const bool blocking = hasBlockingUpdate();
    const bool notice = hasSoftNotice();
    m_policy = std::move(policy);
    emit policyChanged();
    if (blocking != hasBlockingUpdate())
        emit hasBlockingUpdateChanged();
    if (notice != hasSoftNotice())
        emit hasSoftNoticeChanged();
}

bool AppVersionController::hasBlockingUpdate() const
{
    return m_policy && (m_policy->policy.forceUpdate || !m_policy->policy.allowLogin);
}

bool AppVersionController::hasSoftNotice() const
{
    return m_policy
        && (m_policy->policy.status == QLatin1String("update_available") || m_policy->policy.status == QLatin1String("warning"));
}

void AppVersionController::maybeShowNotice(QWidget *context)
{
    if (!m_policy || !m_policy->policy.showDialog || hasBlockingUpdate())
        return;
    const QString status = m_policy->policy.status;
    // Deduplication is per status, not per policy: a refetched policy with the same status and a
    // new message shows nothing. The status is recorded before the timer fires, so a notice
    // dropped because the context vanished is not retried for that status.
    if (m_lastNoticeStatus == status)
        return;
    m_lastNoticeStatus = status;
    // The timer lambda captures this copy, so a policy replaced before the next turn of the event
    // loop does not change the dialog's text.
    const AppVersionPolicy policy = *m_policy;
    QPointer<QWidget> mounted(context);
    QPointer<AppVersionController> self(this);
    QTimer::singleShot(0, this, [mounted, self, policy] {
        if (!mounted || !self)
            return;
        const QString title = policy.policy.status == QLatin1String("warning") ? QStringLiteral("Update Needed Soon")
                                                                               : QStringLiteral("Update Available");
        const bool canUpdate = policy.downloadUrl && !policy.downloadUrl->isEmpty();
        const QString message = buildUserMessage(policy);
        DialogUtils::openDialog(
            [title, message, canUpdate, self] {
                std::function<void()> update;
                if (canUpdate)
                    update = [self] {
                        // Goes through the controller's stored policy, not the captured copy, so
                        // the address opened is the one stored when the action is used.
                        if (self)
                            self->openDownloadPage();
                    };
                return new UpdateNoticeDialog(title, message, update);
            },
            UpdateNoticeDialog::dialogOptions());
    });
}

std::optional<QString> AppVersionController::formatDate(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    const QString t = text->trimmed();
    // Three readings are tried in turn: full ISO with optional milliseconds, then the same text
    // with every space turned into a T (a date and time separated by a space), then a bare date
    // taken as local midnight.
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    if (!when.isValid()) {
        const QDate day = QDate::fromString(t, Qt::ISODate);
        if (day.isValid())
            when = QDateTime(day, QTime(0, 0));
    }
    if (!when.isValid())
        return std::nullopt;
    // The month names are always US English, whatever the system locale; conversion to local time
    // first can move a UTC time near midnight to the neighbouring day.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(when.toLocalTime(), QStringLiteral("d MMM yyyy"));
}

QString AppVersionController::buildUserMessage(const AppVersionPolicy &p)
{
    const QString v = p.currentVersion.version;
    const std::optional<QString> l = p.latestVersion ? std::optional<QString>(p.latestVersion->version) : std::nullopt;
    const std::optional<QString> d = formatDate(p.policy.supportExpiresAt);
    const std::optional<qint64> n = p.policy.daysToExpiry;
    const QString status = p.policy.status;
    if (status == QLatin1String("expired") || status == QLatin1String("blocked")) {
        if (d && l)
            return QStringLiteral("Your version %1 became obsolete on %2. Please update to %3 to continue.").arg(v, *d, *l);
        if (!l)
            return QStringLiteral("Your version %1 is no longer supported. Please update to continue.").arg(v);
        return QStringLiteral("Your version %1 is no longer supported. Please update to %2 to continue.").arg(v, *l);
    }
    if (status == QLatin1String("warning")) {
        // The date sentence wins over the day count when both are known; n is used only when the
        // date is missing or unreadable.
        if (d && l)
            return QStringLiteral("Your version %1 will become obsolete on %2. Please update to %3 before then.").arg(v, *d, *l);
        if (n && l)
            return QStringLiteral("Your version %1 will become obsolete in %2 day(s). Please update to %3.")
                .arg(v, QString::number(*n), *l);
        // Without a latest version the server's own message is returned as it stands, even when it
        // is empty.
        if (!l)
            return p.policy.message;
        return QStringLiteral("Your version %1 is nearing end of support. Please update to %2 soon.").arg(v, *l);
    }
    if (status == QLatin1String("update_available")) {
        if (!l)
            return QStringLiteral("A newer version is available. You are currently using %1.").arg(v);
        return QStringLiteral("A newer version %1 is available. You are currently using %2.").arg(*l, v);
    }
    if (status == QLatin1String("ok")) {
        if (!l)
            return QStringLiteral("You are using version %1.").arg(v);
        return QStringLiteral("You are using version %1. Latest available version is %2.").arg(v, *l);
    }
    if (!p.policy.message.isEmpty())
        return p.policy.message;
    return QStringLiteral("Version information is available for your current build %1.").arg(v);
}

QCoro::Task<void> AppVersionController::openDownloadPage()
{
    if (!m_policy || !m_policy->downloadUrl || m_policy->downloadUrl->isEmpty())
        co_return;
    // StrictMode makes malformed text invalid instead of repairing it, and an invalid address
    // opens nothing.
    const QUrl url(*m_policy->downloadUrl, QUrl::StrictMode);
    if (!url.isValid())
        co_return;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qDebug().noquote() << "[VERSION] Ignoring a download address with the scheme"
                           << (scheme.isEmpty() ? QStringLiteral("(none)") : scheme);
        co_return;
    }
    if (!UrlLauncher::openExternal(url))
        qDebug().noquote() << "[VERSION] The download page could not be opened.";
}

} // namespace zembora
