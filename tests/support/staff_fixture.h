#pragma once

#include "controllers/manager/manager_riders_controller.h"
#include "controllers/manager/manager_staff_controller.h"
#include "logistics_fixture.h"

namespace zembora::test {

inline const QString kEmployeesPath = QStringLiteral("/api/staff/manager/employees");
inline const QString kRolesPath = QStringLiteral("/api/global/roles");

// The logistics fixture (a signed-in manager, a window with a dialog host, a page scope) with the staff and
// riders controllers.
struct StaffFixture : LogisticsFixture {
    using LogisticsFixture::LogisticsFixture;

    ManagerRidersController *riders()
    {
        Registry &r = Registry::instance();
        r.lazyPut<ManagerRidersController>([] { return std::make_unique<ManagerRidersController>(); });
        return r.find<ManagerRidersController>();
    }
    ManagerStaffController *staff()
    {
        Registry &r = Registry::instance();
        r.lazyPut<ManagerStaffController>([] { return std::make_unique<ManagerStaffController>(); });
        return r.find<ManagerStaffController>();
    }
    // The controllers once their start-up loads (page 1 and the roles) have ended.
    ManagerRidersController *loadedRiders()
    {
        ManagerRidersController *c = riders();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->riders().size() == 5 && !c->isLoading() && !c->roleList()->isLoading()
                                           && !c->roles().isEmpty(), 20000); }();
        return c;
    }
    ManagerStaffController *loadedStaff()
    {
        ManagerStaffController *c = staff();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->staffList().size() == 5 && !c->isLoading() && !c->isLoadingRoles()
                                           && !c->roles().isEmpty(), 20000); }();
        return c;
    }
};

} // namespace zembora::test
