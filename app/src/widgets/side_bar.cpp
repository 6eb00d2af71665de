/*
 * Builds the navigation side bar. At the top is a header with an account-type badge and a collapse
 * button, or an expand button alone when under 100 wide. Below it, a scroll area holds the
 * SideBarItem rows built from the menu for the user's type, with SideBarChildren containers that
 * animate open and shut. Shared state lives in a NavigationController put into the Registry:
 * active route, expanded branch, collapsed flag and hovered index. Its signals call refreshState,
 * which recomputes each item's flags and opens or closes the child containers to match. The width
 * tweens between the expanded and collapsed widths, and taps and keys on an item go through
 * SideBar::activate.
 */
#include "widgets/side_bar.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "controllers/auth_controller.h"
#include "controllers/navigation_controller.h"
#include "platform/registry.h"
#include "platform/router.h"
#include "platform/value_tween.h"
#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/focus_ring_button.h"

namespace zembora {

namespace {

QColor white(qreal alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(alpha);
    return c;
}

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

constexpr int kTopLevelHeight = 48;
constexpr int kChildHeight = 40;
constexpr int kIconSize = 20;
// Centres the icon within the collapsed width; wide rows use the same left offset, so the icon
// stays where it was as the bar narrows.
constexpr int kIconLeft = (SideBar::kCollapsedWidth - kIconSize) / 2;
const QEasingCurve kEaseInOut(QEasingCurve::InOutCubic);

// Builds a MenuEntry from Latin-1 literals; `children` defaults to none, which makes a leaf entry.
MenuEntry entry(const char *icon, const char *label, const char *route, QList<MenuEntry> children = {})
{
    return {QString::fromLatin1(icon), QString::fromLatin1(label), QString::fromLatin1(route), std::move(children)};
}

// Glyphs shared by entries of one kind across the menus.
namespace glyph {
constexpr const char *dashboard = "speedometer2";
constexpr const char *farmers = "people";
constexpr const char *routes = "signpost-split";
constexpr const char *products = "box-seam";
constexpr const char *payments = "cash-stack";
constexpr const char *deductions = "dash-circle";
constexpr const char *loans = "piggy-bank";
constexpr const char *invoices = "receipt";
constexpr const char *collections = "droplet";
constexpr const char *places = "building";
constexpr const char *finance = "bank";
} // namespace glyph

// The pill naming the account type: its colour on the colour at 15 %, with a border of the colour at 30 %.
class AccountBadge : public QLabel {
public:
    explicit AccountBadge(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("accountTypeBadge"));
        setAlignment(Qt::AlignCenter);
        setFont(theme().font(11, QFont::Bold));
        setContentsMargins(10, 5, 10, 5);
    }
    void setBadge(const QString &label, const QColor &color)
    {
        m_color = color;
        // The colour is also stored as a dynamic property, where it can be read back through
        // QObject without this class.
        setProperty("badgeColor", color);
        QFont f = theme().font(11, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        setFont(f);
        setText(label.toUpper());
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, color);
        setPalette(pal);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Border and fill scale the colour's own alpha. An opaque colour gives a 0.3 border and a
        // 0.15 fill; a colour that is already translucent comes out fainter still.
        p.setPen(QPen(withAlpha(m_color, m_color.alphaF() * 0.3), 1));
        p.setBrush(withAlpha(m_color, m_color.alphaF() * 0.15));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // The painter is ended before QLabel paints the text over the pill.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor m_color;
};

// The square collapse and expand buttons of the header.
class HeaderButton : public FocusRingButton {
public:
    HeaderButton(const QString &icon, const QString &tip, QWidget *parent) : FocusRingButton(parent), m_icon(icon)
    {
        setToolTip(tip);
        setFixedSize(34, 34);
        setAccessibleName(tip);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A brighter border marks keyboard focus. The fill steps up from rest (0.06) to hover
        // (0.12) to pressed (0.16).
        p.setPen(showsFocusRing() ? QPen(white(0.45), 1) : QPen(white(0.10), 1));
        p.setBrush(white(isDown() ? 0.16 : underMouse() ? 0.12 : 0.06));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        const int s = 16;
        p.drawPixmap(QPointF((width() - s) / 2.0, (height() - s) / 2.0),
                     AppIcon::pixmap(m_icon, s, white(0.85), devicePixelRatioF()));
    }

private:
    QString m_icon;
};

// The card of the header that holds the badge and the collapse button.
class HeaderCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(white(0.07), 1));
        p.setBrush(white(0.04));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// ---- SideBarItem ---------------------------------------------------------------------------------------

SideBarItem::SideBarItem(SideBar *bar, MenuEntry entry, int index, int depth, QWidget *parent)
    : QWidget(parent), m_bar(bar), m_entry(std::move(entry)), m_index(index), m_depth(depth)
{
    // The name carries the route, for example "sideBarItem:/manager/staff", so each item can be
    // found by name.
    setObjectName(QStringLiteral("sideBarItem:") + m_entry.route);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a mouse click does not take focus, so the focus marks appear only from
    // keyboard navigation.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_entry.label);
    // Top-level rows are 48 high and nested rows 40; the width follows the bar.
    setFixedHeight(depth == 0 ? kTopLevelHeight : kChildHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SideBarItem::sizeHint() const
{
    // The width hint is the collapsed width, so a row never asks for more than the narrowest bar.
    return {SideBar::kCollapsedWidth, m_depth == 0 ? kTopLevelHeight : kChildHeight};
}

bool SideBarItem::isHovered() const
{
    NavigationController *nav = m_bar->navigation();
    // Hover is kept in the shared controller rather than in the item, and a change makes the bar
    // repaint every item.
    return nav && nav->hoveredMenuIndex() == m_index;
}

void SideBarItem::setState(bool selected, bool named, bool open, bool compact)
{
    // `named` is stored on every call but does not count toward the repaint check; only the three
    // painted flags decide whether to update.
    m_named = named;
    if (selected == m_selected && open == m_open && compact == m_compact)
        return;
    m_selected = selected;
    m_open = open;
    m_compact = compact;
    // The tooltip shows the label only while compact, when the label itself is not drawn.
    setToolTip(compact ? m_entry.label : QString());
    update();
}

void SideBarItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_depth == 0)
        paintTopLevel(p);
    else
        paintChild(p);
}

void SideBarItem::paintTopLevel(QPainter &p)
{
    // The selected row and the hovered row get different full-width tints, and selection wins over
    // hover.
    if (m_selected)
        p.fillRect(rect(), QColor::fromRgba(0x3DFFFFFF));
    else if (isHovered())
        p.fillRect(rect(), QColor::fromRgba(0x1AFFFFFF));
    // Keyboard focus adds a 3 px stripe on the left edge in the selected-child colour.
    if (m_keyboardFocus)
        p.fillRect(QRect(0, 0, 3, height()), QColor::fromRgba(SideBar::kSelectedChild));

    const QColor ink = m_selected ? QColor(Qt::white) : white(0.7);
    // Compact rows centre the icon in the current width; wide rows use the fixed left offset.
    const int iconX = m_compact ? (width() - kIconSize) / 2 : kIconLeft;
    p.drawPixmap(QPointF(iconX, (height() - kIconSize) / 2.0),
                 AppIcon::pixmap(m_entry.icon, kIconSize, ink, devicePixelRatioF()));
    // Compact rows stop after the icon: no label and no chevron.
    if (m_compact)
        return;

    const int textLeft = kIconLeft + kIconSize + 14;
    int textRight = width() - 16;
    if (m_entry.hasChildren()) {
        const int s = 14;
        const QString arrow = m_open ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right");
        p.drawPixmap(QPointF(width() - 16 - s, (height() - s) / 2.0),
                     AppIcon::pixmap(arrow, s, white(m_selected ? 0.9 : 0.55), devicePixelRatioF()));
        // A branch reserves the 14 px chevron plus an 8 px gap, taken from the right end of the
        // text.
        textRight -= s + 8;
    }
    const QFont font = theme().font(15, m_selected ? QFont::Bold : QFont::Normal);
    p.setFont(font);
    p.setPen(ink);
    // Clamped at 0, so a row narrower than its icon and padding elides the label to nothing
    // instead of using a negative width.
    const QRect textRect(textLeft, 0, std::max(0, textRight - textLeft), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(m_entry.label, Qt::ElideRight, textRect.width()));
}

void SideBarItem::paintChild(QPainter &p)
{
    // Indent grows 14 per level below the top: depth 1 gives 12 and depth 2 gives 26.
    const int indent = 12 + 14 * (m_depth - 1);
    const QRectF box(indent, 1, width() - indent - 12, height() - 2);
    // A rounded box is drawn only when selected, hovered or keyboard-focused. Focus adds an
    // outline, and the fill is stronger for selection than for hover.
    if (m_selected || isHovered() || m_keyboardFocus) {
        p.setPen(m_keyboardFocus ? QPen(withAlpha(QColor::fromRgba(SideBar::kSelectedChild), 0.8), 1) : Qt::NoPen);
        p.setBrush(m_selected ? white(0.08) : isHovered() ? white(0.04) : Qt::transparent);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

    // The tree connector: a vertical line through the entry, a short branch to the dot.
    const qreal lineX = kIconLeft + kIconSize / 2.0;
    const qreal midY = height() / 2.0;
    p.setPen(QPen(white(0.15), 1));
    p.drawLine(QPointF(lineX, 0), QPointF(lineX, height()));
    // The dot sits 16 px into the row's box, and the branch line stops 4 px short of the dot's
    // centre.
    const qreal dotX = box.left() + 16;
    p.drawLine(QPointF(lineX, midY), QPointF(dotX - 4, midY));
    p.setPen(Qt::NoPen);
    const qreal d = m_selected ? 6 : 5;
    p.setBrush(m_selected ? QColor::fromRgba(SideBar::kSelectedChild) : white(0.3));
    p.drawEllipse(QPointF(dotX, midY), d / 2, d / 2);

    // Depth 1 uses 14 px text and deeper levels 13 px; selection raises the weight from Medium to
    // DemiBold.
    const QFont font = theme().font(m_depth == 1 ? 14 : 13, m_selected ? QFont::DemiBold : QFont::Medium);
    p.setFont(font);
    p.setPen(m_selected ? QColor::fromRgba(SideBar::kSelectedChild) : white(0.7));
    // The label starts 14 px right of the dot and ends 8 px before the box's right edge, clamped
    // at 0 width.
    const QRect textRect(int(dotX + 14), 0, std::max(0, int(box.right()) - int(dotX + 14) - 8), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(m_entry.label, Qt::ElideRight, textRect.width()));
}

void SideBarItem::enterEvent(QEnterEvent *event)
{
    // Entering writes this item's index as the hovered one; the bar repaints all items on that
    // signal.
    if (NavigationController *nav = m_bar->navigation())
        nav->setHoveredMenuIndex(m_index);
    QWidget::enterEvent(event);
}

void SideBarItem::leaveEvent(QEvent *event)
{
    // Leaving clears the hover to -1, so no item stays highlighted once the pointer is outside
    // every row.
    if (NavigationController *nav = m_bar->navigation())
        nav->setHoveredMenuIndex(-1);
    QWidget::leaveEvent(event);
}

void SideBarItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SideBarItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs a left-button press and a release inside the row; dragging out before releasing
    // cancels it.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (!tap) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_bar->activate(this);
}

void SideBarItem::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space activate the row in the same way as a tap.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        m_bar->activate(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SideBarItem::focusInEvent(QFocusEvent *event)
{
    // The focus marks show only for Tab or Backtab; focus given in code or by other means leaves
    // them off.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void SideBarItem::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

// ---- SideBarChildren -----------------------------------------------------------------------------------

SideBarChildren::SideBarChildren(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sideBarChildren"));
    // The tween feeds a progress from 0 to 1 into applyHeight, which turns it into a maximum
    // height.
    m_tween = new ValueTween(this, SideBar::kAnimationMs, kEaseInOut, [this](double v) { applyHeight(v); });
    // Shown while it opens or closes; the tween runs only while its owner is visible.
    setMaximumHeight(0);
    // Starts closed: zero maximum height and hidden.
    hide();
}

void SideBarChildren::setOpen(bool open)
{
    // A repeated call with the same state does nothing, so refreshState may call this on every
    // refresh.
    if (open == m_open)
        return;
    m_open = open;
    // Shown before the tween starts, so the opening grows visibly from 0.
    if (open)
        show();
    // Animates only while the parent is visible; otherwise it jumps straight to the end value.
    if (parentWidget() && parentWidget()->isVisible())
        m_tween->animateTo(open ? 1.0 : 0.0);
    else
        m_tween->jumpTo(open ? 1.0 : 0.0);
}

void SideBarChildren::applyHeight(double progress)
{
    // The full height comes from the layout's size hint. Three 40 px children plus margins of 2
    // and 4 give 126, and a progress of 0.5 gives 63.
    const int full = layout() ? layout()->sizeHint().height() : 0;
    setMaximumHeight(int(std::round(full * progress)));
    // Stays visible while shrinking and hides only at progress 0 after it has been closed.
    setVisible(progress > 0.0 || m_open);
}

// ---- SideBar -------------------------------------------------------------------------------------------

SideBar::SideBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sideBar"));
    setAttribute(Qt::WA_StyledBackground, false);
    Registry &registry = Registry::instance();
    // The controller is put into the Registry, and every reaction below runs through the pointer
    // returned here.
    m_navigation = registry.put(std::make_unique<NavigationController>());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the badge card with the collapse button, or the expand button alone when narrow.
    m_header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(m_header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(0);

    m_wideHeader = new QWidget(m_header);
    m_wideHeader->setObjectName(QStringLiteral("sideBarHeader"));
    auto *wideColumn = new QVBoxLayout(m_wideHeader);
    wideColumn->setContentsMargins(12, 14, 12, 0);
    wideColumn->setSpacing(14);
    auto *card = new HeaderCard(m_wideHeader);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(10, 8, 8, 8);
    cardRow->setSpacing(8);
    auto *badge = new AccountBadge(card);
    cardRow->addWidget(badge, 0, Qt::AlignVCenter);
    cardRow->addStretch(1);
    auto *collapse = new HeaderButton(QStringLiteral("chevron-double-left"), QStringLiteral("Collapse sidebar"), card);
    collapse->setObjectName(QStringLiteral("collapseSidebarButton"));
    // Both header buttons only toggle the collapsed flag; the width and row states follow from
    // sidebarCollapsedChanged.
    connect(collapse, &QAbstractButton::clicked, this, [this] {
        if (m_navigation)
            m_navigation->toggleSidebar();
    });
    m_collapseButton = collapse;
    cardRow->addWidget(collapse, 0, Qt::AlignVCenter);
    wideColumn->addWidget(card);
    auto *divider = new QWidget(m_wideHeader);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, white(0.08));
    divider->setPalette(dp);
    wideColumn->addWidget(divider);
    wideColumn->addSpacing(8);
    headerColumn->addWidget(m_wideHeader);

    m_narrowHeader = new QWidget(m_header);
    auto *narrowColumn = new QVBoxLayout(m_narrowHeader);
    narrowColumn->setContentsMargins(0, 16, 0, 12);
    auto *expand = new HeaderButton(QStringLiteral("chevron-double-right"), QStringLiteral("Expand sidebar"),
                                    m_narrowHeader);
    expand->setObjectName(QStringLiteral("expandSidebarButton"));
    connect(expand, &QAbstractButton::clicked, this, [this] {
        if (m_navigation)
            m_navigation->toggleSidebar();
    });
    narrowColumn->addWidget(expand, 0, Qt::AlignHCenter);
    headerColumn->addWidget(m_narrowHeader);
    column->addWidget(m_header);

    // Entries, scrolling under the fixed header.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sideBarScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Everything inside the scroll area is transparent, so the bar's own background shows through;
    // the scroll bar is a thin translucent handle with no arrow buttons.
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QWidget#sideBarMenu { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,40); border-radius: 2px; min-height: 32px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    column->addWidget(m_scroll, 1);

    // The badge widget is looked up by objectName; keep a typed handle through the base class.
    m_badgeWidget = badge;

    m_mobile = Responsive::isMobile(this);
    // Starts at the expanded width, which is also the tween's initial value, so the first
    // refreshWidth moves from there.
    setFixedWidth(kExpandedWidth);
    // Each tween step sets a fixed width rounded to whole pixels; resizeEvent then switches the
    // header as the width crosses 100.
    m_widthTween = new ValueTween(this, kAnimationMs, kEaseInOut, [this](double w) { setFixedWidth(int(std::round(w))); },
                                  kExpandedWidth);

    connect(m_navigation, &NavigationController::activeRouteChanged, this, &SideBar::refreshState);
    connect(m_navigation, &NavigationController::expandedSidebarBranchChanged, this, &SideBar::refreshState);
    // Collapsing changes the width target and the rows' compact and open states, so both are
    // refreshed.
    connect(m_navigation, &NavigationController::sidebarCollapsedChanged, this, [this] {
        refreshWidth();
        refreshState();
    });
    connect(m_navigation, &NavigationController::hoveredMenuIndexChanged, this, [this] {
        for (SideBarItem *i : std::as_const(m_items))
            i->update();
    });
    // Without an AuthController the menu is built once, for the default type, and never rebuilt.
    if (registry.isRegistered<AuthController>()) {
        AuthController *auth = registry.find<AuthController>();
        connect(auth, &AuthController::userChanged, this, &SideBar::rebuildMenu);
        connect(auth, &AuthController::sessionChanged, this, &SideBar::rebuildMenu);
    }
    // When the width class changes, the mobile flag updates the width (which jumps on mobile), the
    // header buttons and the open branches.
    new BreakpointWatcher(this, [this](WidthClass c) {
        m_mobile = c == WidthClass::Mobile;
        refreshWidth();
        refreshHeader();
        refreshState();
    });

    // The menu is built before the first width and header refresh, and rebuildMenu already runs
    // refreshState.
    rebuildMenu();
    refreshWidth();
    refreshHeader();
}

QList<MenuEntry> SideBar::getMenuItems(const QString &userType)
{
    if (userType == QLatin1String("super_admin"))
        return {entry(glyph::dashboard, "Dashboard", "/admin/dashboard"), entry(glyph::places, "Dairies", "/admin/dairies"),
                entry("journal-text", "System Logs", "/admin/system-logs")};
    if (userType == QLatin1String("manager"))
        return {
            entry(glyph::dashboard, "Dashboard", "/manager/dashboard"),
            entry("person-badge", "Staff", "/manager/staff"),
            entry(glyph::farmers, "Farmers", "/manager/farmers"),
            entry("tag", "Milk Pricing", "/manager/pricing"),
            entry("wallet2", "Financial", "/manager/finance",
                  {entry(glyph::payments, "Payments", "/manager/finance/payments"),
                   entry(glyph::deductions, "Deductions", "/manager/finance/deductions"),
                   entry(glyph::loans, "Loans", "/manager/finance/loans")}),
            entry(glyph::routes, "Logistics", "/manager/logistics",
                  {entry(glyph::routes, "Routes", "/manager/logistics/routes"),
                   entry(glyph::places, "Collection Centers", "/manager/logistics/centers"),
                   entry("bicycle", "Riders", "/manager/logistics/riders")}),
            entry(glyph::products, "Inventory", "/manager/inventory",
                  {entry(glyph::products, "Products", "/manager/inventory/products"),
                   entry("arrow-left-right", "Stock Flow", "/manager/inventory/stock-transactions"),
                   entry("shop", "Suppliers", "/manager/inventory/suppliers"),
                   entry("cart3", "Purchase Orders", "/manager/inventory/purchase-orders"),
                   entry(glyph::invoices, "Invoices", "/manager/inventory/invoices"),
                   entry("clipboard-check", "Agrovet Requests", "/manager/inventory/requests")}),
            entry(glyph::collections, "Milk Collections", "/manager/operations",
                  {entry(glyph::collections, "Daily Intake", "/manager/operations/collections"),
                   entry("bar-chart", "Reports", "/manager/operations/reports")}),
        };
    if (userType == QLatin1String("staff"))
        return {entry(glyph::dashboard, "Dashboard", "/staff/dashboard"),
                entry(glyph::farmers, "Farmers", "/staff/farmers"),
                entry(glyph::collections, "Collections", "/staff/collections"),
                entry(glyph::finance, "Finance", "/staff/finance"),
                entry(glyph::products, "Inventory", "/staff/inventory"),
                entry("file-earmark-bar-graph", "Reports", "/staff/reports")};
    if (userType == QLatin1String("rider"))
        return {entry(glyph::dashboard, "Dashboard", "/rider/dashboard"), entry(glyph::routes, "My Route", "/rider/route"),
                entry(glyph::collections, "Collections", "/rider/collections")};
    if (userType == QLatin1String("farmer"))
        return {entry(glyph::dashboard, "Dashboard", "/farmer/dashboard"),
                entry("truck", "Deliveries", "/farmer/deliveries"),
                entry(glyph::finance, "Financials", "/farmer/financials",
                      {entry(glyph::payments, "My Payments", "/farmer/financials/payments"),
                       entry(glyph::deductions, "My Deductions", "/farmer/financials/deductions"),
                       entry(glyph::loans, "My Loans", "/farmer/financials/loans")}),
                entry(glyph::products, "Agrovet Products", "/farmer/inventory")};
    if (userType == QLatin1String("supplier"))
        return {entry(glyph::dashboard, "Dashboard", "/supplier/dashboard"), entry("cart-check", "Orders", "/supplier/orders"),
                entry(glyph::invoices, "Invoices", "/supplier/invoices")};
    return {};
}

QString SideBar::getAccountTypeLabel(const QString &userType)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("super_admin"), QStringLiteral("Platform Admin")},
        {QStringLiteral("manager"), QStringLiteral("Dairy Manager")},
        {QStringLiteral("staff"), QStringLiteral("Office Staff")},
        {QStringLiteral("rider"), QStringLiteral("Rider Dashboard")},
        {QStringLiteral("farmer"), QStringLiteral("Farmer Portal")},
        {QStringLiteral("supplier"), QStringLiteral("Supplier Portal")},
    };
    // Unknown types fall back to a generic label.
    return labels.value(userType, QStringLiteral("Account Dashboard"));
}

