// Dashboards with figures far beyond what a whole number holds, in the signed-in shell at the host's default
// window (1280 by 720, side bar docked): every figure card keeps its share of the row and stays in the
// window, a figure too wide for its card shows in the compact form with the full figure as tooltip, a
// held count shows the held value, and one trend point far out of range leaves the others drawn.
#include <QDateTime>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "dev_server.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "routes/app_pages.h"
#include "screens/main_layout/main_layout.h"
#include "screens/main_layout/shell_view.h"
#include "test_support.h"
#include "utils/compact_number.h"
#include "widgets/animated_counter.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard/dashboard_screen.h"
#include "widgets/dashboard/trend_line_chart.h"
#include "widgets/side_bar.h"
#include "widgets/text_label.h"
#include "zembora_app.h"

using namespace zembora;
using zembora::test::findNamed;

// A figure card: its name, the whole number it holds, whether it shows compact.
struct Figure {
    // The card's object name; the test finds the card's counter under this name plus "Value".
    QString card;
    // The whole number the card's counter must end up targeting after clamping, such as kHeld for
    // a reply of 1e30 or of the text '1e400'.
    qint64 target;
    // Whether the counter must switch to its compact form because the whole figure does not fit
    // the card.
    bool compact;
};
// Registers the list type with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(QList<Figure>)

namespace {

// The limit that received counts are held at, as the helper tests show for 1e30 and for inputs
// past 64 bits; huge negative values are held at its negation.
constexpr qint64 kHeld = 9000000000000000000;

// Lets replies be written with single quotes inside C++ string literals. Every apostrophe becomes
// a double quote, so the JSON text can contain no apostrophe of its own.
QByteArray reply(const char *json)
{
    return QByteArray(json).replace('\'', '"');
}

} // namespace

class TestDashboardFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevBackend> m_backend;
    // Created once for the whole run and shown at 1280 by 720, then deleted in cleanupTestCase
    // before the backend.
    ZemboraApp *m_app = nullptr;

    // Returns null while signed out, which cleanup relies on to see that the shell has gone.
    ShellView *shell() const
    {
        auto *layout = findNamed<MainLayout>(m_app, QStringLiteral("mainLayout"));
        return layout ? layout->shell() : nullptr;
    }

    // Puts a session straight into the AuthController instead of going through a sign-in screen.
    // The token's sub and user_type match the user, and its expiry an hour ahead keeps it valid
    // for the whole test.
    void signIn(const QString &type)
    {
        User user;
        user.id = 3;
        user.name = QStringLiteral("Sample User");
        user.userType = type;
        const qint64 exp = QDateTime::currentDateTime().addSecs(3600).toSecsSinceEpoch();
        const QByteArray token = m_backend->server().makeToken(
            {{QStringLiteral("sub"), 3}, {QStringLiteral("user_type"), type}, {QStringLiteral("exp"), exp}});
        Registry::instance().find<AuthController>()->setSession(user, QString::fromLatin1(token));
    }

    // A rectangle of `w` in the window's coordinates.
    QRect inWindow(const QWidget *w) const { return QRect(w->mapTo(m_app, QPoint(0, 0)), w->size()); }

    // Every card named in the window, side by side in equal shares.
    void checkCardsShareTheRow(QWidget *screen, const QStringList &cards)
    {
        // Collected so the spread between the narrowest and the widest card can be checked once
        // every card has been placed.
        QList<int> widths;
        for (const QString &name : cards) {
            auto *card = findNamed<QWidget>(screen, name);
            QVERIFY2(card, qPrintable(name));
            const QRect r = inWindow(card);
            // Both edges must lie inside the window: the left edge at 0 or more and the right edge
            // before the window width.
            QVERIFY2(r.left() >= 0 && r.right() < m_app->width(), qPrintable(name + QStringLiteral(" at ") + QString::number(r.right())));
            widths.append(r.width());
        }
        const auto [narrowest, widest] = std::minmax_element(widths.cbegin(), widths.cend());
        // Two pixels of slack allow for the layout splitting a width that does not divide evenly
        // among the cards.
        QVERIFY2(*widest - *narrowest <= 2, qPrintable(QStringLiteral("card widths %1 to %2").arg(*narrowest).arg(*widest)));
    }

