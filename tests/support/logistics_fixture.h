/*
 * Gives manager-side tests a signed-in manager session on the in-process development backend, plus
 * a shown window that carries a dialog host and a route scope. The constructor installs a checker
 * that reports online, clears the registry and registers an AuthController holding a one-hour
 * token. The destructor undoes this. controller() registers the logistics controller on first use,
 * and loaded() waits for its start-up loads. dialogs() and closeDialogs() read and close the
 * host's routes, and jsonText turns single-quoted JSON into real JSON.
 */
#pragma once

#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

#include "controllers/auth_controller.h"
#include "controllers/manager/manager_logistics_controller.h"
#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "test_support.h"
#include "widgets/result_dialog.h"

namespace zembora::test {

inline const QString kRoutesPath = QStringLiteral("/api/staff/manager/routes");
inline const QString kCentersPath = QStringLiteral("/api/staff/manager/collection-centers");

// A signed-in manager on the in-process development backend, a window with a dialog host and a page scope.
struct LogisticsFixture {
    ManualConnectivityChecker online{true};
    std::unique_ptr<DevBackend> backend;
    std::unique_ptr<RouteScope> scope;
    std::unique_ptr<QWidget> window;

    LogisticsFixture(int width = 1280, int height = 800)
    {
        // The checker points at the member `online`, so the destructor has to unset it before the
        // fixture goes away.
        ConnectivityChecker::setInstance(&online);
        backend = std::make_unique<DevBackend>();
        // Clearing first means this AuthController is the only registered controller until a test
        // asks for another.
        Registry::instance().clear();
        auto *auth = Registry::instance().put(std::make_unique<AuthController>());
        User user;
        user.id = 1;
        user.name = QStringLiteral("Grace Manager");
        user.userType = QStringLiteral("manager");
        // The token expires an hour from now, so tests shorter than that keep a valid session.
        const QJsonObject claims{{"sub", 1}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        auth->setSession(user, QString::fromLatin1(server().makeToken(claims)));
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        new DialogHost(window.get());
        window->show();
        scope = std::make_unique<RouteScope>();
    }
    ~LogisticsFixture()
    {
        // The window with its dialog host goes first, then the scope, the registered controllers
        // and finally the backend.
        window.reset();
        scope.reset();
        Registry::instance().clear();
        backend.reset();
        ConnectivityChecker::setInstance(nullptr);
    }

    devserver::DevServer &server() { return backend->server(); }
    QList<devserver::Request> requests(const QString &method, const QString &path)
    {
        return server().requests(method, path);
    }
    // last() needs at least one GET to `path`, so call this only after one was sent.
    QString lastQuery(const QString &path) { return requests(QStringLiteral("GET"), path).last().query.query(); }

    ManagerLogisticsController *controller()
    {
        Registry &r = Registry::instance();
        r.lazyPut<ManagerLogisticsController>([] { return std::make_unique<ManagerLogisticsController>(); });
        return r.find<ManagerLogisticsController>();
    }
    // The controller once both start-up loads have ended.
    ManagerLogisticsController *loaded()
    {
        ManagerLogisticsController *c = controller();
        // Waits up to 20 s for five routes and five centres. The lambda is needed because
        // QTRY_VERIFY returns from its enclosing function, which must return void.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(c->routes().size() == 5 && c->centers().size() == 5 && !c->isLoadingRoutes()
                                           && !c->isLoadingCenters(), 20000); }();
        return c;
    }

    // The result dialogs open now, oldest first: "title|message".
    QStringList dialogs() const
    {
        QStringList out;
        if (DialogHost *host = DialogHost::current())
            for (DialogRoute *route : host->routes())
                if (auto *d = qobject_cast<ResultDialog *>(route->content()))
                    out.append(d->title() + QLatin1Char('|') + d->message());
        return out;
    }
    void closeDialogs()
    {
        if (DialogHost *host = DialogHost::current())
            while (!host->routes().isEmpty())
                host->routes().last()->close();
    }
};

inline QByteArray jsonText(const char *json)
{
    // For example, {'id':1} becomes {"id":1}. Apostrophes inside values are replaced as well.
    return QByteArray(json).replace('\'', '"');
}

} // namespace zembora::test
