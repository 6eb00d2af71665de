#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zembora {

class PagedListBase;
class RefreshScrollArea;
class TextLabel;

// The narrow layout's list over a paged list: the count line, one card per row (a row's card stays while
// the list holds that row, so a flag change or an appended page builds only what is new), then the footer:
//  - "loading": a spinner while the first load runs with nothing shown;
//  - "end": an empty space 80 high on the last page;
//  - "loader": a spinner row (objectName `loaderName`) that asks for the next page whenever any of it is
//    on screen and the list is not busy; after a failed load it waits until the user scrolls or pulls
//    (or, with `loadMoreText`, a button that asks when pressed);
//  - "empty": the empty state (icon over text);
//  - "failed": in place of "empty" when the list's last load failed: the failure's short text and "Retry"
//    (page 1); the count line hides meanwhile.
// Pulling refreshes the list from page 1.
class CardList : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<QString()> countLine;
        std::function<QWidget *(int index)> buildCard;
        QString loaderName;
        QString emptyIcon;
        QString emptyText;
        // When set, the loader is an outlined button with this text ("Load More") that asks for the next
        // page when pressed, instead of asking by itself when it comes on screen.
        QString loadMoreText;
        // Paged by a numbered pager outside the list: no loader, every page ends with the "end" space.
        bool numberedPages = false;
    };

    CardList(PagedListBase *list, Options options, QWidget *parent = nullptr);

    RefreshScrollArea *scrollArea() const { return m_scroll; }
    TextLabel *countLine() const { return m_count; }
    int cardCount() const { return int(m_cards.size()); }
    QWidget *card(int index) const { return m_cards.value(index).card; }
    QString footerState() const { return m_footerState; }
    // Builds every card again (after a theme change: the cards carry its colours).
    void rebuildCards();

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();
    void updateFooter();
    void maybeLoadMore();
    void checkSoon();
    void retire(QWidget *widget);

    struct ShownCard {
        const void *identity = nullptr;
        QWidget *card = nullptr;
    };

    QPointer<PagedListBase> m_list;
    Options m_options;
    RefreshScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    TextLabel *m_count = nullptr;
    QList<ShownCard> m_cards;
    QWidget *m_footer = nullptr;
    QPointer<QWidget> m_loader;
    QString m_footerState;
    bool m_armed = true;
};

} // namespace zembora
