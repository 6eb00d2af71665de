/*
 * Qt Test cases for the shared widgets and painting helpers: the table pager, soft shadows,
 * rounded outlines, text labels, details rows, form fields, drop-downs, dialogs, record cards and
 * animated counters. Most are data-driven: each *_data slot declares columns and adds rows, and
 * the slot of the same name fetches one row per run and checks it. Checks on looks either paint
 * into a QImage and compare whole images, or grab a shown widget and count pixels that pass colour
 * or lightness thresholds. Two tests switch the global theme to dark and set it back to light at
 * their end, so the tests after them run in the light theme.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/rounded_outline.h"
#include "platform/soft_shadow.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widgets/animated_counter.h"
#include "widgets/custom_text_field.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/details_card.h"
#include "widgets/lists/record_card.h"
#include "widgets/surface_card.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"

using namespace zembora;
using zembora::test::findNamed;

using Pages = QList<int>;
// Registers SoftShadow with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(zembora::SoftShadow)

class TestComponents : public QObject {
    Q_OBJECT

private slots:
    // Expected page windows are built here without the pager's code: at most five page numbers
    // centred on the current page, pushed back inside 1..total at either end.
    void pageWindow_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<Pages>("shown");
        const Pages first{1, 2, 3, 4, 5};
        const Pages last{8, 9, 10, 11, 12};
        for (int current = 1; current <= 12; ++current) {
            Pages shown;
            // For 12 pages, current 1 to 3 shows 1..5, current 10 to 12 shows 8..12, and current 7
            // shows 5..9.
            if (current <= 3)
                shown = first;
            else if (current >= 10)
                shown = last;
            else
                shown = {current - 2, current - 1, current, current + 1, current + 2};
            QTest::addRow("12 pages, current %d", current) << current << 12 << shown;
        }
        // With exactly five pages every current page shows all five, so the window never moves.
        for (int current = 1; current <= 5; ++current)
            QTest::addRow("5 pages, current %d", current) << current << 5 << first;
        QTest::newRow("2 pages") << 2 << 2 << Pages{1, 2};
        // A total of zero pages gives an empty window, even though the current page is 1.
        QTest::newRow("no pages") << 1 << 0 << Pages{};
    }

    void pageWindow()
    {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(Pages, shown);
        // pageWindow is static, so no widget is built for this check.
        QCOMPARE(UnifiedTablePagination::pageWindow(current, total), shown);
    }

    void summary_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("text");
        // The rows expect the first shown entry to be (current - 1) * perPage + 1 and the last to
        // be min(current * perPage, items). For page 300 at 50 per page: 299 * 50 + 1 = 14951 to
        // 15000.
        QTest::newRow("first page") << 1 << 10 << 15 << QStringLiteral("Showing 1 to 10 of 15 entries");
        // On a short last page the upper bound is the item count: page 2 at 10 per page covers 11
        // to min(20, 15) = 15.
        QTest::newRow("short last page") << 2 << 10 << 15 << QStringLiteral("Showing 11 to 15 of 15 entries");
        // With no items both bounds read 0, not "1 to 0".
        QTest::newRow("no rows") << 1 << 10 << 0 << QStringLiteral("Showing 0 to 0 of 0 entries");
        QTest::newRow("large list") << 300 << 50 << 20000 << QStringLiteral("Showing 14951 to 15000 of 20000 entries");
    }

    void summary()
    {
        QFETCH(int, current);
        QFETCH(int, perPage);
        QFETCH(int, items);
        QFETCH(QString, text);
        QCOMPARE(UnifiedTablePagination::summaryText(current, perPage, items), text);
    }

    // The pager as a list shows it: what it enables and which actions its controls call, idle and busy.
    void pagerControls_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("previousEnabled");
        QTest::addColumn<bool>("nextEnabled");
        QTest::addColumn<QStringList>("calls"); // after tapping previous, next, page 2 or 1, and choosing 20 rows
        // On page 1 the previous button is disabled and tapping page 1, which is already current,
        // records nothing, so only next, page 2 and the rows change are expected.
        QTest::newRow("page 1 of 2") << 1 << false << false << true << QStringList{"next", "page 2", "rows 20"};
        QTest::newRow("page 2 of 2") << 2 << false << true << false << QStringList{"previous", "page 1", "rows 20"};
        // While busy nothing is expected, not even the rows change that the test emits straight
        // from the combo box, so the pager must ignore it while busy.
        QTest::newRow("busy") << 2 << true << false << false << QStringList{};
    }

    void pagerControls()
    {
        QFETCH(int, current);
        QFETCH(bool, busy);
        QFETCH(bool, previousEnabled);
        QFETCH(bool, nextEnabled);
        QFETCH(QStringList, calls);

        QWidget window;
        window.resize(1280, 200);
        // The pager is a child of the window, and the window deletes it when the test ends.
        auto *pager = new UnifiedTablePagination(&window);
        pager->setGeometry(0, 0, 1280, 120);
        // seen records each callback in the order the pager calls it, so the final comparison also
        // checks order.
        QStringList seen;
        pager->setOnPrevious([&] { seen << "previous"; });
        pager->setOnNext([&] { seen << "next"; });
        pager->setOnPageSelected([&](int page) { seen << QStringLiteral("page %1").arg(page); });
        pager->setOnItemsPerPageChanged([&](int rows) { seen << QStringLiteral("rows %1").arg(rows); });
        // The summary check below reads 10 per page and 15 items from these values, and the row
        // names show two pages.
        pager->setValues({current, 2, 15, 10, busy});
        window.show();
        // Waiting for exposure makes the widgets real and visible before they are clicked.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(pager->isVisible());

        auto *previous = findNamed<QAbstractButton>(pager, QStringLiteral("pagerPrevious"));
        auto *next = findNamed<QAbstractButton>(pager, QStringLiteral("pagerNext"));
        auto *rows = findNamed<QComboBox>(pager, QStringLiteral("pagerRowsPerPage"));
        QVERIFY(previous && next && rows);
        QCOMPARE(previous->isEnabled(), previousEnabled);
        QCOMPARE(next->isEnabled(), nextEnabled);
        QCOMPARE(rows->isEnabled(), !busy);
        QCOMPARE(findNamed<TextLabel>(pager, QStringLiteral("pagerSummary"))->plainText(),
                 UnifiedTablePagination::summaryText(current, 10, 15));

        // Clicks always come in the same order: previous, next, page 1, page 2, then the rows
        // choice. Clicks on disabled buttons add nothing to seen.
        QTest::mouseClick(previous, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        for (int page : {1, 2})
            QTest::mouseClick(findNamed<QAbstractButton>(pager, QStringLiteral("pagerPage%1").arg(page)), Qt::LeftButton);
        // Emitting activated directly stands in for a pick from the popup without opening it.
        // findData(20) finds the entry whose data is 20.
        emit rows->activated(rows->findData(20));
        QCOMPARE(seen, calls);
    }

    // With one page (7 items, 10 per page) the pager stays hidden even though its window is shown.
    // Three pages make it visible again without showing the window a second time.
    void pagerHidesAtOnePage()
    {
        QWidget window;
        auto *pager = new UnifiedTablePagination(&window);
        pager->setValues({1, 1, 7, 10, false});
        window.show();
        QVERIFY(!pager->isVisible());
        pager->setValues({1, 3, 27, 10, false});
        QVERIFY(pager->isVisible());
    }

    void pagerFitsAPhone()
    {
        QWidget window;
        window.resize(400, 400);
        auto *pager = new UnifiedTablePagination(&window);
        // The padding matches a phone layout: the 400-pixel window minus 16 on each side gives the
        // 368-pixel width set below.
        pager->setPanelPadding(QMargins(16, 12, 16, 12));
        pager->setValues({11, 12, 237, 20, false});
        // The height comes from sizeHint, so the pager is laid out at its preferred height for
        // this width.
        pager->setGeometry(16, 0, 368, pager->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Every visible child, mapped into pager coordinates, must lie inside the pager's rect. A
        // failure names the child that sticks out.
        for (QWidget *w : pager->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const QRect inPager(w->mapTo(pager, QPoint(0, 0)), w->size());
            QVERIFY2(pager->rect().contains(inPager), qPrintable(w->objectName()));
        }
    }

    // A shadow under an opaque card may leave out what the card hides: the finished picture is the same,
    // and where the card does not hide the middle (an offset past its corners) nothing is left out.
    void shadowUnderAnOpaqueCard_data()
    {
        QTest::addColumn<QRectF>("card");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<SoftShadow>("shadow");
        // middleLeftOut is true when the opaque mode skips painting part of the shadow that the
        // card would cover.
        QTest::addColumn<bool>("middleLeftOut");
        const QColor black(0, 0, 0, 40);
        QTest::newRow("card") << QRectF(30, 30, 300, 160) << qreal(16) << SoftShadow{black, QPointF(0, 4), 16, 0} << true;
        QTest::newRow("fractional") << QRectF(30.5, 29.25, 281.5, 140.75) << qreal(12) << SoftShadow{black, QPointF(0, 8), 26, 2} << true;
        QTest::newRow("spread in") << QRectF(40, 40, 200, 120) << qreal(20) << SoftShadow{black, QPointF(0, 8), 12, -4} << true;
        QTest::newRow("square") << QRectF(40, 40, 200, 120) << qreal(0) << SoftShadow{black, QPointF(0, 0), 10, 0} << true;
        // A square card offset by 2 pixels expects nothing left out, even though the card still
        // covers most of the middle.
        QTest::newRow("square, offset past its edge") << QRectF(40, 40, 200, 120) << qreal(0) << SoftShadow{black, QPointF(0, 2), 10, 0} << false;
        QTest::newRow("offset past the corner") << QRectF(40, 40, 200, 120) << qreal(4) << SoftShadow{black, QPointF(12, 12), 6, 0} << false;
        // A 40-pixel-tall pill with a 20 radius expects nothing left out either.
        QTest::newRow("pill, too small for a nine-patch") << QRectF(40, 40, 240, 40) << qreal(20) << SoftShadow{black, QPointF(0, 6), 8, 0} << false;
    }
    void shadowUnderAnOpaqueCard()
    {
        QFETCH(QRectF, card);
        QFETCH(qreal, radius);
        QFETCH(SoftShadow, shadow);
        QFETCH(bool, middleLeftOut);
        // Each picture starts on an opaque light background, so any difference in the shadow's
        // alpha changes the resulting pixels.
        const auto paint = [&](bool opaque, bool withCard) {
            QImage image(400, 260, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(0xF4, 0xF6, 0xF8));
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            paintSoftShadow(p, card, radius, shadow, opaque);
            if (withCard) {
                QPainterPath path;
                path.addRoundedRect(card, radius, radius);
                p.fillPath(path, Qt::white);
            }
            return image;
        };
        // With the white card painted on top, opaque and plain painting must match exactly:
        // whatever the opaque mode skipped lies under the card.
        QCOMPARE(paint(true, true), paint(false, true));
        // Without the card the two pictures differ exactly when the row says part of the middle is
        // left out.
        QCOMPARE(paint(true, false) != paint(false, false), middleLeftOut);
    }

    // A bigger card's shadow is the smaller one's with its middle row and column repeated: the corners
    // stay as they are and the edges and the middle carry on without a seam.
    void shadowGrowsByItsMiddle_data()
    {
        QTest::addColumn<SoftShadow>("shadow");
        QTest::addColumn<qreal>("radius");
        QTest::newRow("card") << SoftShadow{QColor(0, 0, 0, 40), QPointF(0, 4), 16, 0} << qreal(16);
        QTest::newRow("offset and spread") << SoftShadow{QColor(0x21, 0x96, 0xF3, 90), QPointF(3, 8), 26, 2} << qreal(12);
    }
    // The grown card is 157 by 93 pixels larger. The expected image is built from the small card's
    // shadow by stretching it at its centre.
    void shadowGrowsByItsMiddle()
    {
        QFETCH(SoftShadow, shadow);
        QFETCH(qreal, radius);
        // small.center() is ((60 + 259) / 2, (50 + 169) / 2) = (159, 109), using integer division.
        const QRect small(60, 50, 200, 120);
        const int wider = 157, taller = 93; // more than one tile of the edges
        const auto paint = [&](const QRect &card) {
            QImage image(520, 360, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            paintSoftShadow(p, card, radius, shadow);
            return image;
        };
        const QImage from = paint(small);
        const QPoint middle = small.center();
        // source maps a coordinate of the grown picture back to the small one. Up to the middle it
        // stays the same. Across the inserted band it repeats the middle. After the band it moves
        // back by the growth. With middle 159 and growth 157, x = 200 reads column 159 and x = 400
        // reads column 243.
        const auto source = [](int v, int mid, int grown) { return v <= mid ? v : (v <= mid + grown ? mid : v - grown); };
        QImage expected(from.size(), from.format());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                expected.setPixel(x, y, from.pixel(std::min(source(x, middle.x(), wider), from.width() - 1),
                                                   std::min(source(y, middle.y(), taller), from.height() - 1)));
        // The comparison is exact to the pixel, so any seam where the band joins the edges or
        // corners fails it.
        QCOMPARE(paint(small.adjusted(0, 0, wider, taller)), expected);
    }

    // A card's outline stroked corner by corner with its straight sides filled: the pixels of the whole
    // outline stroked at once, at whole and fractional pixel ratios, over a painted background.
    void roundedOutlineAsStroked_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("dpr");
        // Each shape runs at device pixel ratios of 1, 2 and 1.5, so fractional device coordinates
        // are covered too.
        for (double dpr : {1.0, 2.0, 1.5}) {
            QTest::addRow("card @%g", dpr) << QRect(7, 5, 300, 180) << qreal(12) << QColor(0xE0, 0xE3, 0xE8) << dpr;
            QTest::addRow("half-pixel radius, translucent @%g", dpr) << QRect(3, 9, 250, 120) << qreal(16.5) << QColor(0, 0, 0, 31) << dpr;
            QTest::addRow("square corners @%g", dpr) << QRect(10, 10, 200, 100) << qreal(0) << QColor(0x33, 0x66, 0x99) << dpr;
            // A 29-pixel square with a 12 radius leaves only a few straight pixels between its
            // corners. The next row is narrower than its two corners together (20 against 24).
            QTest::addRow("just its corners @%g", dpr) << QRect(10, 10, 29, 29) << qreal(12) << QColor(0x33, 0x66, 0x99) << dpr;
            QTest::addRow("smaller than its corners @%g", dpr) << QRect(10, 10, 20, 60) << qreal(12) << QColor(0x33, 0x66, 0x99) << dpr;
        }
    }
    void roundedOutlineAsStroked()
    {
        QFETCH(QRect, rect);
        QFETCH(qreal, radius);
        QFETCH(QColor, colour);
        QFETCH(double, dpr);
        const auto paint = [&](auto &&draw) {
            // The image holds device pixels (320 by 200 times 1.5 gives 480 by 300), while the
            // painter keeps working in logical 320 by 200 coordinates.
            QImage image(QSize(320, 200) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            QPainter p(&image);
            // A gradient background makes translucent outlines blend over a different colour at
            // each spot, so both drawings must blend the same way.
            p.fillRect(QRect(0, 0, 320, 200), QLinearGradient(0, 0, 320, 200));
            p.setRenderHint(QPainter::Antialiasing);
            draw(p);
            return image;
        };
        const QImage expected = paint([&](QPainter &p) {
            p.setPen(QPen(colour, 1));
            // The outline is inset by half a pixel so the 1-pixel pen covers exactly the rect's
            // outer ring. For rect x 7..307 the path runs at 7.5 and 306.5, so ink lands in pixels
            // 7 and 306.
            p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        });
        // drawRoundedOutline must produce exactly these pixels.
        QCOMPARE(paint([&](QPainter &p) { drawRoundedOutline(p, rect, radius, colour); }), expected);
    }

    // A label's height for a width follows every change of what it shows, though it keeps the heights it
    // has given: each answer equals that of a plain label showing the same.
    void labelHeightForWidthFollowsChanges()
    {
        TextLabel label(QStringLiteral("Milk collected along the morning route, before the cooling centre closes"));
        // same builds a fresh QLabel with every property copied from the TextLabel and compares
        // their heights for one width. A stale remembered height therefore shows up as a mismatch.
        const auto same = [&label](int width) {
            QLabel plain;
            plain.setTextFormat(label.textFormat());
            plain.setWordWrap(label.wordWrap());
            plain.setText(label.text());
            plain.setFont(label.font());
            plain.setContentsMargins(label.contentsMargins());
            plain.setMargin(label.margin());
            plain.setIndent(label.indent());
            plain.setAlignment(label.alignment());
            return label.heightForWidth(width) == plain.heightForWidth(width);
        };
        // Width 80 repeats, and 161 sits next to 160, so an answer kept from an earlier call for
        // an equal or nearby width is caught after each change.
        const QList<int> widths{80, 160, 80, 400, 161, 80, 1000};
        const auto allSame = [&] { return std::all_of(widths.begin(), widths.end(), same); };
        QVERIFY(allSame());
        // This is the one-line height at width 1000, taken before the text grows and the font gets
        // larger.
        const int oneLine = label.heightForWidth(1000);
        label.setPlainText(label.plainText() + QStringLiteral(" and the evening route's too"));
        QVERIFY(allSame());
        label.setTextStyle(24, QFont::Bold);
        QVERIFY(allSame());
        // A 24-point bold font must give a taller answer at the same width than the earlier text
        // did.
        QVERIFY(label.heightForWidth(1000) > oneLine);
        label.setContentsMargins(10, 10, 30, 10);
        QVERIFY(allSame());
        label.setMargin(6);
        QVERIFY(allSame());
        label.setIndent(40);
        QVERIFY(allSame());
        label.setLineHeight(1.6); // laid out as rich text
        QVERIFY(allSame());
        label.setWordWrap(false);
        QVERIFY(allSame());
    }

    // The delete entry of a details page's drawer draws its title in red, in either theme: the pixels of the
    // title are red, none of them the theme's text colour.
    void drawerDeleteTitleDrawsRed_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void drawerDeleteTitleDrawsRed()
    {
        QFETCH(bool, dark);
        // The theme is global. It is set back to light before the checks, so a failed check does
        // not leave the dark theme in place for later tests.
        AppTheme::apply(dark ? AppTheme::makeDark() : AppTheme::makeLight());
        ActionsPanel panel = actionsPanel(QStringLiteral("riderActions"), QStringLiteral("gear"), QStringLiteral("Actions"),
                                          {QStringLiteral("editRider"), QStringLiteral("Edit Rider"), QStringLiteral("Update details")},
                                          {QStringLiteral("deleteRider"), QStringLiteral("Delete Rider"), QStringLiteral("Remove rider")});
        // The panel has no parent, so owner deletes it when the test ends.
        std::unique_ptr<QWidget> owner(panel.panel);
        panel.panel->resize(300, 400);
        panel.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.panel));
        TextLabel *title = nullptr;
        // The title is found by its text among the labels inside the delete entry. If several
        // match, the last one found is used.
        for (TextLabel *l : panel.remove->findChildren<TextLabel *>())
            if (l->plainText() == QLatin1String("Delete Rider"))
                title = l;
        QVERIFY(title);
        const QImage image = panel.remove->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = image.devicePixelRatio();
        // Widget coordinates are multiplied by the device ratio to land on image pixels. A title
        // at (20, 10) with ratio 2 starts at (40, 40)... correction: at (40, 20).
        const QRect area(QPointF(title->mapTo(panel.remove, QPoint(0, 0)) * ratio).toPoint(), title->size() * ratio);
        int red = 0, plain = 0;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 128)
                    continue; // nothing drawn here
                // red counts strongly red pixels. plain counts near-grey pixels that look like
                // theme text: brighter than 200 in the dark theme or darker than 60 in the light
                // theme.
                red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
                plain += std::abs(c.red() - c.green()) < 24 && std::abs(c.green() - c.blue()) < 24 &&
                         (dark ? c.lightness() > 200 : c.lightness() < 60);
            }
        AppTheme::apply(AppTheme::makeLight());
        // More than 30 red pixels are needed, and none may look like theme text.
        QVERIFY2(red > 30, qPrintable(QString::number(red)));
        QCOMPARE(plain, 0);
    }

    // A details row's value: label and value top-aligned, at most two lines cut with an ellipsis, and a long
    // value (words or one long word) never makes the card wider than its column.
    void detailsRowValueNeverWidensTheCard_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("short") << QStringLiteral("Amina");
        // The long address repeats one phrase eight times. The next row is a single 60-letter word
        // that cannot wrap at a space.
        QTest::newRow("many words") << QString(QStringLiteral("Kiambu Road near the cooling centre ")).repeated(8);
        QTest::newRow("one long word") << QString(60, QLatin1Char('W'));
    }
    void detailsRowValueNeverWidensTheCard()
    {
        QFETCH(QString, value);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        QVBoxLayout *rows = nullptr;
        // detailsCard fills rows with the layout that the detail rows go into.
        SurfaceCard *card = detailsCard(QStringLiteral("basicCard"), QStringLiteral("person"), QStringLiteral("Basic Information"),
                                        QStringLiteral("basicTitle"), true, &rows);
        QWidget *row = detailsRow(QStringLiteral("Address"), value);
        rows->addWidget(row);
        column->addWidget(card);
        page.resize(360, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The page must be able to shrink to its 360-pixel width, so the card's minimum width
        // cannot push it wider.
        QVERIFY(page.minimumSizeHint().width() <= 360);
        // The card must fit the page width minus the layout margin on both sides, with one pixel
        // of slack. The left margin stands in for both sides.
        QTRY_VERIFY(card->width() <= 360 - 2 * column->contentsMargins().left() + 1);
        auto *shown = findNamed<TextLabel>(row, QStringLiteral("value"));
        QCOMPARE(shown->plainText(), value);
        const int lineSpacing = QFontMetrics(shown->font()).lineSpacing();
        // Two lines at most, with two pixels of slack over twice the line spacing.
        QVERIFY(shown->height() <= 2 * lineSpacing + 2);
        QVERIFY(shown->geometry().right() <= row->width());
        // The first TextLabel in the row is taken as the field's label. Equal tops show that label
        // and value are both top-aligned.
        auto *label = row->findChildren<TextLabel *>().value(0);
        QCOMPARE(label->geometry().top(), shown->geometry().top());
        // The shown text holds the line breaks the label inserted, so each line can be measured on
        // its own against the contents width.
        const QStringList lines = shown->text().split(QLatin1Char('\n'));
        QVERIFY(lines.size() <= 2);
        const QFontMetrics fm(shown->font());
        for (const QString &line : lines)
            QVERIFY(fm.horizontalAdvance(line) <= shown->contentsRect().width());
        // A value needing more than two full lines of width must end in an ellipsis (U+2026). A
        // shorter one must be shown whole once the inserted breaks become spaces again.
        if (fm.horizontalAdvance(value) > 2 * shown->contentsRect().width())
            QVERIFY(lines.last().endsWith(QChar(0x2026)));
        else
            QCOMPARE(lines.join(QLatin1Char(' ')).simplified(), value.simplified());
    }

    // A field with a hint keeps its label on the outline (pixels above the box) while the hint shows inside
    // it; without a hint the empty label rests inside, nothing above the box.
    void fieldHintIsNotOverlapped_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("labelAbove");
        QTest::newRow("hint") << QStringLiteral("(Will auto-generate if not provided)") << true;
        QTest::newRow("no hint") << QString() << false;
    }
    void fieldHintIsNotOverlapped()
    {
        QFETCH(QString, hint);
        QFETCH(bool, labelAbove);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        // The field gets a label and an icon but no preset value. Its hint is set next.
        auto *field = new CustomTextField(QStringLiteral("Farmer Number"), CustomTextField::KeyboardType::Text, {},
                                          QStringLiteral("hash"));
        field->setHint(hint);
        column->addWidget(field);
        auto *other = new QLineEdit();
        column->addWidget(other);
        page.resize(360, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Focus moves to the other edit so the field is unfocused when it is grabbed. The 250 ms
        // wait lets any label animation finish.
        other->setFocus();
        QTest::qWait(250); // the label's float, if any, has ended
        const QImage image = field->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = image.devicePixelRatio();
        // The background is sampled 4 pixels inside the top-right corner, a spot the field is
        // expected not to draw on.
        const QColor background = image.pixelColor(int(field->width() * ratio) - 4, int(4 * ratio));
        int above = 0;
        // This scans a band 6 logical pixels tall, from x 16 to 110, above the box. It counts
        // pixels whose lightness differs from the background by more than 60, which is ink from a
        // label floating on the outline.
        for (int y = 0; y < int(6 * ratio); ++y)
            for (int x = int(16 * ratio); x < int(110 * ratio); ++x) {
                const QColor c = image.pixelColor(x, y);
                above += std::abs(c.lightness() - background.lightness()) > 60;
            }
        QCOMPARE(above > 5, labelAbove);
        // The hint is shown as the line edit's placeholder text.
        QCOMPARE(field->lineEdit()->placeholderText(), hint);
    }

    // Only a drop-down's empty hint is grey: the entries of its open list and a chosen value are drawn in the
    // text colour, in either theme, also when the value was set before its items arrived (an edit form).
    void dropdownDrawsValuesInTheTextColour_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("chosenFirst"); // the value is set before the items
        QTest::addColumn<bool>("open");
        for (bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("%s, open list, nothing chosen, hint", theme) << dark << QStringLiteral("Select route") << false << true;
            QTest::addRow("%s, open list, nothing chosen", theme) << dark << QString() << false << true;
            QTest::addRow("%s, value set before its items", theme) << dark << QString() << true << false;
            QTest::addRow("%s, value set before its items, hint", theme) << dark << QStringLiteral("Select supplier") << true << false;
        }
    }
    void dropdownDrawsValuesInTheTextColour()
    {
        QFETCH(bool, dark);
        QFETCH(QString, hint);
        QFETCH(bool, chosenFirst);
        QFETCH(bool, open);
        AppTheme::apply(dark ? AppTheme::makeDark() : AppTheme::makeLight());
        // The guard brings back the light theme however the test exits, including after a failed
        // check.
        const auto restore = qScopeGuard([] { AppTheme::apply(AppTheme::makeLight()); });
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *dropdown = new FormDropdown(QStringLiteral("Supplier"), QStringLiteral("truck"));
        column->addWidget(dropdown);
        column->addStretch(1);
        dropdown->setHint(hint);
        // Setting "2" before any items exist stands in for an edit form. The dropdown must show
        // that entry's name once the items arrive, as checked below.
        if (chosenFirst)
            dropdown->setValue(QStringLiteral("2"));
        dropdown->setItems({{QStringLiteral("MMMM Agro Supplies"), QStringLiteral("1")},
                            {QStringLiteral("MMMM Dairy Feeds"), QStringLiteral("2")}});
        page.resize(360, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QComboBox *combo = dropdown->comboBox();
        QWidget *drawn = combo;
        if (open) {
            combo->setCurrentIndex(-1); // nothing chosen, hint or not
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            // With the list open, the popup's viewport is grabbed instead of the closed combo box.
            drawn = combo->view()->viewport();
        } else {
            QCOMPARE(dropdown->shownText(), QStringLiteral("MMMM Dairy Feeds"));
        }
        const QImage image = drawn->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        combo->hidePopup();
        // Text drawn in the text colour has pixels as dark (light theme) or as bright (dark theme) as that
        // colour; the hint's grey has none.
        QImage shown(image.size(), QImage::Format_ARGB32);
        // The grab is placed over the scaffold background so its transparent pixels take the
        // background's lightness and are not counted as ink.
        shown.fill(theme().scaffoldBackground);
        QPainter(&shown).drawImage(0, 0, image);
        int strong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int lightness = shown.pixelColor(x, y).lightness();
                // Dark-theme text needs pixels brighter than 235, and light-theme text needs
                // pixels darker than 70. More than 20 such pixels are required.
                strong += dark ? lightness > 235 : lightness < 70;
            }
        QVERIFY2(strong > 20, qPrintable(QString::number(strong)));
    }

    // A label too long to rest inside a narrow field floats on the outline instead of being cut.
    void longLabelFloatsInANarrowField()
    {
        QWidget page;
        auto *row = new QHBoxLayout(&page);
        auto *field = new CustomTextField(QStringLiteral("Expected Delivery Date (YYYY-MM-DD)"),
                                          CustomTextField::KeyboardType::DateTime, {}, QStringLiteral("calendar"));
        // The field gets all spare width beside a fixed 40-pixel edit in a 340-pixel page. That is
        // too narrow for its long label to sit inside the box.
        row->addWidget(field, 1);
        auto *other = new QLineEdit();
        other->setFixedWidth(40);
        row->addWidget(other);
        page.resize(340, 100);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        other->setFocus();
        QVERIFY(!field->lineEdit()->hasFocus());
        QTest::qWait(250);
        const QImage image = field->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = image.devicePixelRatio();
        const QColor background = image.pixelColor(int(field->width() * ratio) - 4, int(4 * ratio));
        int above = 0;
        for (int y = 0; y < int(6 * ratio); ++y)
            for (int x = int(16 * ratio); x < int(110 * ratio); ++x)
                above += std::abs(image.pixelColor(x, y).lightness() - background.lightness()) > 60;
        // The same scan as in the hint test: ink above the box means the label floats on the
        // outline.
        QVERIFY(above > 5);
    }

    // The delete question cuts a long name and keeps its question mark; the card stays within the window.
    void deleteQuestionCutsTheNameAndKeepsItsEnd()
    {
        // An 80-letter name forces the message to be cut. The question mark after the name must
        // still show.
        const QString message = QStringLiteral("Are you sure you want to delete farmer ") + QString(80, QLatin1Char('N')) +
                                QStringLiteral(" Wanjiru?");
        DeleteConfirmationDialog dialog(message);
        // The dialog is sized to its height for 352 pixels when it reports one, and to 300
        // otherwise.
        dialog.resize(352, dialog.heightForWidth(352) > 0 ? dialog.heightForWidth(352) : 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.minimumSizeHint().width() <= 352);
        auto *text = findNamed<TextLabel>(&dialog, QStringLiteral("confirmMessage"));
        // QTRY waits because the cut may only appear after layout has given the label its final
        // width.
        QTRY_VERIFY(text->text().endsWith(QLatin1Char('?')));
        QVERIFY(text->text().contains(QChar(0x2026)));
        const QFontMetrics fm(text->font());
        // Each shown line must fit the label's contents width.
        for (const QString &line : text->text().split(QLatin1Char('\n')))
            QVERIFY(fm.horizontalAdvance(line) <= text->contentsRect().width());
    }

    // A narrow card's long title is cut on one line; the buttons beside it keep their room.
    void recordCardKeepsItsButtonsBesideALongTitle()
    {
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *pill = new QLabel(QStringLiteral("RECEIPT"));
        QWidget *card = recordCard({Qt::blue, Qt::blue, QStringLiteral("box-seam"), QString(70, QLatin1Char('M')),
                                    QStringLiteral("Jan 02, 2025"), {pill}, {}});
        column->addWidget(card);
        page.resize(360, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(card->width() <= 360);
        QVERIFY(pill->isVisible());
        // The pill's right edge, mapped into card coordinates, must not pass the card's width. Its
        // width must not fall below its size hint, so the long title shrinks instead of the pill.
        QVERIFY(pill->mapTo(card, QPoint(pill->width(), 0)).x() <= card->width());
        QVERIFY(pill->width() >= pill->sizeHint().width());
        auto *title = findNamed<TextLabel>(card, QStringLiteral("cardTitle"));
        // The 70-letter title is cut and ends in an ellipsis.
        QVERIFY(title->text().endsWith(QChar(0x2026)));
    }

    void counterTarget_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("target");
        // parseTarget reads the first number, skips thousands commas and rounds half away from
        // zero: "1,234.6 L" gives 1234.6, which rounds to 1235, and "-2.5 kg" gives -3.
        QTest::newRow("litres with decimals") << QStringLiteral("1,234.6 L") << qint64(1235);
        QTest::newRow("plain") << QStringLiteral("5000") << qint64(5000);
        QTest::newRow("negative") << QStringLiteral("-12") << qint64(-12);
        QTest::newRow("no digits") << QStringLiteral("n/a") << qint64(0);
        QTest::newRow("half away from zero") << QStringLiteral("-2.5 kg") << qint64(-3);
        QTest::newRow("first number only") << QStringLiteral("KES 1,000 of 2,000") << qint64(1000);
        // A number too large for 64 bits gives the value in this row, not an overflow.
        QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999999") << qint64(9000000000000000000);
        QTest::newRow("a sign alone") << QStringLiteral("-") << qint64(0);
        // Only a sign right before the digits counts: "--4" gives -4, while the dash in "n-a 7.5"
        // is not before a digit, so 7.5 rounds to 8.
        QTest::newRow("a sign before the first number") << QStringLiteral("--4") << qint64(-4);
        QTest::newRow("a dash between words") << QStringLiteral("n-a 7.5") << qint64(8);
        QTest::newRow("a point with no decimals") << QStringLiteral("3. L") << qint64(3);
        // A point with no digits after it ends the number ("3. L" gives 3). A second point ends it
        // too: "1.5.3" reads 1.5, which rounds to 2.
        QTest::newRow("two points") << QStringLiteral("1.5.3") << qint64(2);
        // A digit outside 0-9 is skipped, so the first number read is 4.
        QTest::newRow("other digits than 0-9") << QStringLiteral("\u0663 and 4") << qint64(4);
    }

    void counterTarget()
    {
        QFETCH(QString, value);
        QFETCH(qint64, target);
        QCOMPARE(AnimatedCounter::parseTarget(value), target);
    }

    void counterEndsOn_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("shown");
        // Final text groups thousands with commas and puts the prefix in front. The decimal value
        // rounds the same way as parseTarget.
        QTest::newRow("litres, empty suffix") << QStringLiteral("1,234.6 L") << QString() << QStringLiteral("1,235");
        QTest::newRow("money") << QStringLiteral("5000") << QStringLiteral("KSh ") << QStringLiteral("KSh 5,000");
        QTest::newRow("counts down") << QStringLiteral("-12") << QString() << QStringLiteral("-12");
        QTest::newRow("no digits") << QStringLiteral("pending") << QString() << QStringLiteral("0");
        QTest::newRow("millions") << QStringLiteral("-1234567") << QString() << QStringLiteral("-1,234,567");
    }

    void counterEndsOn()
    {
        QFETCH(QString, value);
        QFETCH(QString, prefix);
        QFETCH(QString, shown);
        QWidget window;
        // Before it is shown the counter displays the prefix and 0. Counting to the target happens
        // only after the window is shown, and QTRY waits up to 10 seconds for the final text.
        auto *counter = new AnimatedCounter(value, 120, prefix, QString(), &window);
        QCOMPARE(counter->displayText(), prefix + QStringLiteral("0"));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(counter->displayText(), shown, 10000);
    }

    // A counter narrower than its figure shows the compact form with the whole figure as tooltip; one
    // narrower than even that draws it smaller: no ink reaches its right edge.
    void narrowCounterShowsItsFigureWhole()
    {
        QWidget window;
        window.resize(300, 100);
        // At 26-point bold, this nineteen-digit figure with its prefix cannot fit in 90 pixels.
        auto *counter = new AnimatedCounter(QStringLiteral("-9000000000000000000"), 60, QStringLiteral("KSh "), QString(), &window);
        counter->setTextStyle(26, QFont::Bold);
        counter->setGeometry(0, 0, 90, 40);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!counter->isCounting(), 10000);
        QVERIFY(counter->isCompact());
        // The compact form shortens the figure to a mantissa and exponent, and the tooltip holds
        // it whole with grouping.
        QCOMPARE(counter->displayText(), QStringLiteral("KSh -9e18"));
        QCOMPARE(counter->toolTip(), QStringLiteral("KSh -9,000,000,000,000,000,000"));
        const QImage picture = counter->grab().toImage();
        const int dpr = int(picture.devicePixelRatio());
        // The two rightmost device-pixel columns must be transparent or light (grey above 200),
        // which shows the smaller drawing stops before the edge.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() - 2 * dpr; x < picture.width(); ++x)
                QVERIFY2(qAlpha(picture.pixel(x, y)) == 0 || qGray(picture.pixel(x, y)) > 200,
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

    void counterRestartsOnlyForANewValue()
    {
        QWidget window;
        auto *counter = new AnimatedCounter(QStringLiteral("40"), 80, QString(), QString(), &window);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(counter->shownNumber(), qint64(40), 10000);
        // "40.2" rounds to the same target of 40, so the counter neither restarts nor leaves 40.
        counter->setValue(QStringLiteral("40.2")); // same target
        QVERIFY(!counter->isCounting());
        QCOMPARE(counter->shownNumber(), qint64(40));
        counter->setValue(QStringLiteral("41"));
        // A new target of 41 restarts at once from 0 and then counts up to 41.
        QCOMPARE(counter->shownNumber(), qint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(counter->shownNumber(), qint64(41), 10000);
    }
};

ZEMBORA_TEST_MAIN(TestComponents)
#include "test_components.moc"
