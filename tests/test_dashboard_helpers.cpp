/*
 * Checks the dashboard's pure helpers one input at a time: compact number text, clamped rounding
 * and held counts read from JSON, placement of trend points far off the axis, decimal text and its
 * field message, range option lookup, bar groups and their axis, axis labels, the smoothed trend
 * curve, round value axes and pricing texts. Most tests come in pairs: a _data slot fills rows,
 * and a second slot fetches each row with QFETCH and compares one call's result, so QTest runs it
 * once per row. The only shared state is the series builder and the two fixed range options, and
 * neither changes.
 */
#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

#include "screens/manager/pricing/pricing_format.h"
#include "test_support.h"
#include "utils/compact_number.h"
#include "utils/json_readers.h"
#include "utils/validators.h"
#include "widgets/dashboard/chart_helpers.h"
#include "widgets/dashboard/range_options.h"
#include "widgets/dashboard/trend_line_chart.h"

using namespace zembora;

namespace {

// Builds points labelled 2025-03-01, 2025-03-02 and so on, with the day padded to two digits, so
// {5, 6, 7} gives three points from 03-01 to 03-03.
QList<DataPoint> series(std::initializer_list<double> amounts)
{
    QList<DataPoint> out;
    int day = 1;
    for (double a : amounts)
        out.append({QStringLiteral("2025-03-%1").arg(day++, 2, 10, QLatin1Char('0')), a});
    return out;
}

// Order matters here, because labelForOption falls back to the first entry's label.
const QList<RangeOption> kOptions{{QStringLiteral("weekly"), QStringLiteral("Last 7 Days")},
                                  {QStringLiteral("this_year"), QStringLiteral("This Year")}};

} // namespace

