#pragma once

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

#include "api_service/manager_staff_api_service.h"
#include "models/manager/staff_model.h"

namespace zembora {

// The roles of the system as the staff and riders pages use them. A reply is read whole: an element that
// is not a role object fails the load and leaves the roles as they were; the busy flag clears on every
// path. A failed request (the service never fails) gives an empty list.
class RoleList : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    RoleList(ManagerStaffApiService api, QObject *parent = nullptr);

    const QList<RoleModel> &roles() const { return m_roles; }
    bool isLoading() const { return m_loading; }

    // Loads the roles; while a load runs, waits for that one instead of starting another.
    QCoro::Task<> load();
    // The id of the first role whose lower-cased name is "rider". With no roles held, first loads them (the
    // running load, else a new one).
    QCoro::Task<std::optional<qint64>> riderRoleId();

    static std::optional<qint64> riderRoleIn(const QList<RoleModel> &roles);

signals:
    void rolesChanged();
    void isLoadingChanged();
    void loadFinished();

private:
    void setLoading(bool loading);

    ManagerStaffApiService m_api;
    QList<RoleModel> m_roles;
    bool m_loading = false;
};

// The ManagerStaffApiService of the registry, registered first when none is (the first one stays).
ManagerStaffApiService registeredStaffApi();

} // namespace zembora
