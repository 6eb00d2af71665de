#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTableWidget;
class QToolButton;

namespace zembora {

class CardList;
class ManagerInventoryController;
class PagedListBase;
class TablePanel;

// What a list page of the inventory section shows: its texts, its table row and its card.
struct InventoryListSetup {
    QString name;           // objectName prefix of the two layouts ("ManagerProducts")
    QString wideTitle;
    QString wideSubtitle;
    QString narrowTitle;
    QString addText;        // the add button's text and tooltip
    QString noun;           // "product": "N products found", "Loading products..."
    QStringList headers;
    QStringList freeText;   // the headings of the columns of names and descriptions (see TablePanel::Options)
    QString emptyIcon;
    QString emptyText;
    QString loaderName;     // objectName of "Load More"
    std::function<PagedListBase *(ManagerInventoryController *)> list;
    std::function<void(QTableWidget *table, int row, const QJsonObject &record)> fillRow;
    std::function<QWidget *(const QJsonObject &record)> buildCard;
    std::function<void()> openAdd; // with `addText`; no add button without one
    QString createKind;            // the add button's create in flight (WritesInFlight)
    QString loadingText;           // the count line while the first load runs, else "Loading <noun>s..."
    bool narrowCountLine = true;   // the narrow list shows the count line
    bool numberedCards = false;    // the narrow list pages with the numbered pager, not "Load More"
    bool fixedRowsPerPage = false; // the wide pager shows its rows-per-page choice, held at the page size
};

// The count line of a list page.
QString inventoryCountLine(PagedListBase *list, const QString &noun, const QString &loadingText = {});

// The wide layout: header (title, subtitle, refresh, add), the table panel with its count line and the
// pager (previous, next and page numbers; the page size is fixed, its rows-per-page choice shown only
// with `fixedRowsPerPage`).
class InventoryListDesktop : public QWidget {
    Q_OBJECT
public:
    explicit InventoryListDesktop(const InventoryListSetup &setup, QWidget *parent = nullptr);
    TablePanel *panel() const { return m_panel; }

private:
    TablePanel *m_panel = nullptr;
};

// The narrow layout: header (title, refresh), the card list with pull-to-refresh and "Load More" (or the
// numbered pager under it with `numberedCards`), and a floating add button with `addText`.
class InventoryListMobile : public QWidget {
    Q_OBJECT
public:
    explicit InventoryListMobile(const InventoryListSetup &setup, QWidget *parent = nullptr);
    CardList *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CardList *m_list = nullptr;
    QToolButton *m_fab = nullptr;
};

namespace inventory {
// The "View Details" button of a row or card: opens `location` + the record's id; disabled without an id.
QToolButton *viewDetailsButton(const QJsonObject &record, const QString &location, const QString &tooltip, int size);
} // namespace inventory

} // namespace zembora
