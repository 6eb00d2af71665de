/*
 * Builds the product form as a column of text fields and a supplier choice, then wraps it in a
 * ResponsiveDialogWrapper whose one action is the save button. Given an existing record, the form
 * fills its fields from the record's JSON and switches both the title and the save to an update by
 * the record's id. submit validates the fields, marks the form busy, starts a create or an update,
 * and hands the result to inventory::finishSave together with a callback that clears the busy
 * state. Callbacks that may run after the form is gone hold a QPointer and check it first.
 */
#include "screens/manager/inventory/add_product_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controllers/manager/manager_inventory_controller.h"
#include "platform/dialog_host.h"
#include "platform/done_task.h"
#include "screens/manager/inventory/inventory_page.h"
#include "screens/manager/inventory/supplier_choice.h"
#include "utils/json_readers.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

namespace {

// Creates a field with the given label, keyboard, validator and icon, and names the object so that
// it can be found by name.
CustomTextField *field(const QString &label, CustomTextField::KeyboardType keyboard, CustomTextField::Validator validator,
                       const QString &icon, const QString &name, QWidget *parent)
{
    auto *f = new CustomTextField(label, keyboard, std::move(validator), icon, 1, parent);
    f->setObjectName(name);
    return f;
}

// Puts two fields side by side with equal stretch, 16 apart to match the column's spacing.
QHBoxLayout *pair(QWidget *left, QWidget *right)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

} // namespace

AddProductDialog::AddProductDialog(std::optional<QJsonObject> product, QWidget *parent)
    : QWidget(parent), m_product(std::move(product)), m_controller(inventoryController())
{
    setObjectName(QStringLiteral("addProductDialog"));
    using K = CustomTextField::KeyboardType;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_name = field(QStringLiteral("Product Name"), K::Text, requiredFieldValidator, QStringLiteral("box-seam"),
                   QStringLiteral("productNameField"), this);
    column->addWidget(m_name);
    m_category = field(QStringLiteral("Category"), K::Text, {}, QStringLiteral("grid"), QStringLiteral("categoryField"), this);
    m_unit = field(QStringLiteral("Unit of Measure"), K::Text, {}, QStringLiteral("rulers"), QStringLiteral("unitField"), this);
    column->addLayout(pair(m_category, m_unit));
    m_buying = field(QStringLiteral("Buying Price (KES)"), K::Decimal, nonNegativeNumberFieldValidator,
                     QStringLiteral("cash-stack"), QStringLiteral("buyingPriceField"), this);
    m_selling = field(QStringLiteral("Selling Price (KES)"), K::Decimal, nonNegativeNumberFieldValidator,
                      QStringLiteral("tag"), QStringLiteral("sellingPriceField"), this);
    column->addLayout(pair(m_buying, m_selling));
    m_stock = field(QStringLiteral("Stock Quantity"), K::Decimal, nonNegativeNumberFieldValidator,
                    QStringLiteral("boxes"), QStringLiteral("stockQuantityField"), this);
    column->addWidget(m_stock);

    // When editing, each field starts from the record's value, and a missing key gives empty text.
    if (m_product) {
        const QJsonObject &p = *m_product;
        m_name->setText(inventory::valueOr(p, "name", QString()));
        m_category->setText(inventory::valueOr(p, "category", QString()));
        m_unit->setText(inventory::valueOr(p, "unit_of_measure", QString()));
        m_buying->setText(inventory::valueOr(p, "buying_price", QString()));
        m_selling->setText(inventory::valueOr(p, "selling_price", QString()));
        m_stock->setText(inventory::valueOr(p, "stock_quantity", QString()));
    }
    // An edited product's supplier_id is passed on only when json::strictInteger accepts it. In
    // every other case, and always for a new product, the choice gets nullopt.
    m_supplier = new SupplierChoice(QStringLiteral("Supplier"), true, m_controller,
                                    m_product ? json::strictInteger(m_product->value(QStringLiteral("supplier_id"))) : std::nullopt,
                                    this);
    column->addWidget(m_supplier);

    m_submit = new AppButton(QStringLiteral("Save Product"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(140);
    // The task returned by submit is not kept. A second click while a save is running is stopped
    // by the m_submitting guard and by the disabled button.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // The close callback captures a QPointer so that it does nothing once the form is gone. When
    // the form still exists, it closes the route that holds the wrapper, if there is one.
    QPointer<AddProductDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(m_product ? QStringLiteral("Edit Product") : QStringLiteral("Add New Product"), this,
                                            {m_submit}, [self] {
                                                if (self)
                                                    if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                                                        r->close();
                                            });
}

DialogRoute *AddProductDialog::open(std::optional<QJsonObject> product)
{
    // The form is created here without a parent. The route that the wrapper's open() returns is
    // handed back to the caller.
    auto *dialog = new AddProductDialog(std::move(product));
    return dialog->m_wrapper->open();
}

FormDropdown *AddProductDialog::supplierField() const
{
    return m_supplier->field();
}

std::optional<qint64> AddProductDialog::supplierId() const
{
    return m_supplier->supplierId();
}

void AddProductDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    // The button is disabled as well as shown busy, so it cannot start another save while one is
    // running.
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
}

QByteArray AddProductDialog::body() const
{
    // A number that readDecimal cannot read is sent as 0. Because submit validates first, this
    // fall-back matters only when body() is called on an invalid form.
    return ManagerInventoryController::productBody(m_name->text(), m_category->text(), readDecimal(m_buying->text()).value_or(0),
                                                   readDecimal(m_selling->text()).value_or(0),
                                                   readDecimal(m_stock->text()).value_or(0), m_unit->text(), m_supplier->supplierId());
}

QCoro::Task<> AddProductDialog::submit()
{
    // Returns at once if a save is already running or if any field fails validation. In either
    // case the busy state is never set.
    if (m_submitting || !CustomTextField::validateAll(this))
        co_return;
    setSubmitting(true);
    // An edited record with no readable id gives nullopt here. That case is caught by the next
    // step.
    const std::optional<qint64> id = m_product ? inventory::idOf(*m_product) : std::nullopt;
    // There are three cases. With no controller, or an edited record without an id, the result is
    // an already-finished false, which still goes through finishSave like a failed save so that
    // the busy state is cleared. An edit updates by id. Otherwise a new product is created.
    QCoro::Task<bool> saving = !m_controller || (m_product && !id) ? doneTask(false)
                               : m_product                        ? m_controller->updateProduct(*id, body())
                                                                  : m_controller->createProduct(body());
    QPointer<AddProductDialog> self(this);
    // A named task: temporaries built inside a co_await expression are destroyed twice by this compiler.
    QCoro::Task<> finishing = inventory::finishSave(std::move(saving), DialogRoute::of(m_wrapper), this, [self] {
        if (self)
            self->setSubmitting(false);
    });
    co_await std::move(finishing);
}

} // namespace zembora
