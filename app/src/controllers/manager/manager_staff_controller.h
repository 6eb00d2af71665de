#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/manager_staff_api_service.h"
#include "controllers/manager/role_list.h"
#include "controllers/paged_list.h"
#include "models/manager/staff_model.h"

namespace zembora {

// The staff pages and the staff form: the paged list of every employee, whatever the role (no role
// filter: riders appear too), page size 5 at first, and the roles. A write reloads page 1 and completes
// after that reload; a failed write reaches the caller and reloads nothing, except a create that may have
// reached the server (a time-out, a dropped connection, 502/503/504...), which also reloads page 1.
// Registered lazily; its start loads page 1 and the roles.
class ManagerStaffController : public QObject {
    Q_OBJECT
public:
    explicit ManagerStaffController(QObject *parent = nullptr);

    void onStart();

    PagedList<StaffModel> *staffPagedList() { return &m_staff; }
    QList<StaffModel> staffList() const { return m_staff.rows(); }
    bool isLoading() const { return m_staff.isLoading(); }
    int currentPage() const { return m_staff.page(); }
    int totalPages() const { return m_staff.totalPages(); }
    int totalItems() const { return m_staff.totalItems(); }
    int pageSize() const { return m_staff.pageSize(); }
    QCoro::Task<> fetchStaff(bool isRefresh) { return m_staff.fetch(isRefresh); }
    QCoro::Task<> fetchPage(int page) { return m_staff.fetchPage(page); }
    QCoro::Task<> fetchNextPage() { return m_staff.fetchNextPage(); }
    QCoro::Task<> setPageSize(int size) { return m_staff.setPageSize(size); }

    RoleList *roleList() { return &m_roles; }
    const QList<RoleModel> &roles() const { return m_roles.roles(); }
    bool isLoadingRoles() const { return m_roles.isLoading(); }
    QCoro::Task<> loadRoles() { return m_roles.load(); }

    // One write per employee, and one staff create, at a time in the session (WritesInFlight): a second
    // fails at once.
    QCoro::Task<> createStaff(QByteArray body);
    QCoro::Task<> updateStaff(qint64 id, QByteArray body);
    QCoro::Task<> deleteStaff(qint64 id);

    // The body of the staff and rider forms, keys in this order: "first_name", "last_name", "email",
    // "phone", then "initial_password" when one is given (creating), then "role_id" (null without one).
    // Texts are trimmed.
    static QByteArray staffBody(const QString &firstName, const QString &lastName, const QString &email,
                                const QString &phone, const std::optional<QString> &initialPassword,
                                std::optional<qint64> roleId);

private:
    ManagerStaffApiService m_api;
    PagedList<StaffModel> m_staff;
    RoleList m_roles;
};

} // namespace zembora
