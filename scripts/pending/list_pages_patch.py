import re,sys
root='/work/wt/purchasing/app/src/'
def edit(path, old, new, count=1):
    p=root+path
    s=open(p).read()
    if old not in s:
        print("MISSING in", path, ":", old[:60]); return
    s=s.replace(old,new,count)
    open(p,'w').write(s)

# controller: one fulfilment per order; a create of unknown outcome reloads page 1
h='controllers/manager/manager_inventory_controller.h'
edit(h,'''    QCoro::Task<> fulfillPurchaseOrder(qint64 id);
''','''    QCoro::Task<> fulfillPurchaseOrder(qint64 id);
    // Whether a fulfilment of this order runs; a second one for it returns at once meanwhile.
    bool isFulfilling(qint64 id) const { return m_fulfilling.contains(id); }
''')
edit(h,'''    void supplierOptionsChanged();
''','''    void supplierOptionsChanged();
    void fulfillingChanged();
''')
edit(h,'''    QCoro::Task<bool> runWrite(''','''    QCoro::Task<> runFulfilment(qint64 id);
    QCoro::Task<bool> runWrite(''')
edit(h,'''    QPointer<DialogRoute> m_loadErrorDialog;
''','''    QPointer<DialogRoute> m_loadErrorDialog;
    QSet<qint64> m_fulfilling;
''')
edit(h,'#include <QPointer>\n','#include <QPointer>\n#include <QSet>\n')
c='controllers/manager/manager_inventory_controller.cpp'
edit(c,'''QCoro::Task<> ManagerInventoryController::createTransaction(QByteArray body)
{
    return m_purchaseOrders.write(m_api.createPurchaseOrder(std::move(body)));
}

QCoro::Task<> ManagerInventoryController::fulfillPurchaseOrder(qint64 id)
{''','''QCoro::Task<> ManagerInventoryController::createTransaction(QByteArray body)
{
    QPointer<ManagerInventoryController> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> writing = m_purchaseOrders.write(m_api.createPurchaseOrder(std::move(body)));
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The order may have arrived all the same: page 1 shows whether it did.
    if (self && SyncService::shouldQueue(failure))
        self->m_purchaseOrders.reload();
    std::rethrow_exception(failure);
}

QCoro::Task<> ManagerInventoryController::fulfillPurchaseOrder(qint64 id)
{
    if (m_fulfilling.contains(id))
        co_return;
    QPointer<ManagerInventoryController> self(this);
    m_fulfilling.insert(id);
    emit fulfillingChanged();
    QCoro::Task<> running = runFulfilment(id);
    co_await std::move(running);
    if (!self)
        co_return;
    self->m_fulfilling.remove(id);
    emit self->fulfillingChanged();
}

QCoro::Task<> ManagerInventoryController::runFulfilment(qint64 id)
{''')

# card list: a numbered pager pages it
cl='widgets/lists/card_list.h'
edit(cl,'''        QString loadMoreText;
    };''','''        QString loadMoreText;
        // Paged by a numbered pager outside the list: no loader, every page ends with the "end" space.
        bool numberedPages = false;
    };''')
edit('widgets/lists/card_list.cpp','''    else if (hasRows && m_list->page() >= m_list->totalPages())''','''    else if (hasRows && (m_options.numberedPages || m_list->page() >= m_list->totalPages()))''')
edit('widgets/lists/card_list.cpp','''    m_count->setPlainText(m_options.countLine ? m_options.countLine() : QString());''','''    m_count->setPlainText(m_options.countLine ? m_options.countLine() : QString());
    m_count->setVisible(bool(m_options.countLine));''')

