#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QToolButton;

namespace zembora {

class AppButton;
class CustomTextField;
class DialogRoute;
class FormDropdown;
class ManagerInventoryController;
class ResponsiveDialogWrapper;
class SupplierChoice;

// The purchase-order form: a supplier (every supplier is offered, read page after page at each opening),
// an amount above 0 sent as a JSON number, and an optional delivery day typed as YYYY-MM-DD (or picked)
// sent as typed, else null. "Create PO" follows the purchase-order list's busy flag and sends once. After a
// success the form closes its own dialog route, refreshes the orders and shows "Success"; a failure shows
// "Failed to create purchase order: " and the error, and the form keeps its entries.
class AddTransactionDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddTransactionDialog(QWidget *parent = nullptr);

    // Builds the form in its frame (500 wide, full screen below 600) and opens it as the topmost dialog.
    static DialogRoute *open();

    ResponsiveDialogWrapper *wrapper() const { return m_wrapper; }
    AppButton *submitButton() const { return m_submit; }
    FormDropdown *supplierField() const;
    CustomTextField *amountField() const { return m_amount; }
    CustomTextField *dateField() const { return m_date; }
    bool isSubmitting() const { return m_submitting; }

    // {"supplier_id", "total_amount", "expected_delivery_date"} in this order; an empty date is null.
    static QByteArray purchaseOrderBody(qint64 supplierId, double totalAmount, const QString &expectedDeliveryDate);
    QCoro::Task<> submit();

private:
    void syncSubmit();
    void setSubmitting(bool submitting);

    QPointer<ManagerInventoryController> m_controller;
    ResponsiveDialogWrapper *m_wrapper = nullptr;
    SupplierChoice *m_supplier = nullptr;
    CustomTextField *m_amount = nullptr;
    CustomTextField *m_date = nullptr;
    QToolButton *m_pickDate = nullptr;
    AppButton *m_submit = nullptr;
    bool m_submitting = false;
};

} // namespace zembora
