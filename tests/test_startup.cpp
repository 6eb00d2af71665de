#include <QLibrary>
#include <QTest>
#include <QWidget>

#include <zembora/app_entry.h>

#include "platform/box_store.h"
#include "test_support.h"

// The real application library's entry point, as the host calls it.
class TestStartup : public QObject {
    Q_OBJECT
    static ZemboraStart start()
    {
        QLibrary library(QStringLiteral(ZEMBORA_APP_LIBRARY));
        if (!library.load())
            qFatal("%s", qPrintable(library.errorString()));
        auto entry = reinterpret_cast<ZemboraAppMain>(library.resolve(ZEMBORA_APP_ENTRY_SYMBOL));
        const char *argv[] = {"--ignored", nullptr};
        ZemboraStart result{};
        entry(1, argv, nullptr, &result);
        return result;
    }

private slots:
    // Runs first: the boxes are held elsewhere (a store of this test process stands in for another copy).
    void aRunningCopyHoldingTheBoxesStopsStartUp()
    {
        {
            zembora::BoxStore otherCopy(zembora::BoxStore::documentsFolder());
            otherCopy.openBox(QStringLiteral("lookups"));
            const ZemboraStart locked = start();
            QCOMPARE(locked.status, int(ZEMBORA_START_LOCKED));
            QVERIFY(!locked.view);
        }
    }

    void entryPointReturnsTheRootViewAtSlash()
    {
        ZemboraStart start = TestStartup::start();
        QCOMPARE(start.status, int(ZEMBORA_START_OK));
        auto *view = static_cast<QWidget *>(start.view);
        QVERIFY(view);
        QCOMPARE(view->objectName(), QStringLiteral("zemboraApp"));
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("mainLayout")));
        delete view;
    }
};

ZEMBORA_TEST_MAIN(TestStartup)
#include "test_startup.moc"
