#pragma once

#include <QString>

class QColor;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace zembora {

class ListFailedState;
class SideDrawer;
class SurfaceCard;
class TextLabel;

// The card of the details pages: a full-width bordered card (radius 12) with a head of a blue icon and a
// bold title (objectName `titleName`), then, below a divider when asked, the rows the caller adds to the
// returned column.
SurfaceCard *detailsCard(const QString &name, const QString &icon, const QString &title, const QString &titleName,
                         bool divider, QVBoxLayout **column);

// One line of a details card: the label in a column 140 wide (14, medium, muted), then the value (14) on at
// most two lines; both top-aligned. objectName "row" + the label without blanks; the value is "value".
QWidget *detailsRow(const QString &label, const QString &value);

// A button of a details page's top bar: the icon (20) in a 40 × 40 button, round without a frame or with a
// thin rounded outline.
QToolButton *detailsBarButton(const QString &icon, const QString &name, const QString &tooltip, bool framed);

// An entry of a details page's actions drawer: the icon in `color`, the title (15, semi-bold; red when
// asked) over the subtitle (12, muted); a light tint of `color` under the pointer.
QPushButton *drawerAction(const QString &name, const QString &icon, const QColor &color, const QString &title,
                          const QString &subtitle, bool redTitle);

// An entry of the edit-and-delete actions panel.
struct DetailsAction {
    QString name;
    QString title;
    QString subtitle;
};

// The panel of a details page's actions drawer: a head of the icon (blue), the title ("actionsTitle") and the
// close button ("closeActionsButton") over a divider, then the edit entry (blue) and the delete entry (red).
struct ActionsPanel {
    QWidget *panel = nullptr;
    QToolButton *close = nullptr;
    QPushButton *edit = nullptr;
    QPushButton *remove = nullptr;
};
ActionsPanel actionsPanel(const QString &name, const QString &icon, const QString &title, const DetailsAction &edit,
                          const DetailsAction &remove);

// The frame of a details page, built into `page` (it sets the page's layout): the app bar ("detailsAppBar": the
// back arrow "backButton", the title "detailsTitle", the framed "moreActionsButton"), the stack "detailsStack"
// of the spinner, the not-found view (`notFoundName`: its grey icon, "notFoundText" and "retryButton"), the
// scrolling content "detailsScroll" and the failed state of a failed load ("failedState": "failedText" and its
// "retryButton"), and the trailing actions drawer "actionsDrawer", 300 wide.
struct DetailsFrame {
    enum Page { Loading = 0, NotFound = 1, Content = 2, Failed = 3 }; // the stack's pages
    QWidget *appBar = nullptr;
    QToolButton *back = nullptr;
    TextLabel *title = nullptr;
    QToolButton *more = nullptr;
    QStackedWidget *stack = nullptr;
    QPushButton *retry = nullptr;
    QScrollArea *scroll = nullptr;
    ListFailedState *failed = nullptr;
    SideDrawer *drawer = nullptr;
};
struct DetailsFrameTexts {
    QString title;
    QString notFoundName;
    QString notFoundIcon;
    QString notFoundText;
};
DetailsFrame buildDetailsFrame(QWidget *page, const DetailsFrameTexts &texts);

} // namespace zembora
