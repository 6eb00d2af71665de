#include <QCoreApplication>
#include <QEvent>
#include <QLibrary>
#include <QTest>
#include <QWidget>

#include <zembora/app_entry.h>

#include "platform/box_store.h"
#include "test_support.h"

// Counts the notices of new application fonts and palettes that reach a widget.
class ThemeNotices : public QObject {
public:
    explicit ThemeNotices(QWidget *widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::ApplicationPaletteChange)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// The real application library's entry point, as the host calls it.
class TestStartup : public QObject {
    Q_OBJECT
    static ZemboraStart start(QWidget *parent = nullptr)
    {
        QLibrary library(QStringLiteral(ZEMBORA_APP_LIBRARY));
        if (!library.load())
            qFatal("%s", qPrintable(library.errorString()));
        auto entry = reinterpret_cast<ZemboraAppMain>(library.resolve(ZEMBORA_APP_ENTRY_SYMBOL));
        const char *argv[] = {"--ignored", nullptr};
        ZemboraStart result{};
        result.parent = parent;
        if (parent) {
            result.width = parent->width();
            result.height = parent->height();
        }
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

    // The root view is made inside the window the host gives, and the notices of the theme's first
    // fonts and palette have reached that window before the entry returns (left queued, the host would
    // pass them on to the built view after its first frame, which would lay it out and paint it again).
    void entryPointReturnsTheRootViewAtSlash()
    {
        QWidget window;
        window.resize(1280, 720);
        ThemeNotices recorder(&window);
        ZemboraStart start = TestStartup::start(&window);
        QCOMPARE(start.status, int(ZEMBORA_START_OK));
        auto *view = static_cast<QWidget *>(start.view);
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), &window);
        QCOMPARE(view->objectName(), QStringLiteral("zemboraApp"));
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("mainLayout")));
        const int beforeReturn = recorder.count();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(recorder.count(), beforeReturn);
        delete view;
    }
};

ZEMBORA_TEST_MAIN(TestStartup)
#include "test_startup.moc"
