/*
 * Builds the purchase-order form and sends it. The constructor stacks a supplier choice, an amount
 * field, a delivery-day field with a calendar button and the "Create PO" button, and hands them to
 * a ResponsiveDialogWrapper whose close callback closes the route that hosts it. The button's busy
 * state combines the form's own submitting flag with the controller's purchase-order loading flag,
 * and syncSubmit re-evaluates it whenever either changes. submit validates every field, builds the
 * body with purchaseOrderBody, awaits the controller's createTransaction, then either closes the
 * route and refetches or reports the error and re-enables the form.
 */
#include "screens/manager/inventory/add_transaction_dialog.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/dialog_host.h"
#include "screens/manager/inventory/inventory_page.h"
#include "screens/manager/inventory/supplier_choice.h"
#include "utils/app_error.h"
#include "utils/dialog_utils.h"
#include "utils/ordered_json.h"
#include "utils/session_outcome.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_dropdown.h"
#include "widgets/lists/list_parts.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

namespace {

// The same pattern reads the typed day and writes the picked one, so a picked day always parses
// back as valid.
const QString kDayPattern = QStringLiteral("yyyy-MM-dd");

// Fills the field with the picked day (the typed day, else today, is shown first).
QCoro::Task<> pickDeliveryDay(QPointer<CustomTextField> field)
{
    // The field is a QPointer and may already be gone; text that does not match the pattern gives
    // an invalid QDate, which falls back to today on the next line.
    const QDate typed = field ? QDate::fromString(field->text(), kDayPattern) : QDate();
    const QDate today = QDate::currentDate();
    QCoro::Task<std::optional<QDate>> picking =
        DatePickerDialog::pick(typed.isValid() ? typed : today, today.addYears(-1), today.addYears(5));
    // The field is checked again after the await because the form can be destroyed while the
    // picker is open.
    const std::optional<QDate> day = co_await std::move(picking);
    if (day && field) {
        field->setText(day->toString(kDayPattern));
        // A picked day is already in the accepted pattern, so any earlier error no longer applies.
        field->clearError();
    }
}

} // namespace

// inventoryController() may give null; every later use goes through the QPointer and checks it.
AddTransactionDialog::AddTransactionDialog(QWidget *parent) : QWidget(parent), m_controller(inventoryController())
{
    setObjectName(QStringLiteral("addTransactionDialog"));
    using K = CustomTextField::KeyboardType;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_supplier = new SupplierChoice(QStringLiteral("Select Supplier *"), false, m_controller, std::nullopt, this);
    // An unset or empty selection fails; the message shows under the dropdown when the field is
    // validated.
    m_supplier->field()->setValidator([](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value || value->isEmpty())
            return QStringLiteral("Please select a supplier");
        return std::nullopt;
    });
    column->addWidget(m_supplier);

    m_amount = new CustomTextField(QStringLiteral("Total Amount (KES) *"), K::Decimal, positiveNumberFieldValidator,
                                   QStringLiteral("cash"), 1, this);
    m_amount->setObjectName(QStringLiteral("amountField"));
    column->addWidget(m_amount);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    // The validator accepts an empty field, which the body later sends as null.
    m_date = new CustomTextField(QStringLiteral("Expected Delivery Date (YYYY-MM-DD)"), K::DateTime, optionalIsoDateValidator,
                                 QStringLiteral("calendar-event"), 1, this);
    m_date->setObjectName(QStringLiteral("deliveryDateField"));
    dateRow->addWidget(m_date, 1);
    m_pickDate = listparts::iconButton(QStringLiteral("calendar3"), QColor(0x21, 0x96, 0xF3), QStringLiteral("pickDateButton"),
                                       QStringLiteral("Pick a date"), 40);
    dateRow->addWidget(m_pickDate, 0, Qt::AlignTop);
    column->addLayout(dateRow);
    // m_date is passed as a QPointer, so a picker still open after the form is destroyed writes
    // nothing.
    connect(m_pickDate, &QToolButton::clicked, this, [this] { pickDeliveryDay(m_date); });

    m_submit = new AppButton(QStringLiteral("Create PO"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    // Repeated clicks are harmless: submit returns at once while a send is running.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });

    // Without a controller there is no list to follow, and the button depends only on the form's
    // own flag.
    if (m_controller)
        connect(m_controller->purchaseOrdersList(), &PagedListBase::isLoadingChanged, this, &AddTransactionDialog::syncSubmit);
    // Sets the initial state, since the list may already be loading when the form opens.
    syncSubmit();

    QPointer<AddTransactionDialog> self(this);
    // The callback holds a QPointer to the form because it can run after the form has been
    // deleted; it closes whichever route hosts the wrapper.
    m_wrapper = new ResponsiveDialogWrapper(QStringLiteral("New Purchase Order"), this, {m_submit}, [self] {
        if (self)
            if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                r->close();
    });
}

DialogRoute *AddTransactionDialog::open()
{
    auto *dialog = new AddTransactionDialog();
    // The form has no parent here; the wrapper's open returns the route that shows it.
    return dialog->m_wrapper->open();
}

FormDropdown *AddTransactionDialog::supplierField() const
{
    return m_supplier->field();
}

void AddTransactionDialog::syncSubmit()
{
    // Busy while this form sends or while purchase orders load; for example, with no send running
    // but the list loading, the button shows busy and stays disabled.
    const bool busy = m_submitting || (m_controller && m_controller->isLoadingPurchaseOrders());
    m_submit->setBusy(busy);
    m_submit->setEnabled(!busy);
}

void AddTransactionDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    syncSubmit();
}

