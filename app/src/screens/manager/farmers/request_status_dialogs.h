#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "widgets/surface_card.h"

class QVBoxLayout;

namespace zembora {

class AppButton;
class CustomTextField;
class ManagerFarmerController;

// The dialogs of a request's status change. Each answers once: its route closes with the answer (an empty
// result for "Cancel" or a tap outside).
class RequestDialogFrame : public SurfaceCard {
    Q_OBJECT
public:
    RequestDialogFrame(const QString &name, const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    // The actions row at the bottom right: "Cancel" and, when given, the action button.
    void addActions(AppButton *action);
    void answer(const QVariant &result);

private:
    QVBoxLayout *m_body = nullptr;
    bool m_answered = false;
};

// "Update Request Status": the farmer, product and quantity, then one entry per choice of the request's
// status; answers the chosen new status.
class RequestStatusDialog : public RequestDialogFrame {
    Q_OBJECT
public:
    explicit RequestStatusDialog(const QJsonObject &request, QWidget *parent = nullptr);
};

// "Confirm Action": "Are you sure you want to <label>?"; "Confirm" (red for a rejection or cancellation)
// answers true.
class RequestConfirmDialog : public RequestDialogFrame {
    Q_OBJECT
public:
    RequestConfirmDialog(const QString &label, const QString &newStatus, QWidget *parent = nullptr);
};

// "Set Approval Price": "Unit Price (KSh)", filled with the request's "product_unit_price" ("0.0" without
// one); "Approve" answers the price once it reads as a number of 0 or more.
class ApprovalPriceDialog : public RequestDialogFrame {
    Q_OBJECT
public:
    explicit ApprovalPriceDialog(const QJsonObject &request, QWidget *parent = nullptr);
    CustomTextField *priceField() const { return m_price; }
    void approve();

    // "Please enter a price" for an empty text, "Enter a valid number" unless it reads under readDecimal as 0
    // or more.
    static std::optional<QString> priceValidator(const QString &text);

private:
    CustomTextField *m_price = nullptr;
};

// The whole change from an "Update" button: the status dialog, then the price dialog (approval) or the
// confirmation, then the controller's update (not awaited). Nothing while the requests are busy.
QCoro::Task<> reviewRequest(QJsonObject request, QPointer<ManagerFarmerController> controller);

} // namespace zembora