class TestDashboardHelpers : public QObject {
    Q_OBJECT

private slots:
    // Rows trace the rules. Below 1000 a number stays as it is. From a unit up, it gets one
    // decimal below ten of that unit and none from ten. Rounding can carry into the next unit, so
    // 999950 becomes 1M. B is the last suffix, so 1.5e12 is 1500B, and from 1e15 on the text
    // switches to mantissa and exponent. Tiny negatives, NaN and infinity all show 0.
    void compactNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("small fraction") << 2.5 << "2.5";
        QTest::newRow("below a thousand") << 999.0 << "999";
        QTest::newRow("rounds up to 1K") << 999.6 << "1K";
        QTest::newRow("one decimal below ten") << 1234.0 << "1.2K";
        QTest::newRow("whole thousand") << 1000.0 << "1K";
        QTest::newRow("no decimal from ten") << 12345.0 << "12K";
        QTest::newRow("hundreds of K") << 123456.0 << "123K";
        QTest::newRow("9.95K rounds to 10K") << 9950.0 << "10K";
        QTest::newRow("rounds into the next unit") << 999950.0 << "1M";
        QTest::newRow("millions") << 1500000.0 << "1.5M";
        QTest::newRow("billions") << 2340000000.0 << "2.3B";
        QTest::newRow("beyond billions stays B") << 1.5e12 << "1500B";
        QTest::newRow("below a million billions") << 999990e9 << "999990B";
        QTest::newRow("a million billions") << 1e15 << "1e15";
        QTest::newRow("rounds up to a million billions") << 999999.6e9 << "1e15";
        QTest::newRow("beyond 64 bits") << 1.5e19 << "1.5e19";
        QTest::newRow("1e30") << 1e30 << "1e30";
        QTest::newRow("-1e30") << -1e30 << "-1e30";
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.8e308";
        QTest::newRow("negative") << -1500.0 << "-1.5K";
        QTest::newRow("tiny negative is zero") << -0.04 << "0";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
    }
    void compactNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(compactNumber(value), expected);
    }

    // Rounding a received number to a whole one: halves away from zero, held at +-9e18, never wrapped.
    void roundClampedHoldsTheSign_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("half up") << 2.5 << qint64(3);
        QTest::newRow("half away from zero") << -2.5 << qint64(-3);
        QTest::newRow("at the limit") << 9e18 << qint64(9000000000000000000);
        // A qint64 holds up to about 9.22e18, so 9.3e18 is past it yet still lands on 9e18 instead
        // of wrapping to a negative.
        QTest::newRow("just past 64 bits") << 9.3e18 << qint64(9000000000000000000);
        QTest::newRow("1e30") << 1e30 << qint64(9000000000000000000);
        QTest::newRow("-1e30") << -1e30 << qint64(-9000000000000000000);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
        QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << qint64(0);
    }
    void roundClampedHoldsTheSign()
    {
        QFETCH(double, value);
        QFETCH(qint64, whole);
        QCOMPARE(roundClamped(value), whole);
    }

    // A trend point far out of the axis is drawn one axis height beyond its edge, so the line through the
    // others keeps its place; points on the axis are drawn where they are.
    void trendSpotsHoldFarPoints_data()
    {
        // With a top of 1000, a far point lands at -1000, one axis height under zero, or at 2000,
        // one height above the top. NaN lands at 0, and with no axis yet (top 0) a far low point
        // still goes below zero, at -1.
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("drawn");
        QTest::newRow("on the axis") << 812.5 << 1000.0 << 812.5;
        QTest::newRow("below zero, near") << -40.0 << 1000.0 << -40.0;
        QTest::newRow("-1e30") << -1e30 << 1000.0 << -1000.0;
        QTest::newRow("1e30 past a small axis") << 1e30 << 1000.0 << 2000.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1000.0 << 0.0;
        QTest::newRow("no axis yet") << -1e30 << 0.0 << -1.0;
    }
    void trendSpotsHoldFarPoints()
    {
        QFETCH(double, amount);
        QFETCH(double, top);
        QFETCH(double, drawn);
        // x is the index passed in, 3, whatever the label says.
        QCOMPARE(trendChartSpot(3, {QStringLiteral("2025-03-04"), amount}, top), QPointF(3, drawn));
    }

    // A received count: a number toward zero, a whole-number text; held at +-9e18 beyond it (also a text
    // past every double), never 0 for a count that is merely huge.
    void countsAreHeld_data()
    {
        QTest::addColumn<QString>("json"); // the value as a reply writes it
        QTest::addColumn<qint64>("count"); // -1: none
        // The same limit as kHeld in the figures test.
        const qint64 limit = 9000000000000000000;
        QTest::newRow("whole") << "42" << qint64(42);
        // Numbers are cut toward zero, so -42.9 gives -42, while a text with a fraction is no
        // count at all.
        QTest::newRow("a fraction toward zero") << "-42.9" << qint64(-42);
        QTest::newRow("a whole text") << "'42'" << qint64(42);
        QTest::newRow("a fraction text is none") << "'42.7'" << qint64(-1);
        QTest::newRow("1e30") << "1e30" << limit;
        QTest::newRow("-1e30") << "-1e30" << -limit;
        QTest::newRow("a text past every double") << "'1e400'" << limit;
        QTest::newRow("a negative text past every double") << "'-1e400'" << -limit;
        QTest::newRow("a text of 25 digits") << "'1234567890123456789012345'" << limit;
        // This must be read exactly from the text: a double cannot hold 8999999999999999999, so
        // passing through one would change it.
        QTest::newRow("just under the limit, exact") << "'8999999999999999999'" << qint64(8999999999999999999);
        QTest::newRow("a word") << "'many'" << qint64(-1);
        QTest::newRow("true") << "true" << qint64(-1);
    }
    void countsAreHeld()
    {
        QFETCH(QString, json);
        QFETCH(qint64, count);
        // Wrapping the value in an array lets QJsonDocument parse a bare scalar, since fromJson
        // accepts only an array or an object at the top level.
        const QByteArray text = ("[" + json + "]").toUtf8().replace('\'', '"');
        const QJsonValue value = QJsonDocument::fromJson(text).array().at(0);
        const std::optional<qint64> read = heldCountFromJson(value);
        QCOMPARE(read.value_or(-1), count);
    }

    void decimalGrammar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        // readDecimal accepts blanks around the text, a point at either end, a sign and an
        // exponent. It rejects commas, units, words such as NaN and Infinity, and values that
        // overflow a double.
        QTest::newRow("decimal") << "52.5" << true << 52.5 << "";
        QTest::newRow("blanks around") << " 48 " << true << 48.0 << "";
        QTest::newRow("leading point") << ".5" << true << 0.5 << "";
        QTest::newRow("trailing point") << "5." << true << 5.0 << "";
        QTest::newRow("signs") << "-3" << true << -3.0 << "";
        QTest::newRow("zero") << "0" << true << 0.0 << "";
        QTest::newRow("exponent") << "1e3" << true << 1000.0 << "";
        // Only the empty text counts as missing; blanks alone already read as not a number.
        QTest::newRow("empty") << "" << false << 0.0 << "Required";
        QTest::newRow("blanks only") << "   " << false << 0.0 << "Must be a number";
        QTest::newRow("decimal comma") << "52,5" << false << 0.0 << "Must be a number";
        QTest::newRow("thousands separator") << "1,200" << false << 0.0 << "Must be a number";
        QTest::newRow("letters") << "abc" << false << 0.0 << "Must be a number";
        QTest::newRow("unit") << "52 KES" << false << 0.0 << "Must be a number";
        QTest::newRow("two points") << "1.2.3" << false << 0.0 << "Must be a number";
        QTest::newRow("not a number") << "NaN" << false << 0.0 << "Must be a number";
        QTest::newRow("infinity word") << "Infinity" << false << 0.0 << "Must be a number";
        QTest::newRow("overflow") << "1e400" << false << 0.0 << "Must be a number";
    }
    void decimalGrammar()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        QFETCH(QString, message);
        const std::optional<double> read = readDecimal(text);
        QCOMPARE(read.has_value(), reads);
        if (reads)
            QCOMPARE(*read, value);
        // A value that reads gives no message, which value_or turns into an empty text to match
        // the rows' "".
        QCOMPARE(numberFieldValidator(text).value_or(QString()), message);
    }

    void rangeOptions()
    {
        QCOMPARE(labelForOption(QStringLiteral("this_year"), kOptions), QStringLiteral("This Year"));
        // No match (keys are case-sensitive): the first option's label.
        QCOMPARE(labelForOption(QStringLiteral("THIS_YEAR"), kOptions), QStringLiteral("Last 7 Days"));
        // Matching is case-sensitive, just as label lookup is.
        QVERIFY(!rangeOptionMatches(QStringLiteral("Weekly"))(kOptions[0]));
        QVERIFY(rangeOptionMatches(QStringLiteral("weekly"))(kOptions[0]));
        // An empty list has no first option and no label, and fails in no way.
        QVERIFY(!firstRangeOption({}).has_value());
        QCOMPARE(labelForOption(QStringLiteral("weekly"), {}), QString());

        QObject owner;
        // The action carries the label as its text and the key as its data, so a chosen entry
        // gives back the key.
        QAction *entry = rangeMenuItem(kOptions[1], &owner);
        QCOMPARE(entry->text(), QStringLiteral("This Year"));
        QCOMPARE(entry->data().toString(), QStringLiteral("this_year"));
    }

    void barGroupsFollowTheLongerSeries()
    {
        // Three deductions against five loans give five groups, one for each index of the longer
        // series.
        const QList<BarGroup> groups = deductionsLoansBarGroups(series({10, 20, 30}), series({1, 2, 3, 4, 5}));
        QCOMPARE(groups.size(), 5);
        for (int i = 0; i < groups.size(); ++i) {
            QCOMPARE(groups[i].x, i);
            QCOMPARE(groups[i].bars.size(), 2);
            // Bar 0 comes from the first series and bar 1 from the second. Each has its own colour
            // and the same shape, 12 wide with radius 4.
            QCOMPARE(groups[i].bars[0].color, QColor::fromRgba(0xFFEE6C4D));
            QCOMPARE(groups[i].bars[1].color, QColor::fromRgba(0xFF606CFF));
            QCOMPARE(groups[i].bars[0].width, 12.0);
            QCOMPARE(groups[i].bars[0].radius, 4.0);
            QCOMPARE(groups[i].bars[1].value, double(i + 1));
        }
        QCOMPARE(groups[2].bars[0].value, 30.0);
        // The shorter series has no points at indexes 3 and 4, so its bars there are 0.
        QCOMPARE(groups[3].bars[0].value, 0.0);
        QCOMPARE(groups[4].bars[0].value, 0.0);
        QVERIFY(deductionsLoansBarGroups({}, {}).isEmpty());
    }

    void barAxisTopNeverCutsABar_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("top");
        // The top is the largest bar rounded up to a whole 100000, and never less than 100000:
        // 100001 goes to 200000 and 250000 to 300000, while exactly 100000 stays. Each row also
        // holds bars of 1000 and 5000, so the empty-chart row still tops at 100000.
        QTest::newRow("empty chart") << 0.0 << 100000.0;
        QTest::newRow("fits") << 64000.0 << 100000.0;
        QTest::newRow("exactly the top") << 100000.0 << 100000.0;
        QTest::newRow("just above") << 100001.0 << 200000.0;
        QTest::newRow("250K") << 250000.0 << 300000.0;
    }
    void barAxisTopNeverCutsABar()
    {
        QFETCH(double, largest);
        QFETCH(double, top);
        const QList<BarGroup> groups = deductionsLoansBarGroups(series({1000, largest}), series({5000}));
        QCOMPARE(deductionsLoansAxisTop(groups), top);
    }

    void axisLabels()
    {
        // The litre label is the compact text with L added, so 1200 gives 1.2KL.
        QCOMPARE(litresAxisLabel(1200).text, QStringLiteral("1.2KL"));
        QCOMPARE(compactAxisLabel(20000).text, QStringLiteral("20K"));
        QCOMPARE(compactAxisLabel(0).color, QColor(0x9E, 0x9E, 0x9E));
        QCOMPARE(compactAxisLabel(0).pixelSize, 10);

        const QList<DataPoint> points = series({5, 6, 7});
        // A day label is the month and day part of a date label, so "2025-03-01" gives "03-01".
        // The position is cut to an index, so 1.9 reads index 1.
        QCOMPARE(trendDayLabel(points, 0).text, QStringLiteral("03-01"));
        QCOMPARE(trendDayLabel(points, 1.9).text, QStringLiteral("03-02")); // cut, not rounded
        QCOMPARE(trendDayLabel(points, 1).gap, 8);
        // Positions off either end of the series give no label.
        QVERIFY(trendDayLabel(points, 3).isEmpty());
        QVERIFY(trendDayLabel(points, -1).isEmpty());
        QVERIFY(trendDayLabel({{QStringLiteral("abc"), 1}}, 0).isEmpty()); // shorter than six characters
        const QList<DataPoint> mixed{{QStringLiteral("Jan"), 1}, {QStringLiteral("2025-03-14"), 2}};
        // In this variant, labels too short to be a date are shown whole, and dates show as month
        // and day.
        QCOMPARE(trendDayOrShortLabel(mixed, 0).text, QStringLiteral("Jan"));
        QCOMPARE(trendDayOrShortLabel(mixed, 1.5).text, QStringLiteral("03-14"));
        QVERIFY(trendDayOrShortLabel(mixed, 2).isEmpty());

        QCOMPARE(trendChartSpot(4, {QStringLiteral("2025-03-05"), 812.5}, 1000), QPointF(4, 812.5));
        // The grid line is 10% opaque: qRound(25.5) gives an alpha of 26.
        QCOMPARE(chartGridLine().color().alpha(), qRound(0.1 * 255));
        QCOMPARE(chartGridLine().widthF(), 1.0);
    }

    // The trend curve passes through every point and never leaves the band of the two points around it,
    // so it never dips below a zero axis.
    void trendCurveStaysBetweenItsPoints()
    {
        // Sharp rises and drops next to a flat pair, such as 900 to 40 to 40 to 2000, are where a
        // smoothed curve could overshoot.
        const QList<QPointF> points{{0, 0}, {1, 900}, {2, 40}, {3, 40}, {4, 2000}, {5, 0}};
        const QList<QPointF> curve = TrendLineChart::smoothCurve(points, 8);
        // Six points make five segments, and eight samples each plus the closing point gives 41.
        QCOMPARE(curve.size(), 5 * 8 + 1);
        for (int i = 0; i < points.size(); ++i)
            QCOMPARE(curve[i * 8], points[i]);
        for (const QPointF &p : curve) {
            // The last sample, at x 5, belongs to segment 4, hence the cap.
            const int i = std::min(int(p.x()), 4);
            const double low = std::min(points[i].y(), points[i + 1].y());
            const double high = std::max(points[i].y(), points[i + 1].y());
            // The 1e-9 slack allows for floating-point error at the band edges.
            QVERIFY2(p.y() >= low - 1e-9 && p.y() <= high + 1e-9, qPrintable(QString::number(p.x())));
        }
    }

    void valueAxisIsRound_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("step");
        // The top is a round value at or above the largest, split into a round step. 86 gives 100
        // in steps of 25, 2420 gives 3000 in steps of 1000, and nothing at all still gives 1000 in
        // steps of 250.
        QTest::newRow("nothing") << 0.0 << 1000.0 << 250.0;
        QTest::newRow("daily litres") << 86.0 << 100.0 << 25.0;
        QTest::newRow("monthly litres") << 2420.0 << 3000.0 << 1000.0;
    }
    void valueAxisIsRound()
    {
        QFETCH(double, largest);
        QFETCH(double, top);
        QFETCH(double, step);
        const auto [gotTop, gotStep] = TrendLineChart::niceAxis(largest);
        QCOMPARE(gotTop, top);
        QCOMPARE(gotStep, step);
        QVERIFY(gotTop >= largest);
    }

    void pricingTexts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("date");
        // Prices show as received: numbers without padding, texts verbatim, and "-" for null.
        // Dates show as month, day and year.
        QTest::newRow("whole") << QJsonValue(48) << "48" << "48";
        QTest::newRow("decimal") << QJsonValue(52.5) << "52.5" << "52.5";
        QTest::newRow("text") << QJsonValue(QStringLiteral("52.00")) << "52.00" << "52.00";
        QTest::newRow("day") << QJsonValue(QStringLiteral("2025-07-01")) << "2025-07-01" << "Jul 01, 2025";
        // The time part is dropped without converting zones, so 23:30 UTC stays on Jul 01.
        QTest::newRow("date and time, no zone change") << QJsonValue(QStringLiteral("2025-07-01T23:30:00Z")) << "2025-07-01T23:30:00Z"
                                                      << "Jul 01, 2025";
        // A null gives no date, which the test reads as an empty text.
        QTest::newRow("null") << QJsonValue() << "-" << "";
    }
    void pricingTexts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, price);
        QFETCH(QString, date);
        QCOMPARE(PricingFormat::priceValue(value), price);
        QCOMPARE(PricingFormat::date(value).value_or(QString()), date);
    }

    void statusBadges_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        const QColor green(0x16, 0xA3, 0x4A);
        const QColor grey(0x6B, 0x72, 0x80);
        const QColor blue(0x25, 0x63, 0xEB);
        // The status text is upper-cased, and the colour follows the text: ACTIVE is green,
        // ARCHIVED grey and anything else blue.
        QTest::newRow("active") << QJsonObject{{"status", "active"}} << "ACTIVE" << green;
        // The fallback status is upper-cased whole and still shown in green.
        QTest::newRow("fallback") << QJsonObject{{"status", "Active (fallback)"}} << "ACTIVE (FALLBACK)" << green;
        QTest::newRow("archived") << QJsonObject{{"status", "ARCHIVED"}} << "ARCHIVED" << grey;
        QTest::newRow("other") << QJsonObject{{"status", "pending"}} << "PENDING" << blue;
        // A row with no status shows as ACTIVE.
        QTest::newRow("missing counts as active") << QJsonObject{} << "ACTIVE" << green;
    }
    void statusBadges()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(PricingFormat::statusText(row), text);
        QCOMPARE(PricingFormat::statusColor(text), color);
    }

    void currentPriceText()
    {
        // No price object and an object without price_per_litre both give KES 0.00. A present
        // price is shown as received, so 48 becomes KES 48.
        QCOMPARE(PricingFormat::currentPriceText(std::nullopt), QStringLiteral("KES 0.00"));
        QCOMPARE(PricingFormat::currentPriceText(QJsonObject{}), QStringLiteral("KES 0.00"));
        QCOMPARE(PricingFormat::currentPriceText(QJsonObject{{"price_per_litre", 48}}), QStringLiteral("KES 48"));
    }
};

ZEMBORA_TEST_MAIN(TestDashboardHelpers)
#include "test_dashboard_helpers.moc"
