/*
 * Builds the wide table layout and the narrow card layout of an inventory list from one
 * InventoryListSetup. Both look up their paged list through the controller, keep it as a QPointer
 * so their callbacks can check that it still exists, and read each row's JSON with recordAt.
 * inventoryCountLine builds the "N <noun>s found" style line and can show a custom text during the
 * first load. viewDetailsButton makes the per-row button that routes to a record's details
 * location.
 */
#include "screens/manager/inventory/inventory_list_page.h"

#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/router.h"
#include "screens/manager/inventory/inventory_page.h"
#include "widgets/app_button.h"
#include "widgets/lists/card_list.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/table_panel.h"
#include "widgets/page_writes.h"
#include "widgets/unified_table_pagination.h"

namespace zembora {

namespace {

QPointer<PagedListBase> listOf(const InventoryListSetup &setup)
{
    // Without a controller there is no list, and every callback below sees null.
    ManagerInventoryController *c = inventoryController();
    return c ? setup.list(c) : nullptr;
}

// The JSON object of row `row` of an inventory list.
QJsonObject recordAt(PagedListBase *list, int row)
{
    // Precondition: the setup's list must be a ManagerInventoryController::List, because the cast
    // is not checked.
    return static_cast<ManagerInventoryController::List *>(list)->at(row).json;
}

} // namespace

QString inventoryCountLine(PagedListBase *list, const QString &noun, const QString &loadingText)
{
    // A gone or missing list shows no count line.
    if (!list)
        return {};
    // The custom text applies only while the first load runs with no rows, for example loading
    // with count 0 and "Loading suppliers..."; once rows exist, the usual count line takes over.
    if (!loadingText.isEmpty() && list->isLoading() && list->count() == 0)
        return loadingText;
    return inventory::countLine(list->totalItems(), list->isLoading(), list->count() == 0, noun);
}

QToolButton *inventory::viewDetailsButton(const QJsonObject &record, const QString &location, const QString &tooltip, int size)
{
    QToolButton *view = listparts::iconButton(QStringLiteral("eye"), QColor(0x25, 0x63, 0xEB), QStringLiteral("viewButton"),
                                              tooltip, size);
    const std::optional<qint64> id = idOf(record);
    // A record without an integer id gets a disabled button and no click handler.
    view->setEnabled(id.has_value());
    if (id)
        QObject::connect(view, &QToolButton::clicked, view,
                         [target = location + QString::number(*id)] { Router::instance().push(target); });
    return view;
}

InventoryListDesktop::InventoryListDesktop(const InventoryListSetup &setup, QWidget *parent) : QWidget(parent)
{
    setObjectName(setup.name + QStringLiteral("Desktop"));
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 40, QStringLiteral("Refresh"));
    QList<QWidget *> buttons{refresh};
    // Pages without an add text get no add button and no create mark.
    if (!setup.addText.isEmpty()) {
        auto *add = new AppButton(setup.addText, AppButton::Variant::Filled);
        add->setObjectName(QStringLiteral("addButton"));
        add->setIconName(QStringLiteral("plus-lg"), 18);
        connect(add, &QPushButton::clicked, this, setup.openAdd);
        PageWrites::markCreate(add, setup.createKind);
        buttons.append(add);
    }
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(setup.wideTitle, setup.wideSubtitle, buttons));
    const QPointer<PagedListBase> list = listOf(setup);
    TablePanel::Options options;
    options.headers = setup.headers;
    options.freeText = setup.freeText;
    // The list is captured as a QPointer, so the line is empty after the list is destroyed.
    options.countLine = [list, noun = setup.noun, loading = setup.loadingText] { return inventoryCountLine(list, noun, loading); };
    options.emptyIcon = setup.emptyIcon;
    options.emptyText = setup.emptyText;
    options.fillRow = [list, fill = setup.fillRow](QTableWidget *table, int row) {
        // Rows are filled only while the list still exists.
        if (list)
            fill(table, row, recordAt(list, row));
    };
    m_panel = new TablePanel(list, std::move(options));
    m_panel->setObjectName(setup.name + QStringLiteral("Panel"));
    // The rows-per-page choice is shown only with fixedRowsPerPage.
    m_panel->pager()->setShowItemsPerPage(setup.fixedRowsPerPage);
    if (setup.fixedRowsPerPage)
        m_panel->pager()->setOnItemsPerPageChanged({}); // the page size stays 5
    column->addWidget(m_panel);
    column->addStretch(1);
    connect(refresh, &QToolButton::clicked, this, [list] {
        if (list)
            list->refresh();
    });
}

InventoryListMobile::InventoryListMobile(const InventoryListSetup &setup, QWidget *parent) : QWidget(parent)
{
    setObjectName(setup.name + QStringLiteral("Mobile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton *refresh = listparts::refreshButton(QStringLiteral("refreshButton"), 36, QString());
    outer->addWidget(listparts::narrowHeader(setup.narrowTitle, refresh));
    const QPointer<PagedListBase> list = listOf(setup);
    CardList::Options options;
    if (setup.narrowCountLine)
        options.countLine = [list, noun = setup.noun, loading = setup.loadingText] { return inventoryCountLine(list, noun, loading); };
    options.numberedPages = setup.numberedCards;
    options.buildCard = [list, build = setup.buildCard](int index) { return build(recordAt(list, index)); };
    options.loaderName = setup.loaderName;
    options.emptyIcon = setup.emptyIcon;
    options.emptyText = setup.emptyText;
    options.loadMoreText = QStringLiteral("Load More");
    m_list = new CardList(list, std::move(options), this);
    outer->addWidget(m_list, 1);
    // The numbered pager is added only when a list exists to bind it to.
    if (setup.numberedCards && list) {
        auto *pager = new UnifiedTablePagination(this);
        pager->setObjectName(QStringLiteral("pager"));
        pager->setShowItemsPerPage(false);
        pager->setPanelPadding(QMargins(16, 12, 16, 12));
        bindPager(pager, list);
        outer->addWidget(pager);
    }
    connect(refresh, &QToolButton::clicked, this, [list] {
        if (list)
            list->refresh();
    });
    // Without an add text, m_fab stays null, and resizeEvent skips its placement.
    if (setup.addText.isEmpty())
        return;
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), setup.addText, this);
    connect(m_fab, &QToolButton::clicked, this, setup.openAdd);
    PageWrites::markCreate(m_fab, setup.createKind);
}

void InventoryListMobile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_fab)
        return;
    // The button is pinned 16 px from the bottom-right corner; for example, a 400×800 page with a
    // 56×56 button places it at (328, 728). raise keeps it above the card list.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

} // namespace zembora
