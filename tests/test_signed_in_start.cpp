// A start with a saved session, through the real application library's entry point as the host calls
// it: the signed-in view is built at once and the login page is never made, and its first request goes out
// through the network module the library loads. (A process of its own: the library keeps what it read for
// the rest of the process.)
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTest>
#include <QWidget>

#include <zembora/app_entry.h>

#include <elf.h>

#include "dev_data.h"
#include "dev_server.h"
#include "models/user.h"
#include "platform/preferences_store.h"
#include "services/auth_storage_service.h"
#include "task_outcome.h"
#include "test_support.h"

class TestSignedInStart : public QObject {
    Q_OBJECT

    // The libraries a shared object names as needed, read from its file.
    static QStringList neededLibraries(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray elf = file.readAll();
        const auto *header = reinterpret_cast<const Elf64_Ehdr *>(elf.constData());
        const auto *sections = reinterpret_cast<const Elf64_Shdr *>(elf.constData() + header->e_shoff);
        QStringList needed;
        for (int i = 0; i < header->e_shnum; ++i) {
            if (sections[i].sh_type != SHT_DYNAMIC)
                continue;
            const char *strings = elf.constData() + sections[sections[i].sh_link].sh_offset;
            for (auto *d = reinterpret_cast<const Elf64_Dyn *>(elf.constData() + sections[i].sh_offset); d->d_tag != DT_NULL; ++d)
                if (d->d_tag == DT_NEEDED)
                    needed.append(QString::fromLatin1(strings + d->d_un.d_val));
        }
        return needed;
    }

private slots:
    // The network and chart libraries load when first needed, from their modules: the library itself does
    // not need them.
    void theLibraryLeavesTheNetworkAndTheChartsToItsModules()
    {
        const QStringList needed = neededLibraries(QStringLiteral(ZEMBORA_APP_LIBRARY));
        QVERIFY(needed.contains(QStringLiteral("libQt6Widgets.so.6")));
        for (const char *module : {"Network", "Charts"})
            QVERIFY2(!needed.join(' ').contains(QLatin1String(module)), qPrintable(needed.join(' ')));
    }

    void aSavedSessionStartsWithoutTheLoginPage()
    {
        zembora::test::DevBackend backend;
        zembora::User user;
        for (const devserver::Account &a : backend->data().accounts)
            if (a.userType == QLatin1String("manager") && !user.id)
                user.id = a.id;
        user.name = QStringLiteral("Grace Manager");
        user.userType = QStringLiteral("manager");
        const QByteArray token = backend->makeToken(
            QJsonObject{{"sub", *user.id}, {"user_type", "manager"}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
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
        // The dashboard's answer came back through the network module and filled the page, with the charts
        // drawn by the chart module.
        QTRY_VERIFY_WITH_TIMEOUT(view->findChild<QWidget *>(QStringLiteral("topFarmerRow")), 20000);
        auto *trend = view->findChild<QWidget *>(QStringLiteral("collectionsTrendChart"));
        QVERIFY(trend);
        const QList<QWidget *> inside = trend->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QVERIFY(!inside.isEmpty() && inside.first()->inherits("QChartView"));
        QVERIFY(!view->findChild<QWidget *>(QStringLiteral("loginPage")));
        delete view;
    }
};

ZEMBORA_TEST_MAIN(TestSignedInStart)
#include "test_signed_in_start.moc"
