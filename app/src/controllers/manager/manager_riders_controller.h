#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/manager_staff_api_service.h"
#include "controllers/manager/role_list.h"
#include "controllers/details_load.h"
#include "controllers/paged_list.h"
#include "models/manager/staff_model.h"

namespace zembora {

// The riders pages, the rider form and the rider details page: the paged list of the employees whose role
// is "rider" (page size 5 at first), the roles, and one rider's details as the server sent them. A rider
// is never created or changed without the rider role: a body without a "role_id" gets the rider role's id
// (the roles loaded first when none are held), and without one nothing is sent. Registered lazily; its
// start loads page 1 and the roles.
class ManagerRidersController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingDetails READ isLoadingDetails NOTIFY isLoadingDetailsChanged)
public:
    explicit ManagerRidersController(QObject *parent = nullptr);

    void onStart();

    PagedList<StaffModel> *ridersList() { return &m_riders; }
    QList<StaffModel> riders() const { return m_riders.rows(); }
    bool isLoading() const { return m_riders.isLoading(); }
    int currentPage() const { return m_riders.page(); }
    int totalPages() const { return m_riders.totalPages(); }
    int totalItems() const { return m_riders.totalItems(); }
    int pageSize() const { return m_riders.pageSize(); }
    QCoro::Task<> fetchRiders(bool isRefresh) { return m_riders.fetch(isRefresh); }
    QCoro::Task<> fetchPage(int page) { return m_riders.fetchPage(page); }
    QCoro::Task<> fetchNextPage() { return m_riders.fetchNextPage(); }
    QCoro::Task<> setPageSize(int size) { return m_riders.setPageSize(size); }

    RoleList *roleList() { return &m_roles; }
    const QList<RoleModel> &roles() const { return m_roles.roles(); }
    QCoro::Task<> loadRoles() { return m_roles.load(); }

    // Each fails with the server's error (or, without a rider role, riderRoleMissingMessage()) and
    // otherwise completes after the reload of page 1. A create that may have reached the server (a
    // time-out, a dropped connection, 502/503/504...) also reloads page 1 before it fails. One write per
    // employee, and one rider create, at a time in the session (WritesInFlight): a second fails at once.
    QCoro::Task<> createRider(QByteArray body);
    QCoro::Task<> updateRider(qint64 id, QByteArray body);
    QCoro::Task<> deleteRider(qint64 id);
    // deleteRider of a controller that may have gone with its page (then a general error).
    static QCoro::Task<> removeRider(QPointer<ManagerRidersController> controller, qint64 id);

    const std::optional<QJsonObject> &riderDetails() const { return m_details.details(); }
    bool isLoadingDetails() const { return m_details.isLoading(); }
    // The latest details load failed (its short text): the page shows the failed state.
    bool riderDetailsFailed() const { return m_details.failed(); }
    const QString &riderDetailsFailure() const { return m_details.failureText(); }
    // Loads one rider; a newer load (or clearRiderDetails) drops the reply of an older one. A failure shows
    // "Failed to fetch rider details: " and the error's text form.
    QCoro::Task<> fetchRiderDetails(qint64 id) { return m_details.load(m_api.getStaffById(id)); }
    // No rider shown and no load running (an id that is not a number).
    void clearRiderDetails() { m_details.clear(); }

    static QString riderRoleMissingMessage();
    static QString riderLocation(qint64 id);

signals:
    void riderDetailsChanged();
    void isLoadingDetailsChanged();

private:
    static QCoro::Task<void> sendWithRiderRole(QPointer<ManagerRidersController> self, ManagerStaffApiService api,
                                              std::optional<qint64> id, QByteArray body);

    ManagerStaffApiService m_api;
    PagedList<StaffModel> m_riders;
    RoleList m_roles;
    DetailsLoad m_details;
};

} // namespace zembora
