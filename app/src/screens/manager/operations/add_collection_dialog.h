#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

#include "utils/ordered_json.h"

namespace zembora {

class AppButton;
class BreakpointWatcher;
class CustomTextField;
class DateFieldTile;
class DialogRoute;
class FormDropdown;
class FormSectionCard;
class ManagerOperationsController;
class Spinner;

// The manager's form for recording one milk collection: route, collection centre, farmer and rider (each
// choice narrowing the next), the date and the session of the day, the litres and optionally the
// temperature and the density. After a confirmation it hands the collection to
// ManagerOperationsController::recordCollection, which sends it or queues it offline. One "uuid" and one
// "recorded_at" per opening: a resubmission after a shown error sends the same ones.
class AddCollectionDialog : public QWidget {
    Q_OBJECT
public:
    // The sessions of the day: id, then the text shown.
    static const QList<std::pair<QString, QString>> &sessions();

    explicit AddCollectionDialog(QWidget *parent = nullptr);
    ~AddCollectionDialog() override;

    // Opens the form in its frame ("Record Milk Collection", 800 wide, full screen below 600) as the
    // topmost dialog; the page's controller is looked up inside the dialog's scope. Null without a window.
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

    QPointer<ManagerOperationsController> m_controller;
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
    FormDropdown *m_rider;
    FormDropdown *m_sessionBox;
    DateFieldTile *m_dateTile;
    CustomTextField *m_litres;
    CustomTextField *m_temperature;
    CustomTextField *m_density;
    AppButton *m_save;
    Spinner *m_spinner;
    BreakpointWatcher *m_watcher;
};

// The question before a collection is recorded: "Are you sure you want to record", the litres ("12.0
// Litres") and "for <farmer>?", with "Cancel" (false) and "Confirm" (true).
class CollectionConfirmDialog : public QWidget {
    Q_OBJECT
public:
    CollectionConfirmDialog(double litres, const QString &farmerName, QWidget *parent = nullptr);
    // Completes with true only when "Confirm" was pressed.
    static QCoro::Task<bool> ask(double litres, QString farmerName);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace zembora
