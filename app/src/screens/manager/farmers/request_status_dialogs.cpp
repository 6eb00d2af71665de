/*
 * Runs the status change of a farmer's agro-vet request as a chain of dialogs. reviewRequest shows
 * RequestStatusDialog, whose answer is the chosen new status. "approved" goes on to
 * ApprovalPriceDialog for a unit price, and every other choice to RequestConfirmDialog. Only then
 * does it call updateRequestStatus on the controller. The three dialogs share RequestDialogFrame,
 * which lays out the title, a body layout and a Cancel row, and closes its DialogRoute with the
 * first answer only.
 */
#include "screens/manager/farmers/request_status_dialogs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controllers/manager/manager_farmer_controller.h"
#include "controllers/writes_in_flight.h"
#include "platform/dialog_host.h"
#include "screens/manager/farmers/request_rows.h"
#include "theme/app_theme.h"
#include "utils/json_readers.h"
#include "utils/validators.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/custom_text_field.h"
#include "widgets/text_label.h"

namespace zembora {

namespace {

const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kRed(0xDC, 0x26, 0x26);

// The barrier may dismiss the dialog; reviewRequest treats an empty or invalid result as a cancel.
DialogOptions options(const QString &name)
{
    DialogOptions o;
    o.barrierDismissible = true;
    o.shadow = SoftShadow{QColor(0, 0, 0, 38), QPointF(0, 12), 28, 0};
    o.cornerRadius = 16;
    o.name = name;
    return o;
}

TextLabel *line(const QString &text, const QString &name)
{
    auto *label = new TextLabel(text);
    label->setObjectName(name);
    label->setTextStyle(14);
    label->setWordWrap(true);
    return label;
}

} // namespace

RequestDialogFrame::RequestDialogFrame(const QString &name, const QString &title, QWidget *parent) : SurfaceCard(parent)
{
    setObjectName(name);
    setRadius(16);
    setPreferredWidth(420);
    setFillRole([](const AppTheme &t) { return t.dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white); });
    setBorderRole([](const AppTheme &t) { return t.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xEE, 0xEE, 0xEE); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(8);
    auto *heading = new TextLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setTextStyle(20, QFont::Bold);
    column->addWidget(heading);
    column->addSpacing(8);
    // Subclasses fill this nested body; addActions appends after it to the outer column, so the
    // buttons always come below the body.
    m_body = new QVBoxLayout();
    m_body->setSpacing(8);
    column->addLayout(m_body);
}

// Call once, after the body is filled: each call appends another Cancel row. A null action leaves
// Cancel alone in the row.
void RequestDialogFrame::addActions(AppButton *action)
{
    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    row->addStretch(1);
    auto *cancel = new AppButton(QStringLiteral("Cancel"), AppButton::Variant::Text, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Cancel answers with an invalid QVariant, which reads as an empty string or false in
    // reviewRequest.
    connect(cancel, &QPushButton::clicked, this, [this] { answer(QVariant()); });
    row->addWidget(cancel);
    if (action)
        row->addWidget(action);
    // The cast holds because the constructor set a QVBoxLayout as this widget's layout.
    static_cast<QVBoxLayout *>(layout())->addSpacing(16);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void RequestDialogFrame::answer(const QVariant &result)
{
    // The first answer wins, so a double click or Enter followed by a click closes the route once.
    // The flag is set even when no DialogRoute is found.
    if (m_answered)
        return;
    m_answered = true;
    if (DialogRoute *route = DialogRoute::of(this))
        route->close(result);
}

RequestStatusDialog::RequestStatusDialog(const QJsonObject &request, QWidget *parent)
    : RequestDialogFrame(QStringLiteral("requestStatusDialog"), QStringLiteral("Update Request Status"), parent)
{
    body()->addWidget(line(QStringLiteral("Farmer: ") + requestrows::farmerName(request), QStringLiteral("farmerLine")));
    body()->addWidget(line(QStringLiteral("Product: ") + requestrows::productName(request), QStringLiteral("productLine")));
    body()->addWidget(line(QStringLiteral("Quantity: ") + requestrows::quantityText(request), QStringLiteral("quantityLine")));
    body()->addSpacing(8);
    TextLabel *select = line(QStringLiteral("Select New Status:"), QStringLiteral("selectLine"));
    select->setTextStyle(14, QFont::DemiBold);
    body()->addWidget(select);
    const QJsonValue status = request.value(QLatin1String("status"));
    // A non-string status reads as an empty string, which has no choices, so only the heading
    // lines and Cancel show.
    for (const requestrows::Choice &choice : requestrows::choicesFor(status.isString() ? status.toString() : QString())) {
        auto *entry = new QPushButton(this);
        // Each entry is named after its target status, for example "choice_approved".
        entry->setObjectName(QStringLiteral("choice_") + choice.newStatus);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setIcon(AppIcon::icon(choice.icon, choice.color));
        entry->setIconSize(QSize(20, 20));
        entry->setText(choice.label);
        entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 10px 8px; font-size: 14px;"
                                            " background: transparent; color: %1; }"
                                            "QPushButton:hover { background: rgba(0, 0, 0, 12); border-radius: 8px; }")
                                 .arg(AppTheme::current().text.name()));
        const QString next = choice.newStatus;
        connect(entry, &QPushButton::clicked, this, [this, next] { answer(next); });
        body()->addWidget(entry);
    }
    addActions(nullptr);
}

RequestConfirmDialog::RequestConfirmDialog(const QString &label, const QString &newStatus, QWidget *parent)
    : RequestDialogFrame(QStringLiteral("requestConfirmDialog"), QStringLiteral("Confirm Action"), parent)
{
    body()->addWidget(line(QStringLiteral("Are you sure you want to ") + label + QStringLiteral("?"), QStringLiteral("confirmText")));
    auto *confirm = new AppButton(QStringLiteral("Confirm"), AppButton::Variant::Filled, this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // Rejecting and cancelling get a red Confirm; issuing gets blue.
    const bool red = newStatus == QLatin1String("rejected") || newStatus == QLatin1String("cancelled");
    confirm->setColors(red ? kRed : kBlue, Qt::white);
    connect(confirm, &QPushButton::clicked, this, [this] { answer(true); });
    addActions(confirm);
}

ApprovalPriceDialog::ApprovalPriceDialog(const QJsonObject &request, QWidget *parent)
    : RequestDialogFrame(QStringLiteral("approvalPriceDialog"), QStringLiteral("Set Approval Price"), parent)
{
    body()->addWidget(line(QStringLiteral("Product: ") + requestrows::productName(request), QStringLiteral("productLine")));
    body()->addWidget(line(QStringLiteral("Quantity: ") + requestrows::quantityText(request), QStringLiteral("quantityLine")));
    body()->addSpacing(8);
    m_price = new CustomTextField(QStringLiteral("Unit Price (KSh)"), CustomTextField::KeyboardType::Decimal, priceValidator,
                                  QStringLiteral("cash"), 1, this);
    m_price->setObjectName(QStringLiteral("priceField"));
    const QJsonValue unitPrice = request.value(QLatin1String("product_unit_price"));
    // The field starts at the product's unit price text, or "0.0" when the key is absent or null.
    m_price->setText(unitPrice.isUndefined() || unitPrice.isNull() ? QStringLiteral("0.0") : json::valueText(unitPrice));
    // Enter in the field takes the same validated path as the Approve button.
    connect(m_price->lineEdit(), &QLineEdit::returnPressed, this, [this] { approve(); });
    body()->addWidget(m_price);
    auto *approveButton = new AppButton(QStringLiteral("Approve"), AppButton::Variant::Filled, this);
    approveButton->setObjectName(QStringLiteral("approveButton"));
    approveButton->setColors(kBlue, Qt::white);
    connect(approveButton, &QPushButton::clicked, this, [this] { approve(); });
    addActions(approveButton);
}

std::optional<QString> ApprovalPriceDialog::priceValidator(const QString &text)
{
    // Empty text has its own message; anything readDecimal cannot read, or a negative value, gets
    // the other. "-5" is refused and "0" passes.
    if (text.isEmpty())
        return QStringLiteral("Please enter a price");
    const std::optional<double> value = readDecimal(text);
    if (!value || *value < 0)
        return QStringLiteral("Enter a valid number");
    return std::nullopt;
}

void ApprovalPriceDialog::approve()
{
    // Nothing is answered until the field validates; the price is then read again from the field's
    // text.
    if (!m_price->validate())
        return;
    answer(*readDecimal(m_price->text()));
}

QCoro::Task<> reviewRequest(QJsonObject request, QPointer<ManagerFarmerController> controller)
{
    // The request and controller are held by value and as a QPointer because the coroutine lives
    // on across each co_await.
    const std::optional<qint64> id = json::strictInteger(request.value(QLatin1String("id")));
    // Nothing opens while the requests load, without a dialog host, or while a write on this
    // request id is held. A request without a whole-number id still opens the dialogs but sends no
    // update.
    if (!controller || controller->isLoadingRequests() || !DialogHost::current()
        || (id && WritesInFlight::instance()->isHeld(writekind::kProductRequest, *id)))
        co_return;
    QCoro::Task<QVariant> choosing =
        DialogHost::show([request] { return new RequestStatusDialog(request); }, options(QStringLiteral("requestStatusLayer")));
    const QString next = (co_await std::move(choosing)).toString();
    if (next.isEmpty())
        co_return;
    // Approving skips the confirmation; a valid price answer serves as the confirmation.
    if (next == QLatin1String("approved")) {
        QCoro::Task<QVariant> pricing =
            DialogHost::show([request] { return new ApprovalPriceDialog(request); }, options(QStringLiteral("approvalPriceLayer")));
        const QVariant price = co_await std::move(pricing);
        // The controller is checked again because it may be gone by the time the dialog closes.
        if (price.isValid() && controller && id)
            controller->updateRequestStatus(*id, next, price.toDouble());
        co_return;
    }
    QString label;
    // The label is looked up again from the request's status: pending with "rejected" gives
    // "Reject Request", so the text reads "Are you sure you want to Reject Request?".
    for (const requestrows::Choice &choice : requestrows::choicesFor(request.value(QLatin1String("status")).toString()))
        if (choice.newStatus == next)
            label = choice.label;
    QCoro::Task<QVariant> confirming = DialogHost::show([label, next] { return new RequestConfirmDialog(label, next); },
                                                        options(QStringLiteral("requestConfirmLayer")));
    // Cancel or a barrier dismissal gives an invalid QVariant, which reads as false.
    const bool confirmed = (co_await std::move(confirming)).toBool();
    if (confirmed && controller && id)
        controller->updateRequestStatus(*id, next, std::nullopt);
}

} // namespace zembora
