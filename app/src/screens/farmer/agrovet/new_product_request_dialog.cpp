/*
 * A card that collects a product and a positive quantity and sends them through the controller's
 * createRequest. The dropdown lists the catalogue records that have a strictly integer "id",
 * showing "name" and storing the id as text. submit validates both fields, locks the form through
 * setSubmitting while createRequest is awaited, closes its route with true on success and unlocks
 * the form on failure. The canPop from dialogOptions refuses to pop while a submit is running, and
 * open builds the dialog only when a DialogHost is current.
 */
#include "screens/farmer/agrovet/new_product_request_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controllers/farmer/farmer_inventory_controller.h"
#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

const QColor kBlue(0x25, 0x63, 0xEB);

} // namespace

// "" gives "Please enter quantity"; text that readDecimal cannot read, or a value of 0 or below
// such as "0", gives "Enter a valid positive number"; "2.5" gives no error.
std::optional<QString> NewProductRequestDialog::quantityError(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Please enter quantity");
    const std::optional<double> value = readDecimal(text);
    if (!value || *value <= 0)
        return QStringLiteral("Enter a valid positive number");
    return std::nullopt;
}

NewProductRequestDialog::NewProductRequestDialog(const QList<QJsonObject> &products,
                                                 QPointer<FarmerInventoryController> controller, QWidget *parent)
    : SurfaceCard(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("newRequestDialog"));
    setRadius(20);
    setPreferredWidth(440);
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xEE, 0xEE); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(0);
    auto *title = new TextLabel(QStringLiteral("New Product Request"), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setTextStyle(20, QFont::Bold);
    column->addWidget(title);
    column->addSpacing(16);
    auto *prompt = new TextLabel(QStringLiteral("Select a product to request:"), this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setTextStyle(14)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    column->addWidget(prompt);
    column->addSpacing(12);

    m_product = new FormDropdown(QStringLiteral("Product"), QStringLiteral("box-seam"), this);
    m_product->setObjectName(QStringLiteral("productField"));
    QList<FormDropdown::Item> items;
    // Records without an integer id are dropped and cannot be chosen; a record without a name
    // shows an empty label.
    for (const QJsonObject &p : products)
        if (const std::optional<qint64> id = json::strictInteger(p.value(QLatin1String("id"))))
            items.append({p.value(QLatin1String("name")).toString(), QString::number(*id)});
    m_product->setItems(items);
    m_product->setValidator([](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value)
            return QStringLiteral("Please select a product");
        return std::nullopt;
    });
    // Choices made while submitting are ignored, and so is an empty choice, so the field keeps its
    // previous value.
    connect(m_product, &FormDropdown::chosen, this, [this](std::optional<QString> value) {
        if (!value || m_submitting)
            return;
        m_product->setValue(value);
        m_product->clearError();
    });
    column->addWidget(m_product);
    column->addSpacing(16);

    m_quantity = new CustomTextField(QStringLiteral("Quantity"), CustomTextField::KeyboardType::Decimal, &quantityError,
                                     QStringLiteral("123"), 1, this);
    m_quantity->setObjectName(QStringLiteral("quantityField"));
    // Pressing Enter in the quantity field submits, the same as the button.
    connect(m_quantity->lineEdit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    // Any edit to the quantity clears its shown error.
    connect(m_quantity->lineEdit(), &QLineEdit::textChanged, m_quantity, &CustomTextField::clearError);
    column->addWidget(m_quantity);
    column->addSpacing(24);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(12);
    actions->addStretch(1);
    m_cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Text, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_submit = new AppButton(QStringLiteral("Submit Request"), AppButton::Variant::Filled, this);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setColors(kBlue, Qt::white);
    m_submit->setMinimumWidth(150);
    actions->addWidget(m_cancel);
    actions->addWidget(m_submit);
    column->addLayout(actions);
    connect(m_cancel, &QPushButton::clicked, this, [] { DialogHost::back(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
}

DialogOptions NewProductRequestDialog::dialogOptions(QPointer<NewProductRequestDialog> dialog)
{
    DialogOptions o;
    o.barrierDismissible = true;
    o.shadow = SoftShadow{QColor(0, 0, 0, 38), QPointF(0, 12), 28, 0};
    o.cornerRadius = 20;
    o.name = QStringLiteral("newRequestLayer");
    // The dialog is captured as a QPointer, so once it is deleted popping is allowed; while it
    // exists, popping is refused during a submit.
    o.canPop = [dialog] { return !dialog || !dialog->isSubmitting(); };
    return o;
}

DialogRoute *NewProductRequestDialog::open(const QList<QJsonObject> &products, QPointer<FarmerInventoryController> controller)
{
    // Without a current host nothing is created and the result is null.
    if (!DialogHost::current())
        return nullptr;
    auto *dialog = new NewProductRequestDialog(products, std::move(controller));
    return DialogHost::open(dialog, dialogOptions(dialog));
}

// A single switch that locks or unlocks every control the user could change during a submit, and
// the flag that submit and the chosen handler check.
void NewProductRequestDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
    m_cancel->setEnabled(!submitting);
    m_quantity->lineEdit()->setReadOnly(submitting);
    m_product->setChoiceEnabled(!submitting);
}

QCoro::Task<> NewProductRequestDialog::submit()
{
    // Guards against re-entry: a second Enter or click during a submit returns at once.
    if (m_submitting)
        co_return;
    // Both fields are validated before the results are checked, so both can show their errors at
    // the same time.
    const bool productValid = m_product->validate();
    const bool quantityValid = m_quantity->validate();
    const std::optional<double> quantity = readDecimal(m_quantity->text());
    // The dropdown value is the id as decimal text, set in the constructor, and is converted back
    // here.
    const std::optional<qint64> productId = m_product->value() ? std::optional<qint64>(m_product->value()->toLongLong())
                                                               : std::nullopt;
    if (!productValid || !quantityValid || !quantity || !productId || !m_controller)
        co_return;
    setSubmitting(true);
    // The dialog may be closed and deleted while createRequest is awaited, so after resuming only
    // the guarded pointer is used.
    QPointer<NewProductRequestDialog> self(this);
    QCoro::Task<bool> creating = m_controller->createRequest(*productId, *quantity);
    const bool created = co_await std::move(creating);
    if (!self)
        co_return;
    if (created) {
        // Closes the hosting route with true as the result after a successful create.
        if (DialogRoute *route = DialogRoute::of(self))
            route->close(true);
        co_return;
    }
    // After a failed create the form is unlocked so the user can try again or cancel.
    self->setSubmitting(false);
}

} // namespace zembora
