#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QAbstractButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zembora {

class ListFailedState;

class BreakpointWatcher;
class ManagerRidersController;
class PageWrites;
class SideDrawer;
class TextLabel;

// One rider: "Basic Information" and the assigned routes, as the server sent them, with the actions drawer
// "Rider Actions" (from the right) to edit or delete the rider. Built with the id text of the location;
// an id that is not ASCII digits shows "Rider not found" and asks nothing.
class ManagerRiderDetailsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ManagerRiderDetailsScreen(QString idText, QWidget *parent = nullptr);

    QString idText() const { return m_idText; }
    SideDrawer *drawer() const { return m_drawer; }
    // "loading", "notFound", "failed" or "details".
    QString state() const;

    // Loads the details again (nothing for an id that is not a number).
    void loadDetails();
    void openActions();
    // Edit and delete do nothing while the page's delete runs (PageWrites).
    void editRider();
    QCoro::Task<> deleteRider();

    // A details value in its text form; "N/A" when absent or null.
    static QString valueText(const QJsonObject &details, const char *key);
    // The text before the first "T" (the whole text without one).
    static QString datePart(const QString &text);
    // The id of the text when it is ASCII digits only and fits, else none.
    static std::optional<qint64> parseId(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void applyWidth();
    // The details' "id" when it is a positive integer; otherwise shows "This record has no id." and gives
    // none.
    std::optional<qint64> detailsId() const;
    QWidget *buildDetails(const QJsonObject &details);
    QWidget *buildActions();

    QString m_idText;
    QPointer<ManagerRidersController> m_controller;
    TextLabel *m_title = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_detailsPage = nullptr;
    ListFailedState *m_failed = nullptr;
    SideDrawer *m_drawer = nullptr;
    PageWrites *m_writes = nullptr;
    QAbstractButton *m_more = nullptr;
    QAbstractButton *m_deleteAction = nullptr;
    BreakpointWatcher *m_watcher = nullptr;
    QWidget *m_appBar = nullptr;
};

} // namespace zembora
