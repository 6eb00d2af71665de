/*
 * These tests check money formatting, exact decimal arithmetic, date text that ignores the local
 * time zone, and request status badges, all as data-driven rows. The formatting rows pin rounding
 * half away from zero, the thousands separators, and the fall back to zero for non-finite or
 * unparseable input. In the exactWholeProduct and exactCents rows, kNone means the function must
 * return an empty optional. The date rows run under two TZ settings, so the machine's zone can
 * never shift the shown day.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "test_support.h"
#include "utils/money.h"
#include "utils/zone_free_date.h"
#include "widgets/lists/status_chip.h"

using namespace zembora;

namespace {
// The qint64 minimum marks a row that expects no result, since no row expects it as a real value.
constexpr qint64 kNone = std::numeric_limits<qint64>::min();
}

class TestMoneyDates : public QObject {
    Q_OBJECT
private slots:
    void ksh_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("separators") << 12500.0 << "KSh 12,500";
        QTest::newRow("half up") << 2.5 << "KSh 3";
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("half away from zero") << -2.5 << "KSh -3";
        QTest::newRow("below half") << 1250.40 << "KSh 1,250";
        QTest::newRow("negative") << -1200.0 << "KSh -1,200";
        QTest::newRow("millions") << 1234567.0 << "KSh 1,234,567";
        // Infinity and NaN both format as zero.
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << "KSh 0";
        QTest::newRow("nan") << std::nan("") << "KSh 0";
    }
    void ksh()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(formatKsh(amount), text);
    }

    // Amounts that come as decimal texts are rounded on the text, never on the binary value.
    void decimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kes");
        QTest::addColumn<QString>("ksh");
        QTest::newRow("whole") << "12500" << "KES 12,500.00" << "KSh 12,500";
        QTest::newRow("trailing zero") << "1250.40" << "KES 1,250.40" << "KSh 1,250";
        // As a double, 1250.405 sits just below .405, yet rounding on the text gives .41. The
        // shilling form is still 1,250.
        QTest::newRow("half cent, binary below") << "1250.405" << "KES 1,250.41" << "KSh 1,250";
        QTest::newRow("half shilling") << "2500.5" << "KES 2,500.50" << "KSh 2,501";
        // -0.005 rounds to -0.01 cents-wise, while the shilling form is a plain "KSh 0" with no
        // sign.
        QTest::newRow("negative half") << "-0.005" << "KES -0.01" << "KSh 0";
        QTest::newRow("exponent") << "1.5e3" << "KES 1,500.00" << "KSh 1,500";
        QTest::newRow("blanks") << " 7 " << "KES 7.00" << "KSh 7";
        QTest::newRow("empty") << "" << "KES 0.00" << "KSh 0";
        QTest::newRow("not a number") << "abc" << "KES 0.00" << "KSh 0";
        // A comma inside the input makes it unparseable, so it formats as zero.
        QTest::newRow("thousands separator") << "1,500" << "KES 0.00" << "KSh 0";
        // A value too large for the formatter falls back to zero, like an unparseable one.
        QTest::newRow("too large") << "1e30" << "KES 0.00" << "KSh 0";
    }
    void decimalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, kes);
        QFETCH(QString, ksh);
        QCOMPARE(formatKes(text), kes);
        QCOMPARE(formatKshText(text), ksh);
    }

    void exactProduct_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<qint64>("whole"); // kNone: no result
        // In binary, 4.1 × 15 is just under 61.5, so rounding would give 61. The exact decimal
        // product is 61.5, which rounds to 62.
        QTest::newRow("binary would give 61") << 4.1 << 15.0 << qint64(62);
        QTest::newRow("plain") << 3.0 << 120.0 << qint64(360);
        QTest::newRow("decimals") << 4.0 << 250.0 << qint64(1000);
        QTest::newRow("below half") << 0.3 << 1.0 << qint64(0);
        QTest::newRow("exactly half") << 0.5 << 1.0 << qint64(1);
        QTest::newRow("negative half") << -0.5 << 1.0 << qint64(-1);
        // Zero times a huge factor gives 0, not an overflow.
        QTest::newRow("zero") << 0.0 << 1e300 << qint64(0);
        QTest::newRow("tiny") << 1e-30 << 2.0 << qint64(0);
        QTest::newRow("large exponent") << 1e15 << 1000.0 << qint64(1000000000000000000);
        // 1e18 × 100 is 1e20, beyond the qint64 maximum of about 9.22e18, so no result is
        // returned.
        QTest::newRow("overflow") << 1e18 << 100.0 << kNone;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 2.0 << kNone;
    }
    void exactProduct()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(qint64, whole);
        const auto product = exactWholeProduct(a, b);
        if (whole == kNone)
            QVERIFY(!product);
        else
            QCOMPARE(product.value_or(-99), whole);
    }

    void cents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("cents"); // kNone: no result
        QTest::newRow("two decimals") << 1234.56 << qint64(123456);
        QTest::newRow("one decimal") << 10000.1 << qint64(1000010);
        QTest::newRow("whole") << 1500.0 << qint64(150000);
        QTest::newRow("negative") << -0.05 << qint64(-5);
        // 1500.001 needs three decimals, so it has no whole number of cents and no result.
        QTest::newRow("three decimals") << 1500.001 << kNone;
        // 0.1 + 0.2 gives 0.30000000000000004, which is not a two-decimal value.
        QTest::newRow("binary noise is not a decimal") << 0.1 + 0.2 << kNone;
        QTest::newRow("exponent") << 1e15 << qint64(100000000000000000);
        // 1e18 is 1e20 cents, which does not fit in 64 bits.
        QTest::newRow("beyond 64 bits") << 1e18 << kNone;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << kNone;
    }
    void cents()
    {
        QFETCH(double, value);
        QFETCH(qint64, cents);
        const auto result = exactCents(value);
        if (cents == kNone)
            QVERIFY(!result);
        else
            QCOMPARE(result.value_or(-99), cents);
    }

    void zoneFree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        const QString day = QStringLiteral("MMM d, yyyy");
        // 23:30 at -02:00 is 01:30 UTC on the next day, so May 2 is shown.
        QTest::newRow("offset moves to the UTC date") << "2024-05-01T23:30:00-02:00" << day << "May 2, 2024";
        // 01:30 at +03:00 is 22:30 UTC on the previous day, so Mar 5 is shown.
        QTest::newRow("positive offset") << "2025-03-06T01:30:00+03:00" << day << "Mar 5, 2025";
        QTest::newRow("no zone: as written") << "2024-05-01T01:00:00" << day << "May 1, 2024";
        QTest::newRow("utc marker with fraction") << "2024-12-31T23:59:59.123456Z" << day << "Dec 31, 2024";
        QTest::newRow("date only") << "2024-02-29" << day << "Feb 29, 2024";
        // 22:00 at +0530 is 16:30 UTC, the same day.
        QTest::newRow("compact offset") << "2024-05-01T22:00:00+0530" << day << "May 1, 2024";
        QTest::newRow("time") << "2024-05-01T13:05:00" << "MMM d, yyyy - h:mm AP" << "May 1, 2024 - 1:05 PM";
        QTest::newRow("not a date") << "yesterday" << day << "";
        // 2023 is not a leap year, so the day does not exist and the text is empty.
        QTest::newRow("no such day") << "2023-02-29" << day << "";
        QTest::newRow("empty") << "" << day << "";
    }
    void zoneFree()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        // A zone east of UTC and one west of it: neither may move the date.
        for (const char *tz : {"Africa/Nairobi", "America/New_York"}) {
            qputenv("TZ", tz);
            // tzset makes the C library reread TZ before each conversion.
            tzset();
            QCOMPARE(zoneFreeDateText(text, pattern), shown);
        }
    }

    void requestColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pending") << "pending" << QColor(0xFF9800) << "PENDING";
        // Status matching ignores case, and the label is shown in upper case.
        QTest::newRow("any case") << "Approved" << QColor(0x2196F3) << "APPROVED";
        QTest::newRow("issued") << "issued" << QColor(0x4CAF50) << "ISSUED";
        QTest::newRow("rejected") << "rejected" << QColor(0xF44336) << "REJECTED";
        QTest::newRow("cancelled") << "cancelled" << QColor(0xF44336) << "CANCELLED";
        // An unknown status gets grey and keeps its own text, upper-cased.
        QTest::newRow("other") << "on_hold" << QColor(0x9E9E9E) << "ON_HOLD";
    }
    void requestColours()
    {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        QFETCH(QString, shown);
        // The test takes ownership of the returned badge and deletes it at the end of the row.
        std::unique_ptr<StatusBadge> badge(requestStatusBadge(status, StatusChip::Size::Wide));
        QCOMPARE(badge->color(), color);
        QCOMPARE(badge->text(), shown);
    }
};

ZEMBORA_TEST_MAIN(TestMoneyDates)
#include "test_money_dates.moc"
