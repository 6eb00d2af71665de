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

class DialogRoute;
class ManagerInventoryController;
class PageWrites;
class SideDrawer;
class TextLabel;

// The frame of the product and supplier details pages: an app bar (back to the list, the title, centred
// below 1025 wide, and "More Actions"), the body (a spinner while loading, "<noun> not found" with "Retry"
// when there is no record, else the record's cards) and the actions drawer with "Edit" and "Delete". A
// location id that is not a decimal integer loads nothing and clears the record. Edit and Delete act only
// on a record holding an integer "id"; the edit form's closing reloads the record whatever its result; a
// confirmed delete that succeeded opens the list once its success dialog has closed, unless the user has
// left the page meanwhile; while the delete runs, Edit and Delete do nothing (PageWrites).
class InventoryDetailsPage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString name;        // objectName of the page
        QString title;       // "Product Details"
        QString noun;        // "product": "Edit Product", "Delete Product", "delete product <name>?"
        QString notFound;    // "Product not found"
        QString notFoundIcon;
        QString listLocation;
        QString editSubtitle;
        QString deleteSubtitle;
        QString recordKind; // its writes in flight (WritesInFlight): writekind::kProduct, kSupplier
    };

    QString state() const; // "loading", "notFound" or "details"
    SideDrawer *drawer() const { return m_drawer; }
    TextLabel *title() const { return m_title; }
    void loadDetails();
    void openActions();
    void editRecord();
    QCoro::Task<> deleteRecord();

protected:
    InventoryDetailsPage(QString idText, Texts texts, QWidget *parent);
    // Called once by the subclass's constructor.
    void start();
    void resizeEvent(QResizeEvent *event) override;

    virtual bool isLoading() const = 0;
    virtual std::optional<QJsonObject> record() const = 0;
    virtual void fetch(qint64 id) = 0;
    virtual void clear() = 0;
    // The cards of a record; `wide` from 1025 wide.
    virtual QWidget *buildCards(const QJsonObject &record, bool wide) = 0;
    virtual DialogRoute *openEdit(const QJsonObject &record) = 0;
    virtual QCoro::Task<bool> remove(qint64 id) = 0;

    // Shows the controller's state again (the subclass calls it on its details signal).
    void refresh();

    QPointer<ManagerInventoryController> m_controller;

private:
    void applyWidth();
    bool isWide() const;

    QString m_idText;
    Texts m_texts;
    TextLabel *m_title = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    SideDrawer *m_drawer = nullptr;
    PageWrites *m_writes = nullptr;
    QAbstractButton *m_deleteAction = nullptr;
    int m_shownWide = -1;
};

} // namespace zembora