QColor SideBar::getAccountTypeColor(const QString &userType)
{
    static const QHash<QString, QRgb> colors = {
        {QStringLiteral("super_admin"), 0xFFEF4444}, {QStringLiteral("manager"), 0xFF3B82F6},
        {QStringLiteral("staff"), 0xFF10B981},       {QStringLiteral("rider"), 0xFFF59E0B},
        {QStringLiteral("farmer"), 0xFF8B5CF6},      {QStringLiteral("supplier"), 0xFFEC4899},
    };
    // Unknown types fall back to a default colour.
    return QColor::fromRgba(colors.value(userType, 0xB3FFFFFF));
}

bool SideBar::isRouteSelected(const QString &activeRoute, const QString &route)
{
    // An exact match, or a prefix ending at a path separator: "/manager/finance" selects
    // "/manager/finance/loans" but not "/manager/financeX". The root "/" matches only itself.
    return activeRoute == route || (route != QLatin1String("/") && activeRoute.startsWith(route + QLatin1Char('/')));
}

bool SideBar::branchContainsActiveRoute(const QString &activeRoute, const MenuEntry &entry)
{
    // Searches depth first, checking the entry itself before any of its children.
    if (isRouteSelected(activeRoute, entry.route))
        return true;
    for (const MenuEntry &child : entry.children)
        if (branchContainsActiveRoute(activeRoute, child))
            return true;
    return false;
}

