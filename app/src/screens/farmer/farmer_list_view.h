#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "screens/farmer/farmer_display.h"

class QTableWidget;
class QVBoxLayout;

namespace zembora {

class DateRangeListBase;
class ListFailedState;
class RefreshScrollArea;
class Spinner;
class TablePanel;
class TextLabel;
class UnifiedTablePagination;

// What one of the farmer's lists shows.
struct FarmerListLayout {
    QString title;
    QString subtitle; // wide only
    QColor accent;    // refresh, filter, spinners, chip
    QString loadingLine;  // the wide count line while the first load runs
    QString wideEmpty;
    QString narrowEmpty;
    QString emptyIcon;
    farmerdisplay::RangeStyle wideRange;
    bool narrowChip = true;  // the narrow range chip with its clear button
    bool narrowCount = true; // "N total records" under the narrow title
    QStringList headers;
    QStringList freeText; // the headings of the columns of names (see TablePanel::Options)
    std::function<void(QTableWidget *table, int row)> fillRow;
    std::function<QWidget *(int index)> buildCard;
};

// Opens the range picker in `accent` (1 January 2000 to today, on the list's range); a chosen range loads
// page 1 of the list, a dismissed picker changes nothing.
QCoro::Task<> pickDateRange(QPointer<DateRangeListBase> list, QColor accent);

// One of the farmer's date-filtered lists, wide (a table in a card, the header's refresh, filter and clear
// buttons, the pager) or narrow (cards on a page that pulls to refresh, a calendar button, the range chip,
// the pager only while there are rows). A thin view: rows, page and filter live in the list.
class FarmerListView : public QWidget {
    Q_OBJECT
public:
    FarmerListView(DateRangeListBase *list, FarmerListLayout listLayout, bool narrow, QWidget *parent = nullptr);

    bool isNarrow() const { return m_narrow; }
    TablePanel *tablePanel() const { return m_panel; }
    UnifiedTablePagination *pager() const;

private:
    void buildWide();
    void buildNarrow();
    void sync();
    void syncNarrowRows();

    QPointer<DateRangeListBase> m_list;
    FarmerListLayout m_listLayout;
    bool m_narrow;
    QWidget *m_filterButton = nullptr;
    QWidget *m_clearButton = nullptr;
    TablePanel *m_panel = nullptr;
    // Narrow.
    TextLabel *m_count = nullptr;
    QWidget *m_chip = nullptr;
    TextLabel *m_chipText = nullptr;
    QWidget *m_rows = nullptr;
    Spinner *m_spinner = nullptr;
    TextLabel *m_empty = nullptr;
    ListFailedState *m_failed = nullptr;
    QWidget *m_pagerHolder = nullptr;
    UnifiedTablePagination *m_pager = nullptr;
};

} // namespace zembora
