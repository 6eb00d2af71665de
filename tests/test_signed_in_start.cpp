// A start with a saved session, through the real application library's entry point as the host calls
// it: the signed-in view is built at once and the login page is never made. (A process of its own: the
// library keeps what it read for the rest of the process.)
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTest>
#include <QWidget>

#include <zembora/app_entry.h>

#include "models/user.h"
#include "platform/preferences_store.h"
#include "services/auth_storage_service.h"
#include "task_outcome.h"
#include "test_support.h"

class TestSignedInStart : public QObject {
    Q_OBJECT

    static QByteArray base64Url(const QByteArray &bytes)
    {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }

private slots:
    void aSavedSessionStartsWithoutTheLoginPage()
    {
        const QByteArray claims = QJsonDocument(QJsonObject{{"sub", 1}, {"user_type", "manager"},
                                                            {"exp", QDateTime::currentSecsSinceEpoch() + 3600}})
                                      .toJson(QJsonDocument::Compact);
        const QByteArray token = base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' + base64Url(claims) + ".c2ln";
        zembora::User user;
        user.id = 1;
        user.name = QStringLiteral("Grace Manager");
        user.userType = QStringLiteral("manager");
        auto saved = zembora::test::start(
            zembora::AuthStorageService().saveLoginData(QString::fromLatin1(token), std::nullopt, std::nullopt, user));
        QTRY_VERIFY_WITH_TIMEOUT(saved->done, 10000);
        QVERIFY(!saved->error);
        auto flushed = zembora::test::start(zembora::PreferencesStore::instance().flush());
        QTRY_VERIFY_WITH_TIMEOUT(flushed->done, 10000);

        QLibrary library(QStringLiteral(ZEMBORA_APP_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto entry = reinterpret_cast<ZemboraAppMain>(library.resolve(ZEMBORA_APP_ENTRY_SYMBOL));
        QVERIFY(entry);
        const char *argv[] = {"--ignored", nullptr};
        ZemboraStart start{};
        entry(1, argv, nullptr, &start);
        QCOMPARE(start.status, int(ZEMBORA_START_OK));
        auto *view = static_cast<QWidget *>(start.view);
        QVERIFY(view);
        QVERIFY(!view->findChild<QWidget *>(QStringLiteral("loginPage")));
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("routerOutlet")));
        delete view;
    }
};

ZEMBORA_TEST_MAIN(TestSignedInStart)
#include "test_signed_in_start.moc"
