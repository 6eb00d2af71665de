/*
 * Tests the width classes that drive responsive layouts, and the theme controller's mode,
 * decorations and palette. Data rows feed Responsive::classify directly. The widget tests resize a
 * real top-level window and check what child widgets and BreakpointWatcher callbacks report. The
 * theme tests write a stored mode into PreferencesStore, reload it and load it through a
 * ThemeController, then compare the mode, decorations, application palette and global AppTheme.
 * Each theme row ends by applying the light theme again. The token and interpolation tests check
 * fixed colours of the built light and dark themes.
 */
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <optional>

#include "platform/preferences_store.h"
#include "responsive/responsive.h"
#include "task_outcome.h"
#include "test_support.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_custom_colors.h"
#include "widgets/width_switch.h"

using namespace zembora;

using zembora::test::start;
using Width = std::optional<double>;
using Stored = std::optional<qint64>;
// These declarations let std::optional columns and the enums travel through QTest data rows, as
// QFETCH requires.
Q_DECLARE_METATYPE(Width)
Q_DECLARE_METATYPE(Stored)
Q_DECLARE_METATYPE(ThemeController::ThemeMode)
Q_DECLARE_METATYPE(WidthClass)

class TestThemeResponsive : public QObject {
    Q_OBJECT

private slots:
    void widthClasses_data()
    {
        QTest::addColumn<Width>("width");
        QTest::addColumn<WidthClass>("expected");
        // Each pair sits just below and exactly at a threshold, so the classes change at 600, 1025
        // and 1920, with each lower bound inclusive.
        QTest::newRow("599.9") << Width(599.9) << WidthClass::Mobile;
        QTest::newRow("600") << Width(600) << WidthClass::Tablet;
        QTest::newRow("1024.9") << Width(1024.9) << WidthClass::Tablet;
        QTest::newRow("1025") << Width(1025) << WidthClass::Desktop;
        QTest::newRow("1919.9") << Width(1919.9) << WidthClass::Desktop;
        QTest::newRow("1920") << Width(1920) << WidthClass::LargeDesktop;
        // An empty width, meaning no window metrics, falls back to Desktop rather than Mobile.
        QTest::newRow("no window metrics") << Width() << WidthClass::Desktop;
    }

    void widthClasses()
    {
        QFETCH(Width, width);
        QFETCH(WidthClass, expected);
        QCOMPARE(Responsive::classify(width), expected);
    }

    // A widget is classed by its top-level window's width; no widget means no metrics.
    void classesFollowTheWindow()
    {
        QWidget window;
        // The child is 2000 wide while its window is 599, so a Mobile result proves the class
        // comes from the top-level window, not the widget.
        window.resize(599, 700);
        auto *child = new QWidget(&window);
        child->resize(2000, 10);
        QVERIFY(Responsive::isMobile(child));
        QVERIFY(!Responsive::isTablet(child) && !Responsive::isDesktop(child) && !Responsive::isLargeDesktop(child));
        window.resize(1920, 700);
        // At 1920 only isLargeDesktop holds among the four classes, yet isWide is also true.
        QVERIFY(Responsive::isLargeDesktop(child) && !Responsive::isDesktop(child) && Responsive::isWide(child));
        // A null widget has no metrics, so it gets the same Desktop fallback as an empty width.
        QVERIFY(Responsive::isDesktop(nullptr));
        QVERIFY(!Responsive::isMobile(nullptr) && !Responsive::isTablet(nullptr) && !Responsive::isLargeDesktop(nullptr));
    }

    void watcherReportsCrossedBreakpoints()
    {
        QWidget window;
        window.resize(1280, 700);
        auto *child = new QWidget(&window);
        QList<WidthClass> seen;
        new BreakpointWatcher(child, [&](WidthClass c) { seen << c; });
        window.show();
        window.resize(1100, 700); // same class
        window.resize(500, 700);
        window.resize(800, 700);
        // Only crossed breakpoints are reported: 1280 to 1100 stays Desktop and adds nothing, 500
        // adds Mobile and 800 adds Tablet. The starting Desktop class is never reported.
        QCOMPARE(seen, (QList<WidthClass>{WidthClass::Mobile, WidthClass::Tablet}));
    }

    // A closed dialog leaves the window's filter list with slots of its deleted watchers; a page that swaps its
    // layout during the next resize (old watchers deleted, new ones made) must not make a watcher further
    // down, made earlier (the shell's), miss that resize.
    void everyWatcherSeesAResizeThatSwapsALayoutAfterADialogClosed_data()
    {
        QTest::addColumn<int>("dialogWatchers");
        QTest::newRow("no dialog") << 0;
        QTest::newRow("dialog with one watcher") << 1;
        QTest::newRow("dialog with two watchers") << 2;
    }

    void everyWatcherSeesAResizeThatSwapsALayoutAfterADialogClosed()
    {
        QFETCH(int, dialogWatchers);
        QWidget window;
        window.resize(1280, 720);
        auto *shell = new QWidget(&window);
        QList<WidthClass> shellSeen;
        // The shell's watcher is made before the page and the dialog, so it is the earlier-made
        // watcher that the rows check.
        new BreakpointWatcher(shell, [&](WidthClass c) { shellSeen << c; });
        auto *page = new WidthSwitch(
            [](bool) {
                // The factory builds a fresh layout with its own watcher on every call, and the
                // bool argument is ignored here.
                auto *layout = new QWidget;
                new BreakpointWatcher(layout, [](WidthClass) {});
                return layout;
            },
            shell);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QWidget> wide = page->current();

        // The dialog's watchers are made and then deleted with it, and the row count (0, 1 or 2)
        // sets how many are gone before the resize.
        auto *dialog = new QWidget(&window);
        for (int i = 0; i < dialogWatchers; ++i)
            new BreakpointWatcher(dialog, [](WidthClass) {});
        dialog->show();
        delete dialog;

        // A width of 400 is Mobile, so the switch replaces its layout during this resize, and the
        // QPointer to the old layout becomes null.
        window.resize(400, 720);
        QVERIFY(!wide); // the page swapped its layout during the resize
        QCOMPARE(shellSeen, QList<WidthClass>{WidthClass::Mobile});
        window.resize(1280, 720);
        // The return to 1280 reports Desktop, showing that the shell still receives resizes after
        // the swap.
        QCOMPARE(shellSeen, (QList<WidthClass>{WidthClass::Mobile, WidthClass::Desktop}));
    }