QString SideBar::userType() const
{
    Registry &registry = Registry::instance();
    // Falls back to "manager" when there is no AuthController, no login, no user or no user type;
    // "platform_admin" is read as "super_admin".
    if (!registry.isRegistered<AuthController>())
        return QStringLiteral("manager");
    const AuthController *auth = registry.find<AuthController>();
    if (!auth->isLoggedIn() || !auth->user() || !auth->user()->userType)
        return QStringLiteral("manager");
    const QString type = *auth->user()->userType;
    return type == QLatin1String("platform_admin") ? QStringLiteral("super_admin") : type;
}

bool SideBar::isMobile() const
{
    return m_mobile;
}

bool SideBar::isCollapsed() const
{
    // Collapse never applies on mobile, whatever the controller's flag says.
    return !m_mobile && m_navigation && m_navigation->isSidebarCollapsed();
}

SideBarItem *SideBar::item(const QString &route) const
{
    // Returns the first item whose route matches, or null.
    for (SideBarItem *i : m_items)
        if (i->route() == route)
            return i;
    return nullptr;
}

QList<SideBarItem *> SideBar::items() const
{
    return m_items;
}

void SideBar::addEntry(const MenuEntry &e, int index, int depth, QWidget *host, QVBoxLayout *into)
{
    // The row is parented to `host`: the menu for top-level entries, and the enclosing children
    // container for nested ones.
    auto *item = new SideBarItem(this, e, index, depth, host);
    m_items.append(item);
    into->addWidget(item);
    if (!e.hasChildren())
        return;
    auto *children = new SideBarChildren(host);
    auto *column = new QVBoxLayout(children);
    column->setContentsMargins(0, 2, 0, 4);
    column->setSpacing(0);
    for (qsizetype c = 0; c < e.children.size(); ++c)
        addEntry(e.children[c], childIndex(index, int(c)), depth + 1, children, column);
    into->addWidget(children);
    // Each branch row is paired with its container, so refreshState can open the container
    // whenever its row is open.
    m_branches.append({item, children});
}

