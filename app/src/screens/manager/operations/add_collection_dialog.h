#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

#include "utils/ordered_json.h"

class QVBoxLayout;

namespace zembora {

class AppButton;
class BreakpointWatcher;
class CustomTextField;
class DateFieldTile;
class DialogRoute;
class FormDropdown;
class FormSectionCard;
class CollectionFormData;
class ManagerOperationsController;

// The form for recording one milk collection: route, collection centre and farmer (each choice narrowing
// the next; the manager also chooses the rider), the date and the session of the day, the litres and
// optionally the temperature and the density. After a confirmation it hands the collection to the page's
// controller (CollectionFormData::recordCollection), which sends it or queues it offline. One "uuid" and
// one "recorded_at" per opening: a resubmission after a shown error sends the same ones. The form closes
// through its own dialog route.
class AddCollectionDialog : public QWidget {
    Q_OBJECT
public:
    // The manager's form, or the rider's (no rider choice, four sessions sent as shown, the record in the
    // rider's layout with temperature and density only when filled).
    enum class Flavour { Manager, Rider };

    // The manager's sessions of the day: id, then the text shown.
    static const QList<std::pair<QString, QString>> &sessions();
    // The rider's sessions: "Morning", "Afternoon", "Evening", "Night".
    static const QStringList &riderSessions();

    explicit AddCollectionDialog(QWidget *parent = nullptr);
    ~AddCollectionDialog() override;

    // Opens the manager's form in its frame ("Record Milk Collection", 800 wide, full screen below 600) as
    // the topmost dialog; the page's controller is looked up inside the dialog's scope. Null without a window.
    static DialogRoute *open();

    // The save action (the frame places it).
    AppButton *saveButton() const { return m_save; }
    bool isSubmitting() const { return m_isSubmitting; }
    std::optional<QString> selectedRouteId() const { return m_routeId; }
    std::optional<QString> selectedCenterId() const { return m_centerId; }
    std::optional<QString> selectedFarmerId() const { return m_farmerId; }
    std::optional<QString> selectedRiderId() const { return m_riderId; }
    std::optional<QString> selectedSession() const { return m_session; }
    QDateTime selectedDate() const { return m_date; }
    bool isNarrow() const { return m_narrow; }

    // Runs the checks, the confirmation and the recording; completes when done. Never fails.
    QCoro::Task<void> submitCollection();
    // Opens the date picker (1 January 2020 to today); a different picked day becomes the date.
    QCoro::Task<void> selectDate();

signals:
    void submittingChanged(bool submitting);

protected:
    AddCollectionDialog(Flavour flavour, QWidget *parent);
    static DialogRoute *openForm(Flavour flavour);

private:
    void arrange(bool narrow);
    void refreshRoutes();
    void refreshCenters();
    void refreshFarmers();
    void refreshRiders();
    void chooseRoute(const std::optional<QString> &value);
    void chooseCenter(const std::optional<QString> &value);
    void setSubmitting(bool on);
    std::optional<OrderedJsonObject> buildCollection(double litres, QString *problem) const;
    QList<FormDropdown *> choices() const;

    Flavour m_flavour;
    QPointer<CollectionFormData> m_controller;
    QPointer<ManagerOperationsController> m_manager; // the manager's form: the riders
    std::optional<QString> m_routeId;
    std::optional<QString> m_centerId;
    std::optional<QString> m_farmerId;
    std::optional<QString> m_riderId;
    std::optional<QString> m_session;
    QDateTime m_date;
    bool m_isSubmitting = false;
    bool m_narrow = false;
    // Kept from the first submission of this opening.
    QJsonValue m_uuid;
    QJsonValue m_recordedAt;

    FormSectionCard *m_locationCard;
    FormSectionCard *m_detailsCard;
    FormDropdown *m_route;
    FormDropdown *m_center;
    FormDropdown *m_farmer;
    FormDropdown *m_rider = nullptr;
    FormDropdown *m_sessionBox;
    DateFieldTile *m_dateTile;
    CustomTextField *m_litres;
    CustomTextField *m_temperature;
    CustomTextField *m_density;
    AppButton *m_save;
    BreakpointWatcher *m_watcher;
};

// The rider's form: AddCollectionDialog in its rider flavour over RiderCollectionsController.
class RiderAddCollectionDialog : public AddCollectionDialog {
    Q_OBJECT
public:
    explicit RiderAddCollectionDialog(QWidget *parent = nullptr);
    // Opens the form in its frame, as AddCollectionDialog::open does.
    static DialogRoute *open();
};

// The question before a collection is recorded, titled "Confirm Collection". The manager's: "Are you sure
// you want to record", the litres ("12.0 Litres") and "for <farmer>?", with "Cancel" (false) and "Confirm"
// (true). The rider's: "Submit 12.0 litres for this farmer?" with "Cancel" and "Confirm Submit".
class CollectionConfirmDialog : public QWidget {
    Q_OBJECT
public:
    CollectionConfirmDialog(double litres, const QString &farmerName, QWidget *parent = nullptr);
    explicit CollectionConfirmDialog(double litres, QWidget *parent = nullptr);
    // Completes with true only when "Confirm" was pressed.
    static QCoro::Task<bool> ask(double litres, QString farmerName);
    // The rider's question; true only for "Confirm Submit".
    static QCoro::Task<bool> askSubmit(double litres);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QVBoxLayout *addHeader();
    void addButtons(QVBoxLayout *column, const QString &acceptText);
    static QCoro::Task<bool> showQuestion(std::function<QWidget *()> build);
};

} // namespace zembora
