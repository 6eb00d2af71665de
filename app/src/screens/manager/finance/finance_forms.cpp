/*
 * Builds the deduction and loan forms on a shared base. The base owns the farmer dropdown, the
 * Submit button and the dialog wrapper. Each subclass adds its fields through finish and supplies
 * body and save. Submit checks every field and then awaits the subclass's save, which calls the
 * finance controller. Only on success does it close the form's route and open a success dialog.
 * The farmer choices are rebuilt whenever the controller announces farmersChanged.
 */
#include "screens/manager/finance/finance_forms.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVBoxLayout>

#include "controllers/manager/manager_finance_controller.h"
#include "platform/dialog_host.h"
#include "screens/manager/finance/finance_form_checks.h"
#include "screens/manager/finance/finance_lists.h"
#include "utils/dialog_utils.h"
#include "utils/json_readers.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form_dropdown.h"
#include "widgets/responsive_dialog_wrapper.h"

namespace zembora {

namespace {

// These are the values sent as deduction_type. The dropdown shows each one upper-cased, for
// example "ai_service" appears as "AI_SERVICE", and it starts on the first.
const char *const kDeductionTypes[] = {"input", "ai_service", "vet", "transport", "loan", "other"};

QString textOf(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    // A missing or null key becomes an empty part of the farmer label instead of being passed to
    // valueText.
    return v.isUndefined() || v.isNull() ? QString() : json::valueText(v);
}

double numberOf(const CustomTextField *field)
{
    // Unreadable text counts as 0. body only runs after the checks have passed.
    return readDecimal(field->text()).value_or(0);
}

// A dropdown that shows what the user chose.
void showChoices(FormDropdown *dropdown)
{
    // The value is set only when a choice arrives. An empty optional leaves the previous choice in
    // place.
    QObject::connect(dropdown, &FormDropdown::chosen, dropdown, [dropdown](const std::optional<QString> &value) {
        if (value)
            dropdown->setValue(value);
    });
}

} // namespace

FinanceFormDialog::FinanceFormDialog(const QString &objectName, const QString &title, const QString &successMessage)
    : m_successMessage(successMessage), m_controller(financeController())
{
    setObjectName(objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_farmer = new FormDropdown(QStringLiteral("Farmer"), QStringLiteral("person"), this);
    m_farmer->setObjectName(QStringLiteral("farmerField"));
    m_farmer->setValidator([](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value)
            return QStringLiteral("Please select a farmer");
        return std::nullopt;
    });
    showChoices(m_farmer);
    column->addWidget(m_farmer);
    // Fills the choices now from whatever lookup the controller already holds, then again on each
    // farmersChanged.
    syncFarmers();
    if (m_controller)
        connect(m_controller, &ManagerFinanceController::farmersChanged, this, &FinanceFormDialog::syncFarmers);

    m_submit = new AppButton(QStringLiteral("Submit"), AppButton::Variant::Filled);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(120);
    // The task returned by submit is not kept; the coroutine runs on its own until its first
    // suspension.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // The close callback holds a QPointer, so it does nothing once the form is destroyed.
    // Otherwise it closes the route that shows the wrapper.
    QPointer<FinanceFormDialog> self(this);
    m_wrapper = new ResponsiveDialogWrapper(title, this, {m_submit}, [self] {
        if (self)
            if (DialogRoute *r = DialogRoute::of(self->m_wrapper))
                r->close();
    });
}

void FinanceFormDialog::finish(const QList<QWidget *> &fields)
{
    // layout() is the column created in the constructor, so the fields go below the farmer
    // dropdown in the order given.
    for (QWidget *field : fields)
        layout()->addWidget(field);
}

CustomTextField *FinanceFormDialog::numberField(const QString &label, const QString &name, const QString &icon,
                                                std::function<std::optional<QString>(const QString &)> check)
{
    auto *field = new CustomTextField(label, CustomTextField::KeyboardType::Decimal, std::move(check), icon, 1, this);
    field->setObjectName(name);
    return field;
}

void FinanceFormDialog::syncFarmers()
{
    QList<FormDropdown::Item> items;
    if (m_controller)
        for (const QJsonValue &v : m_controller->farmers()) {
            const QJsonObject farmer = v.toObject();
            const std::optional<qint64> id = json::strictInteger(farmer.value(QLatin1String("id")));
            if (!id)
                continue; // a farmer that cannot be sent as an integer id is not offered
            // The label reads "<farmer_number> - <first_name> <last_name>". The value is the id in
            // decimal, for example 42 becomes "42", which farmerId parses back.
            items.append({textOf(farmer, "farmer_number") + QStringLiteral(" - ") + textOf(farmer, "first_name")
                              + QLatin1Char(' ') + textOf(farmer, "last_name"),
                          QString::number(*id)});
        }
    m_farmer->setItems(items);
}

qint64 FinanceFormDialog::farmerId() const
{
    // With no choice, the empty string converts to 0. submit refuses to send in that case because
    // the farmer check fails first.
    return m_farmer->value().value_or(QString()).toLongLong();
}

void FinanceFormDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    // The busy button and the m_submitting guard in submit together stop a second send while one
    // is running.
    m_submit->setEnabled(!submitting);
}