void SideBar::rebuildMenu()
{
    const QString type = userType();
    // The same type with a menu already built keeps the existing rows and only refreshes their
    // state.
    if (m_menu && type == m_menuType) {
        refreshState();
        return;
    }
    m_menuType = type;
    // The cast holds because m_badgeWidget was set to the AccountBadge made in the constructor.
    static_cast<AccountBadge *>(m_badgeWidget)->setBadge(getAccountTypeLabel(type), getAccountTypeColor(type));

    // Old row pointers are dropped here, before the old menu widget is scheduled for deletion
    // below.
    m_items.clear();
    m_branches.clear();
    auto *menu = new QWidget();
    menu->setObjectName(QStringLiteral("sideBarMenu"));
    menu->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<MenuEntry> entries = getMenuItems(type);
    for (qsizetype i = 0; i < entries.size(); ++i)
        addEntry(entries[i], int(i), 0, menu, column);
    column->addSpacing(12);
    // The stretch after a 12 px gap keeps the entries at the top when the menu is shorter than the
    // viewport.
    column->addStretch(1);
    // takeWidget hands back the previous menu, which is deleted later rather than at once.
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(menu);
    m_menu = menu;
    if (old)
        old->deleteLater();
    refreshState();
}

void SideBar::refreshState()
{
    if (!m_navigation)
        return;
    const QString active = m_navigation->activeRoute();
    const QString expanded = m_navigation->expandedSidebarBranch();
    const bool collapsed = isCollapsed();
    for (SideBarItem *i : std::as_const(m_items)) {
        const MenuEntry &e = i->entry();
        bool childHoldsActive = false;
        // Checks whether any descendant holds the active route. With "/manager/finance/loans"
        // active, Financial has a matching child, so Financial is not selected while the bar is
        // expanded but is selected when it is collapsed.
        for (const MenuEntry &child : e.children)
            childHoldsActive = childHoldsActive || branchContainsActiveRoute(active, child);
        // Collapsed, the children are not shown: their branch carries the highlight.
        const bool selected = isRouteSelected(active, e.route) && (!childHoldsActive || collapsed);
        // A row is named by the expanded branch when that branch equals the row's route or lies
        // below it.
        const bool named = expanded == e.route
            || (e.route != QLatin1String("/") && expanded.startsWith(e.route + QLatin1Char('/')));
        // Rows are never open while collapsed. Otherwise a branch opens when it is named, or, off
        // mobile, when it holds the active route.
        const bool open =
            !collapsed && e.hasChildren() && (named || (!m_mobile && branchContainsActiveRoute(active, e)));
        i->setState(selected, named, open, collapsed);
    }
    // Runs after every row has its state, so each container follows its row's new open flag.
    for (const auto &[item, children] : std::as_const(m_branches))
        children->setOpen(item->isOpen());
}