QByteArray AddTransactionDialog::purchaseOrderBody(qint64 supplierId, double totalAmount, const QString &expectedDeliveryDate)
{
    // OrderedJsonObject keeps the keys in this order. For example, (7, 1500.5, "") gives
    // {"supplier_id":7,"total_amount":1500.5,"expected_delivery_date":null}; a non-empty date goes
    // out exactly as typed.
    return OrderedJsonObject{{QStringLiteral("supplier_id"), supplierId},
                             {QStringLiteral("total_amount"), totalAmount},
                             {QStringLiteral("expected_delivery_date"),
                              expectedDeliveryDate.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(expectedDeliveryDate)}}
        .toJsonText();
}

QCoro::Task<> AddTransactionDialog::submit()
{
    if (m_submitting || !m_controller)
        co_return;
    bool valid = m_supplier->field()->validate();
    // validateAll is evaluated before the &&, so it runs even when the supplier failed, and every
    // field shows its error at once.
    valid = CustomTextField::validateAll(this) && valid;
    // A missing id stops the send even when the dropdown's text passed validation.
    const std::optional<qint64> supplierId = m_supplier->supplierId();
    if (!valid || !supplierId)
        co_return;
    setSubmitting(true);
    // The form, its route and the controller are held as QPointers because any of them may be gone
    // once the await resumes; the session ticket is taken before the send and passed to
    // shownOutcome.
    QPointer<AddTransactionDialog> self(this);
    const QPointer<DialogRoute> route = DialogRoute::of(m_wrapper);
    const QPointer<ManagerInventoryController> controller = m_controller;
    const quint64 session = DialogUtils::sessionTicket();
    std::exception_ptr failure;
    try {
        QCoro::Task<> creating = controller->createTransaction(
            purchaseOrderBody(*supplierId, readDecimal(m_amount->text()).value_or(0), m_date->text()));
        co_await std::move(creating);
    } catch (...) {
        // The failure is kept rather than propagated so one path below reports it.
        failure = std::current_exception();
    }
    // Only a Success or Failure result makes this form open its own dialog; any other result shows
    // nothing here.
    const ShownOutcome shown = shownOutcome(session, failure, QStringLiteral("Purchase order created successfully"),
                                            QStringLiteral("Failed to create purchase order: "));
    if (!failure) {
        // On success the form is not marked idle again; its route closes with true and the orders
        // are fetched again.
        if (route)
            route->close(true);
        if (controller)
            controller->fetchTransactions(true);
        if (shown == ShownOutcome::Success)
            DialogUtils::openSuccessDialog(MessageText(QStringLiteral("Purchase order created successfully")),
                                           TitleText(QStringLiteral("Success")));
        co_return;
    }
    if (shown == ShownOutcome::Failure)
        DialogUtils::showErrorDialog(MessageText(QStringLiteral("Failed to create purchase order: ") + AppError::textOf(failure)),
                                     TitleText(QStringLiteral("Error")));
    // The form may have been destroyed during the send; otherwise the button is enabled again and
    // the entries remain.
    if (self)
        self->setSubmitting(false);
}

} // namespace zembora
