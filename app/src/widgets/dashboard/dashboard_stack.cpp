/*
 * Shows one of three pages in a QStackedLayout: the loading skeleton, a failed page, and the page
 * given by setPage. present picks the page from whether a reply is held, whether a load runs, and
 * the last failure, and stores the result in m_state. The failed page is a panel-styled card that
 * centres the lists' failed state over an optional note. The constructor starts on the skeleton,
 * which stays until present is first called.
 */
#include "widgets/dashboard/dashboard_stack.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "responsive/responsive.h"
#include "theme/app_theme.h"
#include "widgets/dashboard/dashboard_panel.h"
#include "widgets/dashboard_loading_skeleton.h"
#include "widgets/lists/failed_state.h"
#include "widgets/text_label.h"

namespace zembora {

DashboardStack::DashboardStack(std::function<void()> retry, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardStack"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_skeleton = new DashboardLoadingSkeleton(this);
    m_stack->addWidget(m_skeleton);

    m_failedPage = new QWidget(this);
    m_failedPage->setObjectName(QStringLiteral("dashboardFailedPage"));
    m_failedLayout = new QVBoxLayout(m_failedPage);
    m_failedLayout->setSpacing(0);
    auto *card = new SurfaceCard(m_failedPage);
    card->setObjectName(QStringLiteral("dashboardFailedCard"));
    stylePanelCard(card);
    auto *inCard = new QVBoxLayout(card);
    // The card's inner margins are its shadow room plus 8 above and below.
    inCard->setContentsMargins(DashboardPanel::shadowRoom() + QMargins(0, 8, 0, 8));
    inCard->setSpacing(0);
    // The failed state and the note under it, centred together in the card's height.
    auto *body = new QWidget(card);
    // The minimum height of 280 keeps the failed card at panel size even when its text is short.
    body->setMinimumHeight(280);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    m_failed = new ListFailedState(std::move(retry), 0, body);
    column->addWidget(m_failed);
    m_note = new TextLabel(QString(), body);
    m_note->setObjectName(QStringLiteral("failedNote"));
    m_note->setTextStyle(12)->setColorRole([](const AppTheme &t) { return t.secondaryText; });
    m_note->setCentered(true);
    m_note->setWordWrap(true);
    m_note->setContentsMargins(16, 0, 16, 16);
    // The note stays hidden until setFailureNote gives it non-empty text.
    m_note->hide();
    column->addWidget(m_note);
    column->addStretch(1);
    inCard->addWidget(body);
    m_failedLayout->addWidget(card);
    // The trailing stretch holds the card at the top instead of stretching it to the page's
    // height.
    m_failedLayout->addStretch(1);
    m_stack->addWidget(m_failedPage);

    // arrange ignores the width class it is handed and asks Responsive::isMobile itself.
    new BreakpointWatcher(this, [this](WidthClass) { arrange(); });
    arrange();
    m_stack->setCurrentWidget(m_skeleton);
}

void DashboardStack::setPage(QWidget *page)
{
    m_page = page;
    m_stack->addWidget(page);
}

void DashboardStack::arrange()
{
    // The card's shadow room sits inside the margins, so the card keeps the page's outer margin.
    const int pad = Responsive::isMobile(this) ? 16 : 24;
    const QMargins room = DashboardPanel::shadowRoom();
    // At pad 24 the top margin is 24-6=18, and the card's own top shadow room of 6 puts its edge
    // at 24, level with the page's panels.
    m_failedLayout->setContentsMargins(pad - room.left(), pad - room.top(), pad - room.right(), pad);
}

DashboardStack::State DashboardStack::present(bool hasReply, bool loading, const std::optional<QString> &failure)
{
    // A held reply wins over everything; with no reply, a failure shows only when no load runs, so
    // a retry in progress shows the skeleton.
    if (hasReply)
        m_state = State::Page;
    else if (failure && !loading)
        m_state = State::Failed;
    else
        m_state = State::Skeleton;
    // Failed is chosen only when failure holds a value, so this dereference reads the text passed
    // in.
    if (m_state == State::Failed)
        m_failed->setText(*failure);
    // If Page is chosen before any page has been set, the skeleton is shown instead, though
    // m_state still reports Page.
    QWidget *current = m_state == State::Page && m_page ? m_page : m_state == State::Failed ? m_failedPage : m_skeleton;
    m_stack->setCurrentWidget(current);
    return m_state;
}

void DashboardStack::setFailureNote(const QString &note)
{
    // An empty note hides the label, so the card shows only the failed state.
    m_note->setPlainText(note);
    m_note->setVisible(!note.isEmpty());
}

} // namespace zembora
