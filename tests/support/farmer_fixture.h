#pragma once

#include "controllers/manager/manager_farmer_controller.h"
#include "logistics_fixture.h"

namespace zembora::test {

inline const QString kFarmersPath = QStringLiteral("/api/staff/manager/farmers");
inline const QString kFarmerRequestsPath = QStringLiteral("/api/staff/manager/farmer-requests");

// The logistics fixture (a signed-in manager, a window with a dialog host, a page scope) with the farmer
// controller.
struct FarmerFixture : LogisticsFixture {
    using LogisticsFixture::LogisticsFixture;

    ManagerFarmerController *farmers() { return farmerController(); }
    // The controller once its start-up loads (farmers, requests, lookups) have ended.
    ManagerFarmerController *loadedFarmers()
    {
        ManagerFarmerController *c = farmers();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->farmers().size() == 5 && c->requests().size() == 5 && !c->isLoading()
                                           && !c->isLoadingRequests() && !c->isLoadingLookups() && !c->routes().isEmpty()
                                           && !c->centers().isEmpty(), 20000); }();
        return c;
    }
    QString query(const QString &method, const QString &path, int index = -1)
    {
        const QList<devserver::Request> sent = requests(method, path);
        return sent.isEmpty() ? QString() : sent.at(index < 0 ? sent.size() + index : index).query.query();
    }
};

} // namespace zembora::test
