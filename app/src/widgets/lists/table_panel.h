#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "widgets/unified_table_pagination.h"

class QTableWidget;

namespace zembora {

class ListFailedState;
class PagedListBase;
class Spinner;
class TextLabel;

// The wide layout's table over a paged list: a rounded bordered box with the count line and the table
// (tinted bold headings; at least as wide as the box, scrolling sideways when its columns need more), a
// spinner or the empty state under the headings while the list is empty (the failed state with "Retry"
// instead when its last load failed; the count line then hides), and the pager under the box:
// previous, next and a page number show that page, a rows-per-page choice sets the page size. The pager
// hides at one page and while the failed state shows, and is inert while the list is busy.
class TablePanel : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QStringList headers;
        std::function<QString()> countLine;
        // Fills row `row` of the table from the list's row `row` (items or cell widgets).
        std::function<void(QTableWidget *table, int row)> fillRow;
        QString emptyIcon;
        QString emptyText;
        // The headings of the columns of long free text (names, descriptions, addresses): the only columns cut
        // short when the table is narrow. Every other column keeps its values whole and the table scrolls
        // sideways before cutting one.
        QStringList freeText;
        // The heading of the column of row actions: while the table scrolls sideways it stays in view at the
        // right edge and the other columns scroll under it. None when no heading is named so.
        QString actions = QStringLiteral("Actions");
    };

    // What the panel shows and drives, for a list other than a PagedListBase: its rows, busy flag and
    // paging, the pager's actions, and the changes to follow (`subscribe` connects the given call to
    // every change signal of `list`).
    struct Source {
        QPointer<QObject> list;
        std::function<int()> count;
        std::function<bool()> isLoading;
        std::function<UnifiedTablePagination::Values()> paging;
        std::function<void(int)> goToPage;
        std::function<void(int)> setPageSize; // none: the pager hides its rows-per-page selector
        std::function<void(QObject *receiver, std::function<void()> onChange)> subscribe;
        // The short text of the last load's failure when it failed, else none (none given: never failed);
        // `retry` loads page 1 again.
        std::function<std::optional<QString>()> failure;
        std::function<void()> retry;
    };

    // Fills the source's subscription, failure and retry from a list that has the paged lists' change
    // signals, loadError(), showsFailedState() and refresh().
    template <class List>
    static void watchList(Source &source, QPointer<List> l)
    {
        source.subscribe = [l](QObject *receiver, std::function<void()> onChange) {
            QObject::connect(l, &List::rowsChanged, receiver, onChange);
            QObject::connect(l, &List::isLoadingChanged, receiver, onChange);
            QObject::connect(l, &List::pagingChanged, receiver, onChange);
            QObject::connect(l, &List::loadErrorChanged, receiver, onChange);
        };
        source.failure = [l]() -> std::optional<QString> {
            if (l && l->showsFailedState())
                return l->loadError();
            return std::nullopt;
        };
        source.retry = [l] {
            if (l)
                l->refresh();
        };
    }

    TablePanel(PagedListBase *list, Options options, QWidget *parent = nullptr);
    TablePanel(Source source, Options options, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    TextLabel *countLine() const { return m_count; }
    UnifiedTablePagination *pager() const { return m_pager; }
    ListFailedState *failedState() const { return m_failed; }
    // Fills the table again from the list.
    void sync();

    // A plain cell: its text, not editable; medium weight when `strong`.
    static void setTextCell(QTableWidget *table, int row, int column, const QString &text, bool strong = false);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void buildFailedState(QWidget *card);
    // Shows the failed state in place of the empty one while the list is idle, empty and failed.
    void syncFailedState(bool idleAndEmpty);

    Source m_source;
    Options m_options;
    TextLabel *m_count = nullptr;
    QTableWidget *m_table = nullptr;
    Spinner *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    ListFailedState *m_failed = nullptr;
    bool m_countHiddenByFailure = false;
    UnifiedTablePagination *m_pager = nullptr;
};

// Drives a pager from a paged list: previous, next and a page number show that page, a rows-per-page
// choice sets the page size; the pager follows the list's page, totals and busy flag, and hides while the
// list shows its failed state.
void bindPager(UnifiedTablePagination *pager, PagedListBase *list);

} // namespace zembora
