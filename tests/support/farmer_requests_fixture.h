#pragma once

#include <QJsonObject>
#include <QTest>

#include "controllers/auth_controller.h"
#include "controllers/farmer/farmer_inventory_controller.h"
#include "logistics_fixture.h"
#include "screens/farmer/agrovet/farmer_agrovet_products_screen.h"
#include "utils/dialog_utils.h"
#include "utils/feedback_presenter.h"

namespace zembora::test {

inline const QString kFarmerRequestsPath = QStringLiteral("/api/farmer/requests");
inline const QString kFarmerProductsPath = QStringLiteral("/api/farmer/products");

// A signed-in farmer (the farmer account, farmer 1 of the sample) on the in-process development backend, a
// window with a dialog host, a page scope, and the error and success dialogs of ErrorUtils and
// SuccessUtils shown in that host.
struct FarmerRequestsFixture : LogisticsFixture {
    explicit FarmerRequestsFixture(int width = 1280, int height = 800) : LogisticsFixture(width, height)
    {
        User user;
        user.id = 4;
        user.name = QStringLiteral("Wanjiru Farmer");
        user.userType = QStringLiteral("farmer");
        const QJsonObject claims{{"sub", 4}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        Registry::instance().find<AuthController>()->setSession(user, QString::fromLatin1(server().makeToken(claims)));
        DialogUtils::installAsFeedbackPresenter();
    }
    ~FarmerRequestsFixture() { FeedbackPresenter::install(nullptr); }

    FarmerInventoryController *controller() { return farmerInventoryController(); }
    // The controller once its start-up loads (page 1 and the catalogue) have ended.
    FarmerInventoryController *loaded()
    {
        FarmerInventoryController *c = controller();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingRequests() && !c->isLoadingAvailableProducts(), 20000); }();
        return c;
    }
    qsizetype gets(const QString &path) { return requests(QStringLiteral("GET"), path).size(); }
    qsizetype posts() { return requests(QStringLiteral("POST"), kFarmerRequestsPath).size(); }
    // The content of the topmost open dialog, if any.
    QWidget *topDialog() const
    {
        DialogHost *host = DialogHost::current();
        DialogRoute *top = host ? host->topmost() : nullptr;
        return top && top->isOpen() ? top->content() : nullptr;
    }
};

// A page of the requests envelope holding rows with the given ids.
inline QByteArray requestsReply(QList<int> ids, const char *totals)
{
    QByteArray rows;
    for (int id : ids)
        rows += (rows.isEmpty() ? "" : ",") + QByteArray("{'id':") + QByteArray::number(id)
                + ",'product_name':'Feed','quantity':2,'status':'pending','created_at':'2025-03-06T10:00:00Z'}";
    return jsonText((QByteArray("{'items':[") + rows + "]" + totals + "}").constData());
}

} // namespace zembora::test
