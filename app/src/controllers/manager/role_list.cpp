/*
 * Holds the roles loaded from the staff service, with a busy flag and a loadFinished signal that
 * lets a second caller wait on the running load. riderRoleId builds on this to find the rider
 * role.
 */
#include "controllers/manager/role_list.h"

#include <QPointer>
#include <QtDebug>

#include <QCoro/QCoroSignal>

#include "platform/registry.h"
#include "utils/app_error.h"

namespace zembora {

ManagerStaffApiService registeredStaffApi()
{
    // Returns a copy of the service held by the registry.
    return *Registry::instance().put(std::make_unique<ManagerStaffApiService>(HttpHelper()));
}

RoleList::RoleList(ManagerStaffApiService api, QObject *parent) : QObject(parent), m_api(std::move(api)) {}

void RoleList::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit isLoadingChanged();
}

QCoro::Task<> RoleList::load()
{
    QPointer<RoleList> self(this);
    if (m_loading) {
        // This caller resumes when the running load emits loadFinished, then sees whatever roles
        // that load left.
        co_await qCoro(this, &RoleList::loadFinished);
        co_return;
    }
    setLoading(true);
    const ManagerStaffApiService api = m_api;
    QCoro::Task<QJsonArray> request = api.getRoles();
    const QJsonArray reply = co_await std::move(request);
    if (!self)
        co_return;
    try {
        // Roles are built into a local list, so a bad element leaves m_roles unchanged;
        // rolesChanged fires only when the list differs.
        QList<RoleModel> roles;
        roles.reserve(reply.size());
        for (const QJsonValue &item : reply) {
            if (!item.isObject())
                throw TypeError("A role is not an object");
            roles.append(RoleModel::fromJson(item.toObject()));
        }
        if (roles != self->m_roles) {
            self->m_roles = std::move(roles);
            emit self->rolesChanged();
        }
    } catch (const std::exception &e) {
        // A read failure is only logged; the busy flag still clears and any waiters still resume.
        qDebug().noquote() << QStringLiteral("❌ The roles could not be read: ") + QString::fromUtf8(e.what());
    }
    self->setLoading(false);
    emit self->loadFinished();
}

std::optional<qint64> RoleList::riderRoleIn(const QList<RoleModel> &roles)
{
    for (const RoleModel &role : roles)
        if (role.name.toLower() == QLatin1String("rider"))
            return role.id;
    return std::nullopt;
}

QCoro::Task<std::optional<qint64>> RoleList::riderRoleId()
{
    QPointer<RoleList> self(this);
    // Only an empty list triggers a load, so held roles without a rider give nullopt with no
    // reload.
    if (m_roles.isEmpty()) {
        QCoro::Task<> loading = load();
        co_await std::move(loading);
        if (!self)
            co_return std::nullopt;
    }
    co_return riderRoleIn(self->m_roles);
}

} // namespace zembora
