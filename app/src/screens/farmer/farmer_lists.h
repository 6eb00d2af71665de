#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/registry.h"
#include "screens/farmer/farmer_list_view.h"

namespace zembora {

class DateRangeListBase;
class FarmerDeductionsController;
class FarmerDeliveriesController;
class FarmerLoansController;
class FarmerPaymentsController;

// What each of the farmer's lists shows: columns, cells, cards and texts.
FarmerListLayout deliveriesLayout(QPointer<FarmerDeliveriesController> list);
FarmerListLayout paymentsLayout(QPointer<FarmerPaymentsController> list);
FarmerListLayout deductionsLayout(QPointer<FarmerDeductionsController> list);
FarmerListLayout loansLayout(QPointer<FarmerLoansController> list);

// A page of one of the farmer's lists: it finds the list's controller (registering it when absent, so the
// narrow and the wide view share it) and shows the narrow view below 600 wide, the wide one otherwise,
// switching without reloading.
class FarmerListPage : public QWidget {
    Q_OBJECT
public:
    using LayoutFor = std::function<FarmerListLayout()>;
    FarmerListPage(DateRangeListBase *list, LayoutFor listLayout, QWidget *parent = nullptr);
    FarmerListView *view() const { return m_view; }
    DateRangeListBase *list() const;

private:
    void arrange(bool narrow);

    QPointer<DateRangeListBase> m_list;
    LayoutFor m_listLayout;
    FarmerListView *m_view = nullptr;
};

// The deliveries page at "/farmer/deliveries".
class FarmerDeliveriesScreen : public FarmerListPage {
    Q_OBJECT
public:
    explicit FarmerDeliveriesScreen(QWidget *parent = nullptr);

private:
    FarmerDeliveriesScreen(QPointer<FarmerDeliveriesController> list, QWidget *parent);
};

// The registered controller of a type, registered (lazily, tied to the page being built) when absent.
template <class Controller>
QPointer<Controller> registeredController()
{
    Registry &registry = Registry::instance();
    if (!registry.isRegistered<Controller>())
        registry.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
    return registry.find<Controller>();
}

} // namespace zembora
