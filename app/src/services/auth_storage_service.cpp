/*
 * Maps each session value to one key of the shared PreferencesStore singleton: tokens and the
 * serialized user as strings, the expiry and last activity as milliseconds since the epoch, and
 * the sign-in as a bool. The writers return the store's task directly, and the readers turn
 * missing or unreadable values into nothing. saveLoginData fans out several writes and then waits
 * for all of them. clearAuthData first cancels coalesced activity writes, then removes the keys
 * one by one.
 */
#include "services/auth_storage_service.h"

#include <vector>

#include "platform/preferences_store.h"
#include "platform/raw_json.h"
#include "services/last_activity_writer.h"

namespace zembora {

namespace {

PreferencesStore &prefs()
{
    return PreferencesStore::instance();
}

// The key constants are plain Latin-1 literals, so each is turned into a QString at the call.
QString key(const char *k)
{
    return QString::fromLatin1(k);
}

} // namespace

QCoro::Task<void> AuthStorageService::saveAccessToken(QString token)
{
    return prefs().setString(key(kAccessToken), std::move(token));
}

QCoro::Task<void> AuthStorageService::saveRefreshToken(QString token)
{
    return prefs().setString(key(kRefreshToken), std::move(token));
}

QCoro::Task<void> AuthStorageService::saveTokenExpiry(QDateTime time)
{
    // Stored as milliseconds since the epoch, so the time zone of the QDateTime is not kept.
    return prefs().setInt(key(kTokenExpiry), time.toMSecsSinceEpoch());
}

QCoro::Task<void> AuthStorageService::saveUser(User user)
{
    return prefs().setString(key(kUserData), QString::fromUtf8(user.toJsonText()));
}

QCoro::Task<void> AuthStorageService::setLoggedIn()
{
    return prefs().setBool(key(kIsLoggedIn), true);
}

QCoro::Task<void> AuthStorageService::saveLoginData(QString accessToken, std::optional<QString> refreshToken,
                                                    std::optional<QDateTime> tokenExpiry, User user)
{
    // Every write is started before any is awaited; the store applies them in this order.
    std::vector<QCoro::Task<void>> writes;
    writes.push_back(saveAccessToken(accessToken));
    writes.push_back(saveUser(user));
    writes.push_back(setLoggedIn());
    if (refreshToken)
        writes.push_back(saveRefreshToken(*refreshToken));
    if (tokenExpiry)
        writes.push_back(saveTokenExpiry(*tokenExpiry));
    // The writes are awaited in start order; a failing write makes the whole call fail at that
    // point, and the writes after it are not awaited.
    for (QCoro::Task<void> &write : writes)
        co_await std::move(write);
}

QCoro::Task<void> AuthStorageService::saveLastActivity(QDateTime time)
{
    return prefs().setInt(key(kLastActivity), time.toMSecsSinceEpoch());
}

QCoro::Task<std::optional<QString>> AuthStorageService::getAccessToken()
{
    return prefs().getString(key(kAccessToken));
}

QCoro::Task<std::optional<QString>> AuthStorageService::getRefreshToken()
{
    return prefs().getString(key(kRefreshToken));
}

QCoro::Task<std::optional<User>> AuthStorageService::getUser()
{
    const QString name = key(kUserData);
    const std::optional<QString> text = co_await prefs().getString(name);
    if (!text)
        co_return std::nullopt;
    // rawjson::parse yields nothing for malformed text. In that case, or for a JSON value that is
    // not an object (an array, for example), the user reads as absent.
    const std::optional<QJsonValue> value = rawjson::parse(text->toUtf8());
    if (!value || !value->isObject())
        co_return std::nullopt;
    try {
        // An exception from User::fromJson also yields nothing rather than failing the task.
        co_return User::fromJson(value->toObject());
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

bool AuthStorageService::savedSessionNow()
{
    // Synchronous read: a missing flag counts as signed out.
    return prefs().boolNow(key(kIsLoggedIn)).value_or(false);
}

QCoro::Task<bool> AuthStorageService::isLoggedIn()
{
    const QString name = key(kIsLoggedIn);
    const std::optional<bool> flag = co_await prefs().getBool(name);
    co_return flag.value_or(false);
}

QCoro::Task<std::optional<QDateTime>> AuthStorageService::getLastActivity()
{
    const QString name = key(kLastActivity);
    const std::optional<qint64> ms = co_await prefs().getInt(name);
    if (!ms)
        co_return std::nullopt;
    // Built in local time, like the values LastActivityWriter writes.
    co_return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

QCoro::Task<void> AuthStorageService::clearAuthData()
{
    // A coalesced activity write still waiting would put "last_activity" back after the removal.
    LastActivityWriter::cancelAllPending();
    // The removals are awaited one at a time, so a failing removal leaves the later keys in place.
    for (const char *k : {kAccessToken, kRefreshToken, kTokenExpiry, kUserData, kIsLoggedIn, kLastActivity}) {
        const QString name = key(k);
        co_await prefs().remove(name);
    }
}

} // namespace zembora