QCoro::Task<> FinanceFormDialog::submit()
{
    if (m_submitting)
        co_return;
    // The farmer is validated on its own line, so its message shows even when validateAll fails
    // and the || would otherwise skip it.
    const bool farmerChosen = m_farmer->validate();
    if (!CustomTextField::validateAll(this) || !farmerChosen)
        co_return;
    // Copied into a local QPointer so the coroutine can check it after it resumes.
    QPointer<ManagerFinanceController> controller = m_controller;
    if (!controller) {
        DialogUtils::openErrorDialog(MessageText(QStringLiteral("The finance page is no longer open.")),
                                     TitleText(QStringLiteral("Error")));
        co_return;
    }
    setSubmitting(true);
    // The form, its route and the message are captured before the await, because the form or its
    // route may be gone when the save ends.
    QPointer<FinanceFormDialog> self(this);
    QPointer<DialogRoute> route = DialogRoute::of(m_wrapper);
    const QString successMessage = m_successMessage;
    // False also when the save ended after its session (the controller has said so on the console).
    QCoro::Task<bool> saving = save(controller, body());
    // body() is built before the first suspension, so later edits do not change what is sent.
    const bool saved = co_await std::move(saving);
    // The form may have been destroyed while the save ran, so busy is cleared only if it still
    // exists.
    if (self)
        self->setSubmitting(false);
    if (!saved)
        co_return;
    // The route is closed only if it is still open, but the success dialog opens either way.
    if (route)
        route->close();
    DialogUtils::openSuccessDialog(MessageText(successMessage), TitleText(QStringLiteral("Success")));
}

// --- Deduction ---

AddDeductionDialog::AddDeductionDialog()
    : FinanceFormDialog(QStringLiteral("addDeductionDialog"), QStringLiteral("Add Deduction"),
                        QStringLiteral("Deduction added successfully."))
{
    m_type = new FormDropdown(QStringLiteral("Deduction Type"), QStringLiteral("tag"), this);
    m_type->setObjectName(QStringLiteral("typeField"));
    QList<FormDropdown::Item> types;
    for (const char *type : kDeductionTypes)
        types.append({QString::fromLatin1(type).toUpper(), QString::fromLatin1(type)});
    m_type->setItems(types);
    // The type starts on "input", the same value body falls back to when the dropdown has none.
    m_type->setValue(types.first().value);
    showChoices(m_type);
    m_amount = numberField(QStringLiteral("Amount"), QStringLiteral("amountField"), QStringLiteral("cash-coin"),
                           [](const QString &t) { return financeform::amountCheck(t, QStringLiteral("Enter amount")); });
    // No check is passed, so the period is never validated and any text is sent as typed.
    m_period = new CustomTextField(QStringLiteral("Recovery Period (YYYY-MM)"), CustomTextField::KeyboardType::Text, {},
                                   QStringLiteral("calendar"), 1, this);
    m_period->setObjectName(QStringLiteral("periodField"));
    m_period->setHint(QStringLiteral("Optional"));
    finish({m_type, m_amount, m_period});
}

