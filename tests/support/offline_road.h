#pragma once

// The offline road under test, shared by the sync, operations and dialog tests: the development backend
// in-process, a connectivity checker the test sets (offline until told), the real boxes in the temporary
// Documents folder (emptied for each fixture), and a registered sign-in controller and sync service.
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QAbstractButton>
#include <QTest>

#include <memory>

#include "controllers/auth_controller.h"
#include "dev_data.h"
#include "dev_server.h"
#include "models/user.h"
#include "platform/box_store.h"
#include "platform/dialog_host.h"
#include "platform/connectivity_checker.h"
#include "platform/registry.h"
#include "services/local_storage_service.h"
#include "services/sync_service.h"
#include "test_support.h"
#include "utils/dialog_utils.h"
#include "utils/ordered_json.h"
#include "widgets/form_dropdown.h"
#include "widgets/text_label.h"

namespace zembora::test {

// Chooses the entry of `value` once the drop-down lists it (its items may load from the server).
inline void chooseValue(FormDropdown *dropdown, const QString &value)
{
    const auto index = [dropdown, value] {
        for (int i = 0; i < dropdown->items().size(); ++i)
            if (dropdown->items()[i].value == value)
                return i;
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(index() >= 0, 20000);
    dropdown->choose(index());
}

class OfflineRoad {
    std::unique_ptr<DevBackend> m_backend;

public:
    // `fresh`: start with empty boxes; otherwise keep what an earlier run left in them.
    explicit OfflineRoad(bool fresh = true) : m_backend(std::make_unique<DevBackend>()), checker(false)
    {
        ConnectivityChecker::setInstance(&checker);
        LocalStorageService::init();
        if (fresh) {
            empty(queue());
            empty(lookups());
            empty(LocalStorageService::offlineRecordersBox());
        }
        Registry &r = Registry::instance();
        auth = r.put(std::make_unique<AuthController>());
        sync = r.put(std::make_unique<SyncService>());
    }
    ~OfflineRoad()
    {
        Registry::instance().clear();
        ConnectivityChecker::setInstance(nullptr);
    }
    OfflineRoad(const OfflineRoad &) = delete;
    OfflineRoad &operator=(const OfflineRoad &) = delete;

    devserver::DevServer &server() { return m_backend->server(); }
    static Box *queue() { return LocalStorageService::offlineCollectionsBox(); }
    static Box *lookups() { return LocalStorageService::lookupsBox(); }

    // Signs in with a token of the backend; account 1 is the manager, 3 the rider.
    void signIn(const QString &userType = QStringLiteral("manager"), qint64 id = 1)
    {
        const QByteArray token = server().makeToken(QJsonObject{
            {QStringLiteral("sub"), id},
            {QStringLiteral("user_type"), userType},
            {QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + 3600}});
        User user;
        user.id = id;
        user.name = userType == QLatin1String("rider") ? QStringLiteral("Otieno Ouma") : QStringLiteral("Grace Manager");
        user.userType = userType;
        auth->setSession(user, QString::fromLatin1(token));
    }
    void signOut() { auth->setSession(std::nullopt, std::nullopt); }

    // A manager's record as the dialog builds it, stamped with `uuid`.
    static OrderedJsonObject managerRecord(const QString &uuid, qint64 farmerId = 1, double litres = 12.5)
    {
        OrderedJsonObject r{{QStringLiteral("farmer_id"), farmerId},
                            {QStringLiteral("route_id"), 1},
                            {QStringLiteral("rider_id"), 2},
                            {QStringLiteral("collection_date"), QStringLiteral("2026-12-01")},
                            {QStringLiteral("session"), QStringLiteral("morning")},
                            {QStringLiteral("litres"), litres},
                            {QStringLiteral("temperature"), 4.5},
                            {QStringLiteral("density"), QJsonValue(QJsonValue::Null)},
                            {QStringLiteral("farmer_name"), QStringLiteral("Wanjiru Kariuki")},
                            {QStringLiteral("route_name"), QStringLiteral("Kiambu North")},
                            {QStringLiteral("collection_center_name"), QStringLiteral("Kiambu Centre A")},
                            {QStringLiteral("status"), QStringLiteral("pending")},
                            {QStringLiteral("uuid"), uuid},
                            {QStringLiteral("recorded_at"), QStringLiteral("2026-12-01T08:15:30.123")}};
        return r;
    }
    // The rider's layout: a centre id and no rider id.
    static OrderedJsonObject riderRecord(const QString &uuid)
    {
        return OrderedJsonObject{{QStringLiteral("route_id"), 1},
                                 {QStringLiteral("collection_center_id"), 1},
                                 {QStringLiteral("farmer_id"), 1},
                                 {QStringLiteral("collection_date"), QStringLiteral("2026-12-01")},
                                 {QStringLiteral("session"), QStringLiteral("Morning")},
                                 {QStringLiteral("litres"), 9.0},
                                 {QStringLiteral("farmer_name"), QStringLiteral("Wanjiru Kariuki")},
                                 {QStringLiteral("route_name"), QStringLiteral("Kiambu North")},
                                 {QStringLiteral("collection_center_name"), QStringLiteral("Kiambu Centre A")},
                                 {QStringLiteral("status"), QStringLiteral("pending")},
                                 {QStringLiteral("uuid"), uuid},
                                 {QStringLiteral("recorded_at"), QStringLiteral("2026-12-01T08:15:30.123")}};
    }

    // The rows of a list that carry the record `uuid`.
    static QList<QJsonObject> rowsWithUuid(const QList<QJsonObject> &rows, const QString &uuid)
    {
        QList<QJsonObject> out;
        for (const QJsonObject &row : rows)
            if (row.value(QStringLiteral("uuid")).toString() == uuid)
                out.append(row);
        return out;
    }

    // Puts a record straight into the queue (as a form's offline save does) and waits for the disk.
    void enqueue(const OrderedJsonObject &record)
    {
        auto done = std::make_shared<bool>(false);
        putAndFlag(queue(), record.value(QStringLiteral("uuid")).toString(), record.toBoxValue(), done);
        QTRY_VERIFY_WITH_TIMEOUT(*done, 10000);
    }

    // The uuids the backend received in POSTs to `path`, in order.
    QStringList postedUuids(const QString &path = QStringLiteral("/api/staff/manager/collections"))
    {
        QStringList out;
        for (const devserver::Request &r : server().requests(QStringLiteral("POST"), path))
            out.append(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("uuid")).toString());
        return out;
    }
    // The requests that reached the backend without a token, other than the sign-in's own ("METHOD path").
    QStringList untokenedRequests()
    {
        QStringList out;
        for (const devserver::Request &r : server().requestLog())
            if (!r.path.startsWith(QStringLiteral("/api/auth/")) && r.header("Authorization").isEmpty())
                out.append(r.method + QLatin1Char(' ') + r.path);
        return out;
    }
    // How many collections the backend holds with this uuid.
    int bookedCount(const QString &uuid)
    {
        int n = 0;
        for (const QJsonValue &v : std::as_const(server().data().collections))
            if (v.toObject().value(QStringLiteral("uuid")).toString() == uuid)
                ++n;
        return n;
    }
    static QStringList queuedKeys()
    {
        QStringList out;
        for (const BoxKey &k : queue()->keys())
            out.append(k.toString());
        return out;
    }

    ManualConnectivityChecker checker;
    AuthController *auth = nullptr;
    SyncService *sync = nullptr;

private:
    static QCoro::Task<void> putAndFlag(Box *box, QString key, BoxValue value, std::shared_ptr<bool> done)
    {
        try {
            QCoro::Task<void> put = box->put(BoxKey(key), value);
            co_await std::move(put);
        } catch (...) {
        }
        *done = true;
    }
    static void empty(Box *box)
    {
        for (const BoxKey &key : box->keys())
            box->remove(key);
    }
};

// A shown window with the dialog host over it, and readers of the topmost dialog.
class DialogWindow {
public:
    explicit DialogWindow(int width = 1280, int height = 800)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        host = new DialogHost(window.get());
        DialogUtils::installAsFeedbackPresenter();
        window->show();
    }
    QWidget *top() const
    {
        DialogRoute *route = host->topmost();
        return route ? route->content() : nullptr;
    }
    QString topName() const { return top() ? top()->objectName() : QString(); }
    // The title and message of the topmost result dialog ("successDialog" / "errorDialog").
    QString resultTitle() const { return text(QStringLiteral("resultTitle")); }
    QString resultMessage() const { return text(QStringLiteral("resultMessage")); }
    // Presses "OK" of the topmost result dialog.
    bool pressOk() const
    {
        auto *ok = top() ? top()->findChild<QAbstractButton *>(QStringLiteral("resultOkButton")) : nullptr;
        if (!ok)
            return false;
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    }

    std::unique_ptr<QWidget> window;
    DialogHost *host = nullptr;

private:
    QString text(const QString &name) const
    {
        auto *label = top() ? top()->findChild<TextLabel *>(name) : nullptr;
        return label ? label->plainText() : QString();
    }
};

// Collects the console lines written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() { s_lines.clear(); s_previous = qInstallMessageHandler(handler); }
    ~ConsoleCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines() { return s_lines; }
    static int count(const QString &needle)
    {
        int n = 0;
        for (const QString &l : std::as_const(s_lines))
            n += l.contains(needle) ? 1 : 0;
        return n;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_lines.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace zembora::test
