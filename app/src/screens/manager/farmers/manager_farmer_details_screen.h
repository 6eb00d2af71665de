#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QAbstractButton;
class QScrollArea;
class QStackedWidget;

namespace zembora {

class ListFailedState;

class BreakpointWatcher;
class ManagerFarmerController;
class PageWrites;
class SideDrawer;
class TextLabel;

// One farmer at "/manager/farmers/:id": "Basic Information" and "Location & Logistics" (side by side from
// 1025 wide) and the past year's collections as a chart, with the actions drawer "Farmer Actions" (from the
// right) to edit or delete the farmer. An id text that is not ASCII digits shows "Farmer not found" and
// asks nothing.
class ManagerFarmerDetailsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerFarmerDetailsScreen(QString idText, QWidget *parent = nullptr);

    QString idText() const { return m_idText; }
    SideDrawer *drawer() const { return m_drawer; }
    // "loading", "notFound", "failed" or "details".
    QString state() const;
    bool isSideBySide() const { return m_sideBySide; }

    void loadDetails();
    void openActions();
    // Edit and delete do nothing while the page's delete runs (PageWrites).
    void editFarmer();
    QCoro::Task<> deleteFarmer();

    // A details value in its text form; `fallback` when absent or null.
    static QString valueText(const QJsonObject &details, const char *key, const QString &fallback = QStringLiteral("N/A"));
    // The name of the delete confirmation: first, middle (when not empty) and last name.
    static QString deleteName(const QJsonObject &details);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void applyWidth();
    std::optional<qint64> detailsId() const;
    QWidget *buildDetails(const QJsonObject &details);
    QWidget *buildActions();

    QString m_idText;
    QPointer<ManagerFarmerController> m_controller;
    TextLabel *m_title = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_detailsPage = nullptr;
    ListFailedState *m_failed = nullptr;
    QWidget *m_cards = nullptr;
    SideDrawer *m_drawer = nullptr;
    PageWrites *m_writes = nullptr;
    QAbstractButton *m_deleteAction = nullptr;
    QAbstractButton *m_more = nullptr;
    bool m_sideBySide = false;
};

} // namespace zembora
