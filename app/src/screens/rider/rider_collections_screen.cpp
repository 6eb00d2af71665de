/*
 * Shows the rider's milk collections either as a paged table or as a card list, with WidthSwitch
 * choosing which of the two to build. Both views take the list() of the registered
 * RiderCollectionsController and hand it to TablePanel or CardList, which call back into fillRow
 * or buildCard for each row index. Refresh buttons ask the controller to fetch again, and both add
 * buttons open RiderAddCollectionDialog and are marked with PageWrites as collection creates. The
 * count text for both views comes from RiderCollectionsScreen::countLine.
 */
#include "screens/rider/rider_collections_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/rider/rider_collections_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/registry.h"
#include "screens/manager/operations/add_collection_dialog.h"
#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/collection_rows.h"
#include "widgets/lists/info_row.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/text_label.h"
#include "widgets/unified_table_pagination.h"
#include "widgets/width_switch.h"

namespace zembora {

namespace {

using collectionrows::kBlue;
using collectionrows::kIndigo;
using collectionrows::kOrange;

// Only looks the controller up and never registers it, so this can return null. The views guard
// their refresh lambdas and the list pointer against that.
RiderCollectionsController *controllerOf()
{
    return Registry::instance().find<RiderCollectionsController>();
}

// Short local name for CollectionRowText::present, used for every JSON field read below.
QString present(const QJsonObject &row, const char *key)
{
    return CollectionRowText::present(row, key);
}

} // namespace

QString RiderCollectionsScreen::countLine(const RiderCollectionsController *c)
{
    // A missing controller gives an empty line rather than a loading text.
    if (!c)
        return {};
    // The loading text shows only while no rows have arrived yet. A refetch with rows already on
    // screen keeps showing the total.
    if (c->isLoading() && c->collections().isEmpty())
        return QStringLiteral("Loading collections...");
    return CollectionRowText::countLine(c->totalItems());
}

RiderCollectionsScreen::RiderCollectionsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RiderCollectionsScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // WidthSwitch calls this factory with `mobile` set for narrow widths. Each call builds a fresh
    // view, and each view looks the controller up again in its constructor.
    layout->addWidget(new WidthSwitch([](bool mobile) -> QWidget * {
        if (mobile)
            return new RiderCollectionsMobile();
        return new RiderCollectionsDesktop();
    }));
}

// --- Wide ---

RiderCollectionsDesktop::RiderCollectionsDesktop(QWidget *parent) : QWidget(parent), m_controller(controllerOf())
{
    setObjectName(QStringLiteral("RiderCollectionsDesktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"), false);
    auto *record = new AppButton(QStringLiteral("Record Collection"), AppButton::Variant::Filled);
    record->setObjectName(QStringLiteral("recordCollectionButton"));
    record->setIconName(QStringLiteral("plus-lg"), 18);
    QVBoxLayout *column = listparts::widePage(
        this, listparts::pageHeader(QStringLiteral("My Collections"), QStringLiteral("View your daily milk intakes and record new ones"),
                                    {refresh, record}));
    // The lambdas below capture this guarded copy rather than `this`, so they do not depend on the
    // view still being alive.
    QPointer<RiderCollectionsController> c = m_controller;
    TablePanel::Options options;
    options.headers = {QStringLiteral("Date & Session"), QStringLiteral("Farmer"), QStringLiteral("Route"), QStringLiteral("Litres"),
                       QStringLiteral("Quality")};
    // These two columns are the ones allowed to give way when the table is narrow, leaving date,
    // litres and quality at full width.
    options.freeText = {QStringLiteral("Farmer"), QStringLiteral("Route")};
    options.countLine = [c] { return RiderCollectionsScreen::countLine(c); };
    options.emptyIcon = QStringLiteral("droplet");
    options.emptyText = QStringLiteral("No Milk Collections Found");
    // Table row r is list row r, so TablePanel must ask only for indices the controller's list
    // currently holds.
    options.fillRow = [c](QTableWidget *table, int r) {
        const QJsonObject row = c->list()->at(r);
        table->setItem(r, 0, collectionrows::dateCell(row));
        // The farmer cell has two lines: the name, falling back to "Unknown Farmer", then the
        // farmer number. The number may be empty, which leaves a bare trailing line.
        table->setItem(r, 1, collectionrows::cell(CollectionRowText::orFallback(present(row, "farmer_name"), QStringLiteral("Unknown Farmer")) +
                                                  QLatin1Char('\n') + present(row, "farmer_number")));
        table->setItem(r, 2, collectionrows::cell(CollectionRowText::orFallback(present(row, "route_name"), QStringLiteral("No Route"))));
        QTableWidgetItem *litres = collectionrows::litresCell(row);
        litres->setData(Qt::ForegroundRole, QColor(0x21, 0x96, 0xF3)); // bold and blue
        table->setItem(r, 3, litres);
        table->setItem(r, 4, collectionrows::qualityCell(row));
    };
    // Without a controller the panel is given no list instead of dereferencing a null pointer
    // here.
    m_panel = new TablePanel(c ? c->list() : nullptr, std::move(options));
    m_panel->setObjectName(QStringLiteral("collectionsPanel"));
    m_panel->table()->setItemDelegate(new CollectionCellDelegate(m_panel->table()));
    // Mouse tracking makes the table receive move events even when no button is held.
    m_panel->table()->setMouseTracking(true);
    m_panel->pager()->setShowItemsPerPage(false); // ten to a page, always
    column->addWidget(m_panel);
    column->addStretch(1);
    // The guard covers a controller that was never found, or one destroyed after the view was
    // built.
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchCollections(true);
    });
    connect(record, &QPushButton::clicked, this, [] { RiderAddCollectionDialog::open(); });
    PageWrites::markCreate(record, writekind::kCollection);
}

