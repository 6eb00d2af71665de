#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "models/app_version_policy.h"
#include "services/app_version_service.h"

class QWidget;

namespace zembora {

// The version policy of the installed build, fetched once at start (and again on "Retry check"). A policy
// that cannot be fetched blocks nothing.
class AppVersionController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasBlockingUpdate READ hasBlockingUpdate NOTIFY hasBlockingUpdateChanged)
    Q_PROPERTY(bool hasSoftNotice READ hasSoftNotice NOTIFY hasSoftNoticeChanged)
public:
    explicit AppVersionController(QObject *parent = nullptr);

    // Registry life cycle: starts the fetch without waiting for it.
    void onStart();

    // Fetches the policy again; on success it replaces the loaded one, a failure changes nothing and
    // is not shown. Never fails.
    QCoro::Task<void> refreshPolicy();

    const std::optional<AppVersionPolicy> &policy() const { return m_policy; }
    void setPolicy(std::optional<AppVersionPolicy> policy);

    // A policy is loaded and forces the update or refuses the login.
    bool hasBlockingUpdate() const;
    // A policy is loaded and its status is "update_available" or "warning".
    bool hasSoftNotice() const;

    // Schedules the update notice over `context`'s window once per status (only when the policy asks for
    // a dialog and does not block). The dialog opens on the next turn of the event loop if the context
    // still exists.
    void maybeShowNotice(QWidget *context);
    std::optional<QString> lastNoticeStatus() const { return m_lastNoticeStatus; }

    // The text that explains the policy to the user.
    static QString buildUserMessage(const AppVersionPolicy &policy);
    // An ISO-8601 date or date and time as "d MMM yyyy" (US English, local time); none when empty or
    // unreadable.
    static std::optional<QString> formatDate(const std::optional<QString> &text);

    // Opens the policy's download address in the desktop's handler. Only http and https addresses are
    // opened; anything else is ignored with a console line. Not reported to the user.
    QCoro::Task<void> openDownloadPage();

signals:
    void policyChanged();
    void hasBlockingUpdateChanged();
    void hasSoftNoticeChanged();

private:
    AppVersionService m_service;
    std::optional<AppVersionPolicy> m_policy;
    std::optional<QString> m_lastNoticeStatus;
};

} // namespace zembora