    void themeModeFromPreferences_data()
    {
        using M = ThemeController::ThemeMode;
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<M>("mode");
        // Only 0, 1 and 2 map to System, Light and Dark, while absent and out-of-range values give
        // Light. 4294967298 is 2^32 + 2, so cutting it to 32 bits would read as 2 (Dark), and the
        // row expects Light instead.
        QTest::newRow("absent") << Stored() << M::Light;
        QTest::newRow("0 system") << Stored(0) << M::System;
        QTest::newRow("1 light") << Stored(1) << M::Light;
        QTest::newRow("2 dark") << Stored(2) << M::Dark;
        QTest::newRow("-1") << Stored(-1) << M::Light;
        QTest::newRow("5") << Stored(5) << M::Light;
        QTest::newRow("beyond 32 bits") << Stored(4294967298LL) << M::Light;
    }

    void themeModeFromPreferences()
    {
        using M = ThemeController::ThemeMode;
        QFETCH(Stored, stored);
        QFETCH(M, mode);
        PreferencesStore &store = PreferencesStore::instance();
        // The store is written or cleared asynchronously, so the test waits for the task and then
        // reloads, so the controller reads it as a new run would.
        auto written = stored ? start(store.setInt(QStringLiteral("theme_mode"), *stored))
                              : start(store.remove(QStringLiteral("theme_mode")));
        QTRY_VERIFY(written->done);
        store.reloadForTesting();

        ThemeController controller;
        QCOMPARE(controller.themeMode(), M::Light); // until the stored mode is read
        auto loaded = start(controller.loadThemeMode());
        QTRY_VERIFY(loaded->done);
        QVERIFY(!loaded->error);
        QCOMPARE(controller.themeMode(), mode);

        // System mode is dark only when the desktop prefers dark, so the expected value is worked
        // out at run time rather than fixed.
        const bool dark = mode == M::Dark || (mode == M::System && ThemeController::systemPrefersDark());
        QCOMPARE(controller.isDark(), dark);
        // The decoration follows the stored mode: light only in light mode, even when the desktop is light.
        const ContainerDecoration decoration = controller.getContainerDecoration();
        QCOMPARE(decoration.radius, mode == M::Light ? 12.0 : 8.0);
        QCOMPARE(decoration.fill, mode == M::Light ? QColor(Qt::white) : QColor(0x21, 0x21, 0x21));
        // Input fields share the container's fill in every mode.
        QCOMPARE(controller.defaultInputDecoration().fill, decoration.fill);

        controller.apply();
        // apply pushes the theme into the application palette, giving a black window when dark and
        // 0xF5F5F5 when light.
        QCOMPARE(QApplication::palette().color(QPalette::Window), dark ? QColor(Qt::black) : QColor(0xF5, 0xF5, 0xF5));
        QCOMPARE(AppTheme::current().dark, dark);
        // Later rows and tests would otherwise inherit whatever theme this row applied, such as a
        // dark one.
        AppTheme::apply(AppTheme::makeLight());
    }

    void themesCarryTheirTokens()
    {
        const AppTheme light = ThemeController::buildLightTheme();
        const AppTheme dark = ThemeController::buildDarkTheme();
        QCOMPARE(light.primary, QColor(0x21, 0x96, 0xF3));
        QCOMPARE(light.scaffoldBackground, QColor(0xF5, 0xF5, 0xF5));
        QCOMPARE(dark.scaffoldBackground, QColor(Qt::black));
        QCOMPARE(light.custom, ThemeCustomColors::light());
        QCOMPARE(dark.custom, ThemeCustomColors::dark());
        QCOMPARE(dark.custom.orangeTextColor, AppColors::orangetextColorDark());
        QCOMPARE(light.input.errorBorder, QColor(0xEF, 0x53, 0x50));
        QCOMPARE(dark.input.radius, 8.0);
        // The alpha byte 0xB3 is 179 of 255, roughly 70% opaque white.
        QCOMPARE(AppColors::mediumTextColorDark().rgba(), 0xB3FFFFFFu);
    }

    void customColorsInterpolate()
    {
        const ThemeCustomColors a = ThemeCustomColors::light();
        const ThemeCustomColors b = ThemeCustomColors::dark();
        // A null other returns the colours unchanged, and t of 0 or 1 returns the matching
        // endpoint exactly.
        QCOMPARE(a.lerp(nullptr, 0.5), a);
        QCOMPARE(a.lerp(&b, 0.0), a);
        QCOMPARE(a.lerp(&b, 1.0), b);
        QCOMPARE(a.lerp(&b, 0.5).containerGrey, QColor(0x9C, 0x9D, 0x9D)); // halfway, rounded
    }
};

ZEMBORA_TEST_MAIN(TestThemeResponsive)
#include "test_theme_responsive.moc"
