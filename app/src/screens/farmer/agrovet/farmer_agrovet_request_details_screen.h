#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zembora {

class FarmerInventoryController;

// One of the farmer's requests, pushed as a full-screen layer over the window (the location stays): the
// request card as the list held it (quantity, the cost when approved, the deductions note when issued)
// and the timeline of its status changes. It uses the controller the requests page created and never
// registers one; after its first frame it loads the history of the record's "id". The timeline shows
// only the history loaded for this request: a spinner until it arrives, "No history available." for an
// empty one, "History could not be loaded." after a failure.
class FarmerAgrovetRequestDetailsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FarmerAgrovetRequestDetailsScreen(QJsonObject request, QWidget *parent = nullptr);

    std::optional<qint64> requestId() const { return m_id; }
    // "loading", "failed", "empty" or "entries".
    QString timelineState() const;
    QWidget *timeline() const { return m_timeline; }

    // "The total cost of KSh 3,000 has been added to your deductions." for exactly "issued"; empty else.
    static QString deductionsNote(const QJsonObject &request);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void syncTimeline();

    QJsonObject m_request;
    std::optional<qint64> m_id;
    QPointer<FarmerInventoryController> m_controller;
    QWidget *m_timeline = nullptr;
    QVBoxLayout *m_timelineColumn = nullptr;
    QString m_state;
    bool m_loadAsked = false;
};

} // namespace zembora
