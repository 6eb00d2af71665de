#pragma once

#include "controllers/supplier/supplier_dashboard_controller.h"
#include "controllers/supplier/supplier_list_controller.h"
#include "logistics_fixture.h"
#include "recording_presenter.h"

namespace zembora::test {

inline const QString kSupplierDashboardPath = QStringLiteral("/api/supplier/dashboard");
inline const QString kSupplierOrdersPath = QStringLiteral("/api/supplier/orders");
inline const QString kSupplierInvoicesPath = QStringLiteral("/api/supplier/invoices");

// A signed-in supplier (the development account "Agro Supplies Ltd", id 5) on the in-process backend, a
// window with a dialog host, a page scope, and the error dialogs recorded (each open until closed).
struct SupplierFixture : LogisticsFixture {
    static constexpr qint64 kAccountId = 5;
    RecordingPresenter presenter;

    explicit SupplierFixture(int width = 1280, int height = 800, const QString &name = QStringLiteral("Agro Supplies Ltd"))
        : LogisticsFixture(width, height)
    {
        User user;
        user.id = kAccountId;
        user.name = name;
        user.userType = QStringLiteral("supplier");
        const QJsonObject claims{{"sub", kAccountId}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        Registry::instance().find<AuthController>()->setSession(user, QString::fromLatin1(server().makeToken(claims)));
    }

    template <class T>
    T *lookUp()
    {
        Registry &r = Registry::instance();
        r.lazyPut<T>([] { return std::make_unique<T>(); });
        return r.find<T>();
    }

    QStringList errorDialogs() const
    {
        QStringList out;
        for (const RecordingPresenter::Shown &s : presenter.shown)
            out.append(s.title + QLatin1Char('|') + s.message);
        return out;
    }
    QList<devserver::Request> gets(const QString &path) { return requests(QStringLiteral("GET"), path); }
};

} // namespace zembora::test