// --- Narrow ---

RiderCollectionsMobile::RiderCollectionsMobile(QWidget *parent) : QWidget(parent), m_controller(controllerOf())
{
    setObjectName(QStringLiteral("RiderCollectionsMobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(QStringLiteral("My Collections"), refresh));
    QPointer<RiderCollectionsController> c = m_controller;
    CardList::Options options;
    options.countLine = [c] { return RiderCollectionsScreen::countLine(c); };
    // CardList asks for cards by index. buildCard is static and needs only the JSON row, so it
    // does not depend on this view.
    options.buildCard = [c](int index) { return buildCard(c->list()->at(index)); };
    options.loaderName = QStringLiteral("collections-list-loader");
    options.emptyIcon = QStringLiteral("droplet");
    options.emptyText = QStringLiteral("No Collections Found");
    m_list = new CardList(c ? c->list() : nullptr, std::move(options), this);
    outer->addWidget(m_list, 1);
    // The floating button is a child of this widget but not part of the layout, so resizeEvent has
    // to place it.
    m_fab = listparts::floatingAddButton(QStringLiteral("addCollectionFab"), QStringLiteral("Record Collection"), this);
    connect(refresh, &QToolButton::clicked, this, [c] {
        if (c)
            c->fetchCollections(true);
    });
    connect(m_fab, &QToolButton::clicked, this, [] { RiderAddCollectionDialog::open(); });
    PageWrites::markCreate(m_fab, writekind::kCollection);
}

void RiderCollectionsMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps a 16 px gap from the right and bottom edges. For example, a 400×700 view with a 56×56
    // button places it at (328, 628). raise keeps it above the card list, which was added earlier.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

QWidget *RiderCollectionsMobile::buildCard(const QJsonObject &row)
{
    // Pending rows, those still waiting to be sent, get CollectionCard's pending look. `morning`
    // picks the sun or moon icon and the orange or indigo colour for the whole card.
    const bool pending = CollectionRowText::isPending(row);
    const bool morning = CollectionRowText::isMorning(row);
    auto *card = new CollectionCard(pending);
    card->setObjectName(QStringLiteral("collectionCard"));
    card->setProperty("sessionIcon", morning ? QStringLiteral("sun") : QStringLiteral("moon"));
    auto *v = new QVBoxLayout(card);
    // The left margin clears the card's stripe plus 14 px, matching the 14 px on the right.
    v->setContentsMargins(CollectionCard::kStripe + 14, 12, 14, 12);
    v->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    const QColor sessionColor = morning ? kOrange : kIndigo;
    auto *tile = new IconView(morning ? QStringLiteral("sun") : QStringLiteral("moon"), 20, sessionColor, card);
    tile->setObjectName(QStringLiteral("sessionTile"));
    tile->setFixedSize(40, 40);
    QColor tint = sessionColor;
    // The tile's background is the session colour at 12% opacity. HexArgb keeps that alpha in the
    // style sheet string, which plain name() would drop.
    tint.setAlphaF(0.12);
    tile->setStyleSheet(QStringLiteral("#sessionTile{background:%1;border-radius:10px;}").arg(tint.name(QColor::HexArgb)));
    // A custom widget paints a style sheet background only when it has WA_StyledBackground, so
    // without it the tint would not show.
    tile->setAttribute(Qt::WA_StyledBackground);
    top->addWidget(tile, 0, Qt::AlignTop);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    who->addWidget(listparts::label(CollectionRowText::orFallback(present(row, "farmer_name"), QStringLiteral("Unknown Farmer")),
                                    QStringLiteral("farmerName"), 16, QFont::Bold));
    // The number line is left out entirely when the row has none, rather than showing an empty
    // label.
    if (const QString number = present(row, "farmer_number"); !number.isEmpty())
        who->addWidget(listparts::label(number, QStringLiteral("farmerNumber"), 12, QFont::Normal, true));
    who->addStretch(1);
    top->addLayout(who, 1);
    top->addLayout(collectionrows::amountColumn(row, card, kBlue));
    v->addLayout(top);
    v->addWidget(collectionrows::cardDivider(card));

    v->addWidget(infoRow(QStringLiteral("calendar3"), QStringLiteral("Date"), CollectionRowText::date(row), card));
    v->addWidget(infoRow(QStringLiteral("signpost-split"), QStringLiteral("Route"),
                         CollectionRowText::orFallback(present(row, "route_name"), QStringLiteral("N/A")), card));
    const QString temperature = present(row, "temperature");
    const QString density = present(row, "density");
    // The quality text joins whatever is present. Temperature "4" and density "1.03" give "4°C •
    // D: 1.03"; density alone gives "D: 1.03"; with neither, the row is left out.
    if (!temperature.isEmpty() || !density.isEmpty()) {
        QString quality = temperature.isEmpty() ? QString() : temperature + QStringLiteral("°C");
        if (!temperature.isEmpty() && !density.isEmpty())
            quality += QStringLiteral(" • ");
        if (!density.isEmpty())
            quality += QStringLiteral("D: ") + density;
        v->addWidget(infoRow(QStringLiteral("thermometer-half"), QStringLiteral("Quality"), quality, card));
    }
    return card;
}

} // namespace zembora
