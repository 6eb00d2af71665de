/*
 * Checks how the router matches locations against a fixed table of manager patterns, and how a
 * RouterOutlet turns a location into a page. Before each test, init resets the router, installs
 * the table and empties the registry, so no route or controller carries over. In the outlet tests
 * a resolver stands in for the table and builds QLabel pages. Two global counters, bumped by a
 * lazily registered controller's onStart and onClose, show how long that shared controller lives
 * as the location moves in and out of a section.
 */
#include <QLabel>
#include <QTest>

#include "platform/registry.h"
#include "platform/router.h"
#include "responsive/responsive.h"
#include "test_support.h"

using namespace zembora;

namespace {

// Builds five patterns, where ":id" marks a parameter segment. Each builder captures its own
// QString copy of the pattern and makes a QLabel showing it, parented to the widget it is given.
QList<RouteDef> table()
{
    QList<RouteDef> routes;
    for (const char *p : {"/manager/dashboard", "/manager/farmers", "/manager/farmers/:id", "/manager/finance",
                          "/manager/inventory"}) {
        const QString pattern = QString::fromLatin1(p);
        routes.append({pattern, [pattern](const RouteMatch &, QWidget *parent) { return new QLabel(pattern, parent); }});
    }
    return routes;
}

// Counters bumped by PageController's hooks. They live outside the controller because the registry
// creates and owns it, and the test that reads them resets them to 0 first.
int g_started = 0, g_closed = 0;
struct PageController {
    void onStart() { ++g_started; }
    void onClose() { ++g_closed; }
};

} // namespace

class TestRouter : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Router::instance().reset();
        Router::instance().install(table());
        Registry::instance().clear();
    }

    // The rows show the matching rules. A trailing slash is ignored. A location deeper than any
    // pattern falls back to its section: /manager/finance/loans matches /manager/finance.
    // /manager/farmers/7 prefers the ":id" pattern over /manager/farmers. Case matters, and /login
    // and / match nothing.
    void matching_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pattern"); // empty: no page
        QTest::addColumn<QString>("params");
        QTest::newRow("page") << "/manager/dashboard" << "/manager/dashboard" << "";
        QTest::newRow("trailing slash") << "/manager/farmers/" << "/manager/farmers" << "";
        QTest::newRow("details") << "/manager/farmers/7" << "/manager/farmers/:id" << "id=7";
        QTest::newRow("details, trailing slash") << "/manager/farmers/7/" << "/manager/farmers/:id" << "id=7";
        QTest::newRow("section sub-page") << "/manager/finance/loans" << "/manager/finance" << "";
        QTest::newRow("deep section") << "/manager/inventory/products/3" << "/manager/inventory" << "";
        // The segment is percent-decoded ("a%20b" → "a b") and query items are added as params.
        // The segment's id wins over the query's id=9, while tab=2 is kept.
        QTest::newRow("query and segment") << "/manager/farmers/a%20b?id=9&tab=2" << "/manager/farmers/:id"
                                           << "id=a b,tab=2";
        QTest::newRow("case-sensitive") << "/Manager/dashboard" << "" << "";
        QTest::newRow("undeclared") << "/login" << "" << "";
        QTest::newRow("root") << "/" << "" << "";
    }

    void matching()
    {
        QFETCH(QString, location);
        QFETCH(QString, pattern);
        QFETCH(QString, params);
        const auto m = Router::instance().match(location);
        QCOMPARE(m ? m->pattern : QString(), pattern);
        if (!m)
            return;
        // The params are sorted before joining, so the comparison does not depend on the order the
        // map yields them.
        QStringList got;
        for (auto it = m->params.cbegin(); it != m->params.cend(); ++it)
            got << it.key() + QLatin1Char('=') + it.value();
        got.sort();
        QCOMPARE(got.join(QLatin1Char(',')), params);
    }

    void outletBuildsAFreshPageAndHandsSharedObjectsOver()
    {
        Registry &registry = Registry::instance();
        // The registry builds the controller only when it is first found.
        registry.lazyPut<PageController>([] { return std::make_unique<PageController>(); });
        g_started = g_closed = 0;
        RouterOutlet outlet;
        PageController *shared = nullptr;
        // Only inventory locations ask the registry for the controller. The counts below show the
        // outlet starts it once for the section and closes it when the location leaves.
        outlet.setResolver([&](const QString &location, QWidget *parent) -> QWidget * {
            if (location.startsWith(QLatin1String("/manager/inventory")))
                shared = registry.find<PageController>();
            return new QLabel(location, parent);
        });
        outlet.show(QStringLiteral("/manager/inventory/products"));
        QWidget *first = outlet.page();
        outlet.show(QStringLiteral("/manager/inventory/suppliers"));
        // Every show builds a new page, even when moving within the same section.
        QVERIFY(outlet.page() != first);
        QCOMPARE(g_started, 1); // kept while moving inside the section
        QCOMPARE(g_closed, 0);
        outlet.show(QStringLiteral("/manager/dashboard"));
        QCOMPARE(g_closed, 1); // dropped on leaving it
        outlet.show(QStringLiteral("/manager/inventory"));
        QCOMPARE(g_started, 2); // a fresh one on return
        QVERIFY(shared);
    }

    // A page is made inside the outlet: while it is built it already belongs to the window it will be
    // shown in, so it takes that window's width class at once.
    void aPageIsBuiltInsideItsWindow()
    {
        QWidget window;
        window.resize(1280, 720);
        auto *outlet = new RouterOutlet(&window);
        QWidget *parentSeen = nullptr;
        std::optional<WidthClass> classSeen;
        outlet->setResolver([&](const QString &location, QWidget *parent) -> QWidget * {
            auto *page = new QLabel(location, parent);
            parentSeen = page->parentWidget();
            // Classifying inside the resolver reads the page before the outlet has it back. The
            // page reports Desktop only because it was created already parented into the 1280-wide
            // window.
            classSeen = Responsive::classify(page);
            return page;
        });
        outlet->show(QStringLiteral("/manager/dashboard"));
        QCOMPARE(parentSeen, outlet);
        QCOMPARE(classSeen, std::optional(WidthClass::Desktop));
        QCOMPARE(outlet->page()->parentWidget(), outlet);
    }

    void unknownLocationShowsAMessage()
    {
        RouterOutlet outlet;
        outlet.show(QStringLiteral("/nowhere"));
        // An unmatched location shows a QLabel named "unknownRoute".
        QVERIFY(test::findNamed<QLabel>(&outlet, QStringLiteral("unknownRoute")));
    }
};

ZEMBORA_TEST_MAIN(TestRouter)
#include "test_router.moc"
