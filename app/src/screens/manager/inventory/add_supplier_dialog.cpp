/*
 * Builds the supplier form: five text fields with only the name required, phone and email side by
 * side, all wrapped in a ResponsiveDialogWrapper whose one action saves. Given an existing record,
 * the form fills the fields from it, retitles the dialog and saves as an update on the record's
 * id; otherwise it creates a new supplier. The save follows the same steps as the product form: a
 * guard, a busy state, then a create, an update or an already-finished false result, passed to
 * inventory::finishSave with the dialog route and a callback that clears the busy state.
 */
#include "screens/manager/inventory/add_supplier_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/done_task.h"
#include "screens/manager/inventory/inventory_page.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

AddSupplierDialog::AddSupplierDialog(std::optional<QJsonObject> supplier, QWidget *parent)
    : QWidget(parent), m_supplier(std::move(supplier)), m_controller(inventoryController())
{
    setObjectName(QStringLiteral("addSupplierDialog"));
    using K = CustomTextField::KeyboardType;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Only the name gets a validator, so the other four fields may be left empty.
    m_name = new CustomTextField(QStringLiteral("Supplier Name"), K::Text, requiredFieldValidator, QStringLiteral("shop"), 1, this);
    m_name->setObjectName(QStringLiteral("supplierNameField"));
    column->addWidget(m_name);
    m_contact = new CustomTextField(QStringLiteral("Contact Person"), K::Text, {}, QStringLiteral("person"), 1, this);
    m_contact->setObjectName(QStringLiteral("contactPersonField"));
    column->addWidget(m_contact);
    m_phone = new CustomTextField(QStringLiteral("Phone Number"), K::Text, {}, QStringLiteral("telephone"), 1, this);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_email = new CustomTextField(QStringLiteral("Email"), K::Text, {}, QStringLiteral("envelope"), 1, this);
    m_email->setObjectName(QStringLiteral("emailField"));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(m_phone, 1);
    row->addWidget(m_email, 1);
    column->addLayout(row);
    m_address = new CustomTextField(QStringLiteral("Address"), K::Text, {}, QStringLiteral("geo-alt"), 2, this);
    m_address->setObjectName(QStringLiteral("addressField"));
    column->addWidget(m_address);
    // When editing, each field starts from the record's value, and a missing key leaves it empty.
    if (m_supplier) {
        m_name->setText(inventory::valueOr(*m_supplier, "name", QString()));
        m_contact->setText(inventory::valueOr(*m_supplier, "contact_person", QString()));
        m_phone->setText(inventory::valueOr(*m_supplier, "phone", QString()));
        m_email->setText(inventory::valueOr(*m_supplier, "email", QString()));
        m_address->setText(inventory::valueOr(*m_supplier, "address", QString()));
    }

    m_submit = new AppButton(QStringLiteral("Save Supplier"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    // The returned task is dropped. Re-entry is blocked by m_submitting and by the disabled
    // button.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // The close callback checks the QPointer so that it does nothing after the form is destroyed.
    // It closes the wrapper's route only if one exists.
    QPointer<AddSupplierDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(m_supplier ? QStringLiteral("Edit Supplier") : QStringLiteral("Add New Supplier"), this,
                                            {m_submit}, [self] {
                                                if (self)
                                                    if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                                                        r->close();
                                            });
}

DialogRoute *AddSupplierDialog::open(std::optional<QJsonObject> supplier)
{
    // The form is created here without a parent. The caller gets the route that the wrapper's
    // open() returns.
    auto *dialog = new AddSupplierDialog(std::move(supplier));
    return dialog->m_wrapper->open();
}

void AddSupplierDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    // Disabling the button alongside the busy look keeps a second save from starting.
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QByteArray AddSupplierDialog::body() const
{
    // All five values are passed as typed, including empty ones.
    return ManagerInventoryController::supplierBody(m_name->text(), m_contact->text(), m_phone->text(), m_email->text(),
                                                    m_address->text());
}

QCoro::Task<> AddSupplierDialog::submit()
{
    // A running save or any invalid field ends the call before the busy state is set.
    if (m_submitting || !CustomTextField::validateAll(this))
        co_return;
    setSubmitting(true);
    // An edited record whose id cannot be read gives nullopt, and the next step catches this.
    const std::optional<qint64> id = m_supplier ? inventory::idOf(*m_supplier) : std::nullopt;
    // With no controller, or an edited record without an id, the result is an already-finished
    // false, so finishSave still runs the reset. An edit updates by id, and a new supplier is
    // created otherwise.
    QCoro::Task<bool> saving = !m_controller || (m_supplier && !id) ? doneTask(false)
                               : m_supplier                        ? m_controller->updateSupplier(*id, body())
                                                                  : m_controller->createSupplier(body());
    QPointer<AddSupplierDialog> self(this);
    // A named task: temporaries built inside a co_await expression are destroyed twice by this compiler.
    QCoro::Task<> finishing = inventory::finishSave(std::move(saving), DialogRoute::of(m_wrapper), this, [self] {
        if (self)
            self->setSubmitting(false);
    });
    co_await std::move(finishing);
}

} // namespace zembora