void SideBar::refreshHeader()
{
    // Decided by the current width, not by the collapsed flag, so the header switches partway
    // through the width tween.
    const bool wide = width() >= 100;
    m_wideHeader->setVisible(wide);
    m_narrowHeader->setVisible(!wide);
    // The collapse button is hidden on mobile, where collapse has no effect.
    m_collapseButton->setVisible(!m_mobile);
}

void SideBar::refreshWidth()
{
    const double target = isCollapsed() ? kCollapsedWidth : kExpandedWidth;
    // Mobile jumps to the target width; wider windows animate to it.
    if (m_mobile)
        m_widthTween->jumpTo(target);
    else
        m_widthTween->animateTo(target);
}

void SideBar::activate(SideBarItem *item)
{
    if (!m_navigation || !item)
        return;
    const MenuEntry e = item->entry();
    // A branch tap toggles: tapping the branch that is already named clears it, otherwise names
    // this one. While collapsed, the expanded branch is left as it is.
    if (e.hasChildren() && !isCollapsed())
        m_navigation->setExpandedSidebarBranch(item->isNamedByExpandedBranch() ? QString() : e.route);
    // The controller's active route is set before the router push, and the controller's
    // activeRouteChanged drives refreshState.
    m_navigation->setActiveRoute(e.route);
    Router::instance().push(e.route);
    // On mobile the bar also asks for its drawer to be closed after navigating.
    if (m_mobile)
        emit closeDrawerRequested();
}

void SideBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(kBackground));
}

void SideBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each resize, including every tween step, re-evaluates which header to show.
    refreshHeader();
}

} // namespace zembora
