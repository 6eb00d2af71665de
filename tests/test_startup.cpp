#include <QLibrary>
#include <QTest>
#include <QWidget>

#include <zembora/app_entry.h>

#include "test_support.h"

// The real application library's entry point, as the host calls it.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void entryPointReturnsTheRootViewAtSlash()
    {
        QLibrary library(QStringLiteral(ZEMBORA_APP_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto entry = reinterpret_cast<ZemboraAppMain>(library.resolve(ZEMBORA_APP_ENTRY_SYMBOL));
        QVERIFY(entry);
        const char *argv[] = {"--ignored", nullptr};
        ZemboraStart start{};
        entry(1, argv, &start);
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
