/*
 * Backs the staff pages with an unfiltered PagedList of employees and a RoleList, both built on
 * the registry's staff service. Writes are claimed through runClaimed and go through the list, so
 * a success reloads page 1; creates use writeCreate.
 */
#include "controllers/manager/manager_staff_controller.h"

#include "controllers/writes_in_flight.h"
#include "models/json_fields.h"

namespace zembora {

ManagerStaffController::ManagerStaffController(QObject *parent)
    : QObject(parent),
      m_api(registeredStaffApi()),
      m_staff(QStringLiteral("Failed to fetch staff: "),
              [api = m_api](int limit, int page) { return api.getStaff(page, limit); }, this),
      m_roles(m_api, this)
{
    // Rider writes are followed too, since riders appear in this list.
    m_staff.followWrites({writekind::kStaff, writekind::kRider, writekind::kEmployee});
}

void ManagerStaffController::onStart()
{
    fetchStaff(true);
    loadRoles();
}

QByteArray ManagerStaffController::staffBody(const QString &firstName, const QString &lastName, const QString &email,
                                             const QString &phone, const std::optional<QString> &initialPassword,
                                             std::optional<qint64> roleId)
{
    fields::Writer w;
    // Each text is trimmed, so "  Ann " is sent as "Ann"; the password is trimmed too when
    // present.
    w.add("first_name", std::optional<QString>(firstName.trimmed()));
    w.add("last_name", std::optional<QString>(lastName.trimmed()));
    w.add("email", std::optional<QString>(email.trimmed()));
    w.add("phone", std::optional<QString>(phone.trimmed()));
    if (initialPassword)
        w.add("initial_password", std::optional<QString>(initialPassword->trimmed()));
    w.add("role_id", roleId);
    return w.text();
}

QCoro::Task<> ManagerStaffController::createStaff(QByteArray body)
{
    return runClaimed<void>(writekind::kStaff, WritesInFlight::kCreate, writekind::kCreate,
                            [this, body] { return m_staff.writeCreate(m_api.createStaff(body)); }, &m_staff);
}

QCoro::Task<> ManagerStaffController::updateStaff(qint64 id, QByteArray body)
{
    // The riders controller uses the same (employee, id) claim, so a staff edit and a rider delete
    // of one employee exclude each other.
    return runClaimed<void>(writekind::kEmployee, id, writekind::kEdit,
                            [this, id, body] { return m_staff.write(m_api.updateStaff(id, body)); }, &m_staff);
}

QCoro::Task<> ManagerStaffController::deleteStaff(qint64 id)
{
    return runClaimed<void>(writekind::kEmployee, id, writekind::kDelete,
                            [this, id] { return m_staff.write(m_api.deleteStaff(id)); }, &m_staff);
}

} // namespace zembora
