/*
 * Checks the registry's life cycle through data-driven scenarios. The `Controller` and `Service`
 * test objects count their construction, `onStart`, `onClose` and destruction in the global
 * `g_counts`. `init` empties the singleton registry and zeroes the counters before each test.
 * `lifeCycle` runs one scenario against `Registry::instance()` and then compares the four counters
 * with the row's expected `Counts`. Separate checks cover lazy entries, objects scoped to a
 * `RouteScope`, page hand-over, nested dialog scopes and the error for an unregistered type.
 */
#include <QTest>

#include <functional>

#include "platform/registry.h"
#include "test_support.h"

using namespace zembora;

namespace {

struct Counts {
    int built = 0, started = 0, closed = 0, destroyed = 0;
    bool operator==(const Counts &) const = default;
};
// The counters are global because objects built and destroyed inside the registry have no handle
// back to the test.
Counts g_counts;

// This type lacks the `kRegistryService` marker, and the scenarios expect it to belong to the page
// that was active when it was first built.
struct Controller {
    Controller() { ++g_counts.built; }
    ~Controller() { ++g_counts.destroyed; }
    void onStart() { ++g_counts.started; }
    void onClose() { ++g_counts.closed; }
};

struct Service {
    // The "service survives its page" row expects an object of a type with this marker to outlive
    // the `RouteScope` it was put under.
    static constexpr bool kRegistryService = true;
    Service() { ++g_counts.built; }
    ~Service() { ++g_counts.destroyed; }
    void onStart() { ++g_counts.started; }
    void onClose() { ++g_counts.closed; }
};

struct Unregistered {};

using Scenario = std::function<void(Registry &)>;

} // namespace

// These declarations are required so that `QTest::addColumn` and `QFETCH` can carry the lambda and
// the expected counts.
Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(Counts)

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The registry is process-wide, so entries from the previous row would otherwise leak into
        // this one. The counters are zeroed after `clear`, so any destruction caused by clearing
        // is not counted.
        Registry::instance().clear();
        g_counts = {};
    }

    void lifeCycle_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<Counts>("expected");

        // The fields are in the order `{built, started, closed, destroyed}`.
        QTest::newRow("eager put builds and starts once")
            << Scenario([](Registry &r) { r.put(std::make_unique<Controller>()); }) << Counts{1, 1, 0, 0};

        // The second object is built and then thrown away without being started or closed. That
        // gives the counts `{2, 1, 0, 1}`.
        QTest::newRow("second put keeps the first and starts it once") << Scenario([](Registry &r) {
            Controller *first = r.put(std::make_unique<Controller>());
            Controller *again = r.put(std::make_unique<Controller>());
            QCOMPARE(again, first);
            QCOMPARE(r.find<Controller>(), first);
        }) << Counts{2, 1, 0, 1};

        // `lazyPut` stores only the factory. Nothing is built until the first `find`, and both
        // finds return that one instance.
        QTest::newRow("lazy entry starts at first look-up") << Scenario([](Registry &r) {
            r.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
            QCOMPARE(g_counts.built, 0);
            QVERIFY(r.find<Controller>() == r.find<Controller>());
        }) << Counts{1, 1, 0, 0};

        // Leaving the first page closes and destroys the object but keeps its registration, so
        // `find` under `next` builds a second one.
        QTest::newRow("page-scoped object is dropped with its page and rebuilt") << Scenario([](Registry &r) {
            r.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
            {
                RouteScope page;
                r.find<Controller>();
            }
            QVERIFY(!r.hasInstance<Controller>());
            QVERIFY(r.isRegistered<Controller>());
            RouteScope next;
            r.find<Controller>();
        }) << Counts{2, 2, 2, 2}; // the second page ends with the scenario

        // An object that was first built outside any `RouteScope` is not owned by the later page,
        // so `end()` leaves it alone.
        QTest::newRow("object looked up before any page lives on") << Scenario([](Registry &r) {
            r.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
            r.find<Controller>();
            RouteScope page;
            page.end();
            QVERIFY(r.hasInstance<Controller>());
        }) << Counts{1, 1, 0, 0};

        QTest::newRow("service survives its page") << Scenario([](Registry &r) {
            RouteScope page;
            r.put(std::make_unique<Service>());
            page.end();
            QVERIFY(r.hasInstance<Service>());
        }) << Counts{1, 1, 0, 0};

        // Unlike a lazy entry, an eager `put` made inside a page loses its registration when the
        // page ends.
        QTest::newRow("eager object of a page is removed with it") << Scenario([](Registry &r) {
            {
                RouteScope page;
                r.put(std::make_unique<Controller>());
            }
            QVERIFY(!r.isRegistered<Controller>());
        }) << Counts{1, 1, 1, 1};

        // Looking the object up from `second` while `first` is still alive moves it to `second`.
        // Resetting `first` keeps it, and only `second.end()` closes it, so each count is 1.
        QTest::newRow("object the next page uses passes to it") << Scenario([](Registry &r) {
            r.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
            auto first = std::make_unique<RouteScope>();
            Controller *c = r.find<Controller>();
            RouteScope second; // the next page is built before the old one ends
            QCOMPARE(r.find<Controller>(), c);
            first.reset();
            QVERIFY(r.hasInstance<Controller>());
            second.end();
            QVERIFY(!r.hasInstance<Controller>());
        }) << Counts{1, 1, 1, 1};

        // A lookup from the nested dialog scope does not take the object from the page.
        QTest::newRow("dialog shares the page's object; closing the dialog keeps it") << Scenario([](Registry &r) {
            r.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
            RouteScope page;
            Controller *c = r.find<Controller>();
            {
                RouteScope dialog;
                QCOMPARE(r.find<Controller>(), c);
            }
            QVERIFY(r.hasInstance<Controller>());
            page.end();
            QVERIFY(!r.hasInstance<Controller>());
        }) << Counts{1, 1, 1, 1};
    }

    void lifeCycle()
    {
        QFETCH(Scenario, scenario);
        QFETCH(Counts, expected);
        // Any `RouteScope` local to the lambda has already ended when it returns, so its closes
        // and destroys are counted below.
        scenario(Registry::instance());
        QCOMPARE(g_counts.built, expected.built);
        QCOMPARE(g_counts.started, expected.started);
        QCOMPARE(g_counts.closed, expected.closed);
        QCOMPARE(g_counts.destroyed, expected.destroyed);
    }

    void unknownTypeIsAnError()
    {
        // `Unregistered` was never put, so the lookup is expected to throw `RegistryError` rather
        // than return null.
        QVERIFY_THROWS_EXCEPTION(RegistryError, Registry::instance().find<Unregistered>());
    }
};

ZEMBORA_TEST_MAIN(TestRegistry)
#include "test_registry.moc"