DialogRoute *AddDeductionDialog::open()
{
    return (new AddDeductionDialog())->wrapper()->open();
}

OrderedJsonObject AddDeductionDialog::body() const
{
    const QString period = m_period->text();
    // The period is sent as JSON null when the field is empty, otherwise as the exact text.
    return OrderedJsonObject{{QStringLiteral("farmer_id"), farmerId()},
                             {QStringLiteral("deduction_type"), m_type->value().value_or(QStringLiteral("input"))},
                             {QStringLiteral("amount"), numberOf(m_amount)},
                             {QStringLiteral("recovery_period"), period.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(period)}};
}

QCoro::Task<bool> AddDeductionDialog::save(ManagerFinanceController *controller, OrderedJsonObject body)
{
    return controller->addDeduction(std::move(body));
}

// --- Loan ---

IssueLoanDialog::IssueLoanDialog()
    : FinanceFormDialog(QStringLiteral("issueLoanDialog"), QStringLiteral("Issue Loan"), QStringLiteral("Loan issued successfully."))
{
    m_principal = numberField(QStringLiteral("Principal Amount"), QStringLiteral("principalField"), QStringLiteral("cash-coin"),
                              [](const QString &t) { return financeform::amountCheck(t, QStringLiteral("Enter principal amount")); });
    // The rate check is stored inside a child field, so it reaches the principal through a
    // QPointer rather than a raw this.
    QPointer<IssueLoanDialog> self(this);
    m_rate = numberField(QStringLiteral("Interest Rate (%)"), QStringLiteral("rateField"), QStringLiteral("percent"),
                         [self](const QString &t) -> std::optional<QString> {
                             if (auto problem = financeform::rateCheck(t, QStringLiteral("Enter interest rate")))
                                 return problem;
                             // A rate so large that the total leaves the range of a JSON number to the cent.
                             const QString principal = self ? self->m_principal->text() : QString();
                             // The cross-field test runs only when the principal is non-empty and
                             // passes amountCheck, so both readDecimal calls hold a value. For
                             // example, a principal of 1e12 at a rate of 1000 gives 1e15 interest
                             // cents, which is over the bound, so "Rate is too large" is shown.
                             if (!financeform::amountCheck(principal, {}) && principal.size() > 0
                                 && !financeform::loanTotal(*readDecimal(principal), *readDecimal(t)))
                                 return QStringLiteral("Rate is too large");
                             return std::nullopt;
                         });
    // The rate starts at 0 and the installments at 1, so both are valid before the user types
    // anything.
    m_rate->setText(QStringLiteral("0"));
    m_installments = numberField(QStringLiteral("Number of Installments (Months)"), QStringLiteral("installmentsField"),
                                 QStringLiteral("calendar"),
                                 [](const QString &t) { return financeform::installmentsCheck(t, QStringLiteral("Enter installments")); });
    m_installments->setText(QStringLiteral("1"));
    finish({m_principal, m_rate, m_installments});
}

DialogRoute *IssueLoanDialog::open()
{
    return (new IssueLoanDialog())->wrapper()->open();
}

OrderedJsonObject IssueLoanDialog::body() const
{
    const double principal = numberOf(m_principal);
    const double rate = numberOf(m_rate);
    // If loanTotal gives nothing, total_amount falls back to the principal, and if
    // readInstallments gives nothing, installments falls back to 1. Both cases are already ruled
    // out by the field checks.
    return OrderedJsonObject{{QStringLiteral("farmer_id"), farmerId()},
                             {QStringLiteral("principal_amount"), principal},
                             {QStringLiteral("interest_rate"), rate},
                             {QStringLiteral("total_amount"), financeform::loanTotal(principal, rate).value_or(principal)},
                             {QStringLiteral("installments"), financeform::readInstallments(m_installments->text()).value_or(1)}};
}

QCoro::Task<bool> IssueLoanDialog::save(ManagerFinanceController *controller, OrderedJsonObject body)
{
    // The controller's task is returned as is. submit awaits it and uses its bool to decide
    // between closing and staying open.
    return controller->issueLoan(std::move(body));
}

} // namespace zembora