private slots:
    void initTestCase()
    {
        // The backend is created first so the app finds the dev server when it starts.
        m_backend = std::make_unique<test::DevBackend>();
        m_app = new ZemboraApp();
        // 1280 by 720 is the size the cards must fit; every width check compares against
        // m_app->width().
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
    }

    void cleanupTestCase()
    {
        delete m_app;
        m_backend.reset();
    }

    void cleanup()
    {
        // Signing out after each test tears the shell down, so the next sign-in builds a fresh
        // dashboard. The wait confirms the shell is gone before the route is reset.
        Registry::instance().find<AuthController>()->setSession(std::nullopt, std::nullopt);
        QTRY_VERIFY(!shell());
        // Drops the canned reply so it cannot leak into the next test's dashboard.
        m_backend->server().clearFaults();
        Router::instance().replace(QStringLiteral("/"));
    }

    void hugeFiguresKeepTheirCardsShare_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<Figure>>("figures");
        QTest::addColumn<QString>("trend");
        QTest::addColumn<QStringList>("panels");

        // The summary mixes a number of 1e30, a plain 1250, -1e30 and the text '1e400', which is
        // past every double. The second trend point is -1e30 and the others stay small.
        QTest::newRow("manager")
            << "manager" << "/api/staff/manager/dashboard"
            << reply("{'data':{'summary':{'total_farmers':1e30,'total_collected_month':1250,"
                     "'total_deductions_month':-1e30,'total_staff':'1e400'},"
                     "'collection_trend':{'data':[{'label':'2025-01-01','amount':120},{'label':'2025-01-02','amount':-1e30},"
                     "{'label':'2025-01-03','amount':90},{'label':'2025-01-04','amount':150}]},"
                     "'finance_updates':{'deductions':[{'label':'Jan','amount':300}],'loans':[{'label':'Jan','amount':700}]},"
                     "'top_farmers':[{'id':1,'first_name':'Ann','last_name':'Big','farmer_number':'F1','total_litres':-1e30}],"
                     "'recent_activities':[]}}")
            << QList<Figure>{{"statTotalFarmers", kHeld, true}, {"statCollections", 1250, false},
                             {"statDeductions", -kHeld, true}, {"statActiveStaff", kHeld, true}}
            << "collectionsTrendChart"
            << QStringList{"collectionsTrendPanel", "deductionsLoansPanel", "topFarmersPanel", "recentActivitiesPanel"};
        // Three cards instead of four, with the same far trend point at index 1.
        QTest::newRow("farmer")
            << "farmer" << "/api/farmer/dashboard"
            << reply("{'data':{'summary':{'total_collected_month':1e30,'expected_payment_month':5000,"
                     "'total_deductions_month':-1e30},"
                     "'collection_trend':{'data':[{'label':'2025-01-01','amount':120},{'label':'2025-01-02','amount':-1e30},"
                     "{'label':'2025-01-03','amount':90},{'label':'2025-01-04','amount':150}]},"
                     "'finance_updates':{'deductions':[{'label':'Jan','amount':300}],'loans':[{'label':'Jan','amount':700}]},"
                     "'recent_activities':[]}}")
            << QList<Figure>{{"statMilkDelivered", kHeld, true}, {"statExpectedPayment", 5000, false},
                             {"statDeductions", -kHeld, true}}
            << "deliveriesTrendChart" << QStringList{"deliveriesTrendPanel", "deductionsLoansPanel", "recentActivitiesPanel"};
    }
    void hugeFiguresKeepTheirCardsShare()
    {
        QFETCH(QString, role);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QList<Figure>, figures);
        QFETCH(QString, trend);
        QFETCH(QStringList, panels);
        // The dashboard request for this role is answered with the prepared body instead of normal
        // data.
        m_backend->server().setFault(path, {devserver::Fault::Status, 200, answer, 0, -1});
        signIn(role);
        QTRY_VERIFY(shell() && shell()->isVisible());
        QVERIFY(shell()->sideBar()->isVisible());
        DashboardScreen *screen = nullptr;
        // The dashboard may be the outlet's page itself or a child of it, so both are tried. The
        // 20-second timeout covers route loading and the request.
        QTRY_VERIFY_WITH_TIMEOUT((screen = shell()->outlet()->page()->findChild<DashboardScreen *>())
                                     || (screen = qobject_cast<DashboardScreen *>(shell()->outlet()->page())),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isShowingSkeleton(), 20000);
        // Waiting for the first card's target to reach the expected value shows that the reply has
        // been applied, not just that the skeleton was removed.
        QTRY_COMPARE_WITH_TIMEOUT(findNamed<AnimatedCounter>(screen, figures.first().card + QStringLiteral("Value"))->target(),
                                  figures.first().target, 20000);
        // The width checks only mean equal shares when the cards sit in one row.
        QVERIFY(screen->isSideBySide());

        QStringList cards;
        for (const Figure &f : figures)
            cards.append(f.card);
        checkCardsShareTheRow(screen, cards);
        // A failed QVERIFY inside the helper only returns from the helper, so the test must stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // A figure whole where it fits, else compact with the whole figure as tooltip; a held count at the
        // limit.
        for (const Figure &f : figures) {
            auto *value = findNamed<AnimatedCounter>(screen, f.card + QStringLiteral("Value"));
            QCOMPARE(value->target(), f.target);
            // The compact state and the text are only checked once the count animation has
            // settled.
            QTRY_VERIFY_WITH_TIMEOUT(!value->isCounting(), 10000);
            QCOMPARE(value->isCompact(), f.compact);
            const QString whole = AnimatedCounter::formatNumber(f.target);
            if (f.compact) {
                // A compact card's display must contain the compact text of its target, while the
                // tooltip carries the whole figure.
                QVERIFY2(value->displayText().contains(compactNumber(double(f.target))), qPrintable(value->displayText()));
                QVERIFY2(value->toolTip().contains(whole), qPrintable(value->toolTip()));
            } else {
                QVERIFY2(value->displayText().contains(whole), qPrintable(value->displayText()));
                // A figure that fits carries no tooltip.
                QVERIFY(value->toolTip().isEmpty());
            }
        }
        for (const QString &name : panels) {
            auto *panel = findNamed<QWidget>(screen, name);
            QVERIFY2(panel && panel->isVisible(), qPrintable(name));
            // The panels below the cards must not run past the right edge either.
            QVERIFY2(inWindow(panel).right() < m_app->width(), qPrintable(name + QStringLiteral(" at ") + QString::number(inWindow(panel).right())));
        }

        // The point far below the axis leaves the plot; the line still runs through the others.
        auto *chart = findNamed<TrendLineChart>(screen, trend);
        QVERIFY(chart && chart->isVisible());
        const QList<QPointF> drawn = chart->seriesPoints();
        QVERIFY(!drawn.isEmpty());
        const double top = chart->axisTop();
        // The axis must scale to the kept points, whose largest is 150, not to 1e30. An axis near
        // 1e30 would flatten every other point to zero.
        QVERIFY2(top >= 150 && top < 1000, qPrintable(QString::number(top)));
        for (const QPointF &p : drawn)
            QVERIFY2(std::isfinite(p.y()) && p.y() >= -top && p.y() <= 2 * top, qPrintable(QString::number(p.y())));
        // Indexes 0, 2 and 3 carry 120, 90 and 150 in the reply and must be drawn at exactly those
        // heights.
        const QList<QPair<int, double>> kept{{0, 120}, {2, 90}, {3, 150}};
        for (const auto &[index, amount] : kept) {
            const auto at = std::find_if(drawn.cbegin(), drawn.cend(), [index](const QPointF &p) { return p.x() == index; });
            QVERIFY2(at != drawn.cend() && at->y() == amount, qPrintable(QString::number(index)));
        }
    }

    // The rider's figures are texts: a whole text too wide for its card shows its compact form, with the
    // whole text as tooltip.
    void riderFiguresKeepTheirCardsShare()
    {
        // The rider summary has two huge litre figures and two small counts.
        m_backend->server().setFault(QStringLiteral("/api/staff/rider/dashboard"),
                                     {devserver::Fault::Status, 200,
                                      reply("{'data':{'summary':{'total_litres_today':1e30,'farmers_visited_today':3,"
                                            "'active_routes':2,'total_litres_month':-1e30},'recentActivities':[]}}"),
                                      0, -1});
        signIn(QStringLiteral("rider"));
        QTRY_VERIFY(shell() && shell()->isVisible());
        QWidget *page = shell()->outlet()->page();
        TextLabel *today = nullptr;
        // The label starts as "0L"; waiting until it changes shows that the reply has been
        // displayed.
        QTRY_VERIFY_WITH_TIMEOUT((today = findNamed<TextLabel>(page, QStringLiteral("statCollectedTodayValue")))
                                     && today->plainText() != QStringLiteral("0L"),
                                 20000);
        checkCardsShareTheRow(page, {"statCollectedToday", "statFarmersVisited", "statActiveRoutes", "statCollectedMonth"});
        if (QTest::currentTestFailed())
            return;
        // The compact form keeps the litre suffix, so 1e30 shows as "1e30L", and the tooltip gives
        // the whole number with thousands separators.
        QCOMPARE(today->plainText(), QStringLiteral("1e30L"));
        QVERIFY2(today->toolTip().startsWith(QStringLiteral("1,000,000,000,000,000,0")), qPrintable(today->toolTip()));
        auto *month = findNamed<TextLabel>(page, QStringLiteral("statCollectedMonthValue"));
        QCOMPARE(month->plainText(), QStringLiteral("-1e30L"));
        auto *visited = findNamed<TextLabel>(page, QStringLiteral("statFarmersVisitedValue"));
        // A count of 3 fits, so it shows as is with no tooltip.
        QCOMPARE(visited->plainText(), QStringLiteral("3"));
        QVERIFY(visited->toolTip().isEmpty());
    }
};

ZEMBORA_TEST_MAIN(TestDashboardFigures)
#include "test_dashboard_figures.moc"
