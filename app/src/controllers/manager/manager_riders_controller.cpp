/*
 * Backs the rider pages with a PagedList of employees filtered to the "rider" role, a RoleList and
 * a DetailsLoad for one rider. Creates and edits go through sendWithRiderRole, which puts the
 * rider role's id into the body before the staff service is called. Each write is claimed through
 * runClaimed and passed to the list's write or writeCreate, which reloads page 1 afterwards.
 */
#include "controllers/manager/manager_riders_controller.h"

#include <QPointer>

#include "controllers/writes_in_flight.h"
#include "models/json_fields.h"
#include "platform/raw_json.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"

namespace zembora {

// The riders fetch is called with (limit, page) and passes them to getStaff as (page, limit). It
// captures a copy of m_api, which is declared, and so built, before m_riders.
ManagerRidersController::ManagerRidersController(QObject *parent)
    : QObject(parent),
      m_api(registeredStaffApi()),
      m_riders(QStringLiteral("Failed to fetch riders: "),
               [api = m_api](int limit, int page) { return api.getStaff(page, limit, QStringLiteral("rider")); }, this),
      m_roles(m_api, this),
      m_details(QStringLiteral("Failed to fetch rider details: "), this)
{
    // Page 1 also reloads when followWrites reports a rider or employee write.
    m_riders.followWrites({writekind::kRider, writekind::kEmployee});
    connect(&m_details, &DetailsLoad::detailsChanged, this, &ManagerRidersController::riderDetailsChanged);
    connect(&m_details, &DetailsLoad::isLoadingChanged, this, &ManagerRidersController::isLoadingDetailsChanged);
}

void ManagerRidersController::onStart()
{
    fetchRiders(true);
    loadRoles();
}

QString ManagerRidersController::riderRoleMissingMessage()
{
    return QStringLiteral("Could not find the rider role. Please try again.");
}

QString ManagerRidersController::riderLocation(qint64 id)
{
    return QStringLiteral("/manager/logistics/riders/") + QString::number(id);
}

QCoro::Task<void> ManagerRidersController::sendWithRiderRole(QPointer<ManagerRidersController> self,
                                                             ManagerStaffApiService api, std::optional<qint64> id,
                                                             QByteArray body)
{
    QList<rawjson::Member> members = fields::toMembers(body);
    // If the body has several "role_id" members, the last one is the one checked and replaced.
    qsizetype roleAt = -1;
    for (qsizetype i = 0; i < members.size(); ++i)
        if (members[i].name == QLatin1String("role_id"))
            roleAt = i;
    // A missing member or a JSON null takes the looked-up role id; any other value is sent as
    // given.
    if (roleAt < 0 || members[roleAt].value.trimmed() == "null") {
        // If the controller went away, nothing is sent and the task ends without an error.
        if (!self)
            co_return;
        QCoro::Task<std::optional<qint64>> lookup = self->m_roles.riderRoleId();
        const std::optional<qint64> roleId = co_await std::move(lookup);
        if (!roleId)
            throw AppError::general(riderRoleMissingMessage());
        const QByteArray value = QByteArray::number(*roleId);
        if (roleAt < 0)
            members.append({QStringLiteral("role_id"), value});
        else
            members[roleAt].value = value;
        body = rawjson::writeObject(members);
    }
    // An id makes this an update of that employee; without one it is a create.
    QCoro::Task<void> request = id ? api.updateStaff(*id, std::move(body)) : api.createStaff(std::move(body));
    co_await std::move(request);
}

QCoro::Task<> ManagerRidersController::createRider(QByteArray body)
{
    return runClaimed<void>(writekind::kRider, WritesInFlight::kCreate, writekind::kCreate, [this, body] {
        return m_riders.writeCreate(sendWithRiderRole(this, m_api, std::nullopt, body));
    }, &m_riders);
}

QCoro::Task<> ManagerRidersController::updateRider(qint64 id, QByteArray body)
{
    // Edits and deletes both claim the (employee, id) key, so for one rider they exclude each
    // other.
    return runClaimed<void>(writekind::kEmployee, id, writekind::kEdit,
                            [this, id, body] { return m_riders.write(sendWithRiderRole(this, m_api, id, body)); }, &m_riders);
}

QCoro::Task<> ManagerRidersController::deleteRider(qint64 id)
{
    return runClaimed<void>(writekind::kEmployee, id, writekind::kDelete,
                            [this, id] { return m_riders.write(m_api.deleteStaff(id)); }, &m_riders);
}

QCoro::Task<> ManagerRidersController::removeRider(QPointer<ManagerRidersController> controller, qint64 id)
{
    if (!controller)
        throw AppError::general(QStringLiteral("The riders page is no longer open."));
    QCoro::Task<> removing = controller->deleteRider(id);
    co_await std::move(removing);
}

} // namespace zembora