# list pages: optional add button, a loading text of their own, numbered narrow pages, a fixed page size shown
lh='screens/manager/inventory/inventory_list_page.h'
edit(lh,'''    std::function<void()> openAdd;
};''','''    std::function<void()> openAdd; // with `addText`; no add button without one
    QString loadingText;           // the count line while the first load runs, else "Loading <noun>s..."
    bool narrowCountLine = true;   // the narrow list shows the count line
    bool numberedCards = false;    // the narrow list pages with the numbered pager, not "Load More"
    bool fixedRowsPerPage = false; // the wide pager shows its rows-per-page choice, held at the page size
};''')
edit(lh,'''QString inventoryCountLine(PagedListBase *list, const QString &noun);''','''QString inventoryCountLine(PagedListBase *list, const QString &noun, const QString &loadingText = {});''')
lc='screens/manager/inventory/inventory_list_page.cpp'
edit(lc,'''QString inventoryCountLine(PagedListBase *list, const QString &noun)
{
    if (!list)
        return {};
''','''QString inventoryCountLine(PagedListBase *list, const QString &noun, const QString &loadingText)
{
    if (!list)
        return {};
    if (!loadingText.isEmpty() && list->isLoading() && list->count() == 0)
        return loadingText;
''')
edit(lc,'''    auto *add = new AppButton(spec.addText, AppButton::Variant::Filled);
    add->setObjectName(QStringLiteral("addButton"));
    add->setIconName(QStringLiteral("plus-lg"), 18);
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(spec.wideTitle, spec.wideSubtitle, {refresh, add}));''','''    QList<QWidget *> buttons{refresh};
    if (!spec.addText.isEmpty()) {
        auto *add = new AppButton(spec.addText, AppButton::Variant::Filled);
        add->setObjectName(QStringLiteral("addButton"));
        add->setIconName(QStringLiteral("plus-lg"), 18);
        connect(add, &QPushButton::clicked, this, spec.openAdd);
        buttons.append(add);
    }
    QVBoxLayout *column = listparts::widePage(this, listparts::pageHeader(spec.wideTitle, spec.wideSubtitle, buttons));''')
edit(lc,'''    options.countLine = [list, noun = spec.noun] { return inventoryCountLine(list, noun); };
    options.emptyIcon = spec.emptyIcon;
    options.emptyText = spec.emptyText;
    options.fillRow''','''    options.countLine = [list, noun = spec.noun, loading = spec.loadingText] { return inventoryCountLine(list, noun, loading); };
    options.emptyIcon = spec.emptyIcon;
    options.emptyText = spec.emptyText;
    options.fillRow''')
edit(lc,'''    m_panel->pager()->setShowItemsPerPage(false);''','''    m_panel->pager()->setShowItemsPerPage(spec.fixedRowsPerPage);
    if (spec.fixedRowsPerPage)
        m_panel->pager()->setOnItemsPerPageChanged({}); // the page size stays 5''')
edit(lc,'''    connect(add, &QPushButton::clicked, this, spec.openAdd);
}''','''}''')
edit(lc,'''    options.countLine = [list, noun = spec.noun] { return inventoryCountLine(list, noun); };
    options.buildCard''','''    if (spec.narrowCountLine)
        options.countLine = [list, noun = spec.noun, loading = spec.loadingText] { return inventoryCountLine(list, noun, loading); };
    options.numberedPages = spec.numberedCards;
    options.buildCard''')
edit(lc,'''    outer->addWidget(m_list, 1);
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), spec.addText, this);
    connect(refresh, &QToolButton::clicked, this, [list] {
        if (list)
            list->refresh();
    });
    connect(m_fab, &QToolButton::clicked, this, spec.openAdd);
}''','''    outer->addWidget(m_list, 1);
    if (spec.numberedCards && list) {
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
    if (spec.addText.isEmpty())
        return;
    m_fab = listparts::floatingAddButton(QStringLiteral("addButton"), spec.addText, this);
    connect(m_fab, &QToolButton::clicked, this, spec.openAdd);
}''')
edit(lc,'''    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();''','''    if (!m_fab)
        return;
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();''')

# the section shows the three views
ms='screens/manager/inventory/manager_inventory_screen.cpp'
edit(ms,'''        m_content = new ComingSoonCard(QStringLiteral("MANAGER STOCK TRANSACTIONS"), this);''','''        m_content = new ManagerStockTransactionsScreen(this);''')
edit(ms,'''        m_content = new ComingSoonCard(QStringLiteral("MANAGER PURCHASE ORDERS"), this);''','''        m_content = new ManagerTransactionsScreen(this);''')
edit(ms,'''        m_content = new ComingSoonCard(QStringLiteral("MANAGER INVOICES"), this);''','''        m_content = new ManagerInvoicesScreen(this);''')
edit(ms,'''#include "screens/manager/inventory/manager_product_details_screen.h"''','''#include "screens/manager/inventory/manager_invoices_screen.h"
#include "screens/manager/inventory/manager_product_details_screen.h"''')
edit(ms,'''#include "screens/manager/inventory/manager_products_screen.h"''','''#include "screens/manager/inventory/manager_products_screen.h"
#include "screens/manager/inventory/manager_stock_transactions_screen.h"''')
edit(ms,'''#include "screens/manager/inventory/manager_suppliers_screen.h"''','''#include "screens/manager/inventory/manager_suppliers_screen.h"
#include "screens/manager/inventory/manager_transactions_screen.h"''')
