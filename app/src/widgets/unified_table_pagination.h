#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;

namespace zembora {

class AppButton;
class PagerButton;
class TextLabel;

// The pager under every paged table: "Showing {start} to {end} of {total} entries" on the left; on the
// right the rows-per-page selector (5, 10, 20, 50), previous, at most five page numbers, next. It never
// changes the page itself: it calls the caller's actions, and the caller sets new values. Hidden at one
// page or fewer; every control is inert while busy. When the row does not fit its width, the summary and
// the controls wrap onto their own lines. The closed rows-per-page box ignores the wheel (the page scrolls).
class UnifiedTablePagination : public QWidget {
    Q_OBJECT
public:
    struct Values {
        int currentPage = 1;
        int totalPages = 0;
        int totalItems = 0;
        int itemsPerPage = 10;
        bool isLoading = false;
        bool operator==(const Values &) const = default;
    };

    explicit UnifiedTablePagination(QWidget *parent = nullptr);

    void setValues(const Values &values);
    const Values &values() const { return m_values; }

    void setOnPrevious(std::function<void()> action) { m_onPrevious = std::move(action); }
    void setOnNext(std::function<void()> action) { m_onNext = std::move(action); }
    void setOnPageSelected(std::function<void(int)> action) { m_onPageSelected = std::move(action); }
    void setOnItemsPerPageChanged(std::function<void(int)> action) { m_onItemsPerPageChanged = std::move(action); }
    void setShowItemsPerPage(bool show);
    // Outer spacing of the panel (the desktop lists pass 16 above only) and inner spacing (20 around).
    void setPanelMargin(const QMargins &margin);
    void setPanelPadding(const QMargins &padding);

    // The page numbers shown for a current page among `totalPages`: at most five, in a sliding window.
    static QList<int> pageWindow(int currentPage, int totalPages);
    // "Showing {start} to {end} of {total} entries"; start and end are 0 when there are no items.
    static QString summaryText(int currentPage, int itemsPerPage, int totalItems);
    static const QList<int> &rowsPerPageChoices();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *) override;

private:
    enum class Arrangement { OneRow, TwoRows, Stacked };
    void rebuild();
    void arrange(Arrangement arrangement);
    Arrangement arrangementFor(int width) const;
    void restyle();

    Values m_values;
    std::function<void()> m_onPrevious;
    std::function<void()> m_onNext;
    std::function<void(int)> m_onPageSelected;
    std::function<void(int)> m_onItemsPerPageChanged;
    bool m_showItemsPerPage = true;
    QMargins m_margin;
    QMargins m_padding{20, 20, 20, 20};

    QGridLayout *m_grid = nullptr;
    TextLabel *m_summary = nullptr;
    QWidget *m_rowsBox = nullptr;
    TextLabel *m_rowsLabel = nullptr;
    QComboBox *m_rows = nullptr;
    QWidget *m_nav = nullptr;
    QHBoxLayout *m_pagesLayout = nullptr;
    PagerButton *m_previous = nullptr;
    PagerButton *m_next = nullptr;
    QList<PagerButton *> m_pageButtons;
    Arrangement m_arrangement = Arrangement::OneRow;
};

} // namespace zembora
