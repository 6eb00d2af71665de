/*
 * Tracks the one write a page runs at a time and reflects it, and the session's writes of marked
 * records, on buttons through dynamic Qt properties on the page and on each control. A page's
 * tracker is reached through a property on the page widget. claim, showBusy and release change the
 * claim fields and then run applyAll, which calls apply on each marked button of the page. apply
 * combines the page's claim with the WritesInFlight lookup for record-marked controls: it saves
 * the enabled state before disabling and gives it back once neither holds. One shared event filter
 * reapplies that state when a control shows and keeps the icon spinner placed on resize.
 */
#include "widgets/page_writes.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPixmap>
#include <QToolButton>
#include <QVariant>

#include "controllers/writes_in_flight.h"
#include "platform/dialog_host.h"
#include "platform/router.h"
#include "platform/spinner.h"
#include "widgets/app_button.h"

namespace zembora {

namespace {

// Property names under which the tracker and each control's marks are kept; every piece of state a
// control carries goes through these.
const char kTracker[] = "zemboraPageWrites";
const char kAction[] = "zemboraWriteAction";
const char kKey[] = "zemboraWriteKey";
const char kHeldEnabled[] = "zemboraHeldEnabled"; // the enabled state a claim took away
const char kIdleIcon[] = "zemboraIdleIcon";       // the icon the busy sign covers
const char kRecordKind[] = "zemboraRecordKind";   // the record a control writes: its kind,
const char kRecordId[] = "zemboraRecordId";       // its id (0: the control opens a create form),
const char kRecordAction[] = "zemboraRecordAction"; // the action its busy sign is for (empty: any)
const QString kSignName = QStringLiteral("busySign");

// Only direct children with this object name count, so a spinner nested deeper inside a drawer
// entry is never taken for the sign.
Spinner *signOf(const QAbstractButton *button)
{
    return button->findChild<Spinner *>(kSignName, Qt::FindDirectChildrenOnly);
}

// Where the icon of a button without a layout of its own is drawn: centred alone, or at the start of the
// centred icon and text.
QRect iconArea(const QAbstractButton *button)
{
    // An invalid or empty icon size falls back to 16x16. Example: a 100x40 button with a 16x16
    // icon and text 50 px wide gives content 16+4+50 = 70, x = (100-70)/2 = 15 and y = (40-16)/2 =
    // 12, so the area is (15,12,16,16).
    const QSize size = button->iconSize().isValid() && !button->iconSize().isEmpty() ? button->iconSize() : QSize(16, 16);
    const auto *tool = qobject_cast<const QToolButton *>(button);
    const bool iconOnly = button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
    const int content = iconOnly ? size.width() : size.width() + 4 + button->fontMetrics().horizontalAdvance(button->text());
    return QRect(QPoint(qMax(0, (button->width() - content) / 2), (button->height() - size.height()) / 2), size);
}

// The busy sign: an AppButton's own spinner; a small spinner at the end of a button with a layout (a
// drawer entry); otherwise a spinner in place of the button's icon.
void setBusySign(QAbstractButton *button, bool on)
{
    if (auto *app = qobject_cast<AppButton *>(button)) {
        app->setBusy(on);
        return;
    }
    Spinner *sign = signOf(button);
    if (!on) {
        if (!sign)
            return;
        // The saved icon comes back and its property is cleared, so the next busy state saves
        // whatever icon the button has then.
        delete sign;
        const QVariant idle = button->property(kIdleIcon);
        if (idle.isValid()) {
            button->setIcon(idle.value<QIcon>());
            button->setProperty(kIdleIcon, QVariant());
        }
        return;
    }
    // An existing sign is kept, so repeated apply calls never stack spinners or save the blank
    // icon as the idle one.
    if (sign)
        return;
    if (auto *box = qobject_cast<QBoxLayout *>(button->layout())) {
        sign = new Spinner(button, 20);
        sign->setObjectName(kSignName);
        sign->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(sign, 0, Qt::AlignVCenter);
        sign->show();
        return;
    }
    const QRect area = iconArea(button);
    // The real icon is saved before a transparent pixmap of the same size, at the button's device
    // pixel ratio, replaces it: the text stays where it was while the spinner is drawn over the
    // empty icon.
    button->setProperty(kIdleIcon, QVariant::fromValue(button->icon()));
    QPixmap blank(area.size() * button->devicePixelRatio());
    blank.setDevicePixelRatio(button->devicePixelRatio());
    blank.fill(Qt::transparent);
    button->setIcon(QIcon(blank)); // the same room, nothing drawn
    sign = new Spinner(button, qMax(area.width(), area.height()));
    sign->setObjectName(kSignName);
    sign->setAttribute(Qt::WA_TransparentForMouseEvents);
    sign->setGeometry(QRect(area.topLeft(), sign->sizeHint()));
    sign->show();
}

} // namespace

// Brings a write action built while its page's write runs to the claimed state when it shows, and keeps a
// busy sign over the icon when the button changes size.
class WriteActionWatcher : public QObject {
public:
    // Made on first use with qApp as parent; the QPointer lets a later call build a new one if
    // that object has been destroyed.
    static WriteActionWatcher *instance()
    {
        static QPointer<WriteActionWatcher> watcher;
        if (!watcher)
            watcher = new WriteActionWatcher(qApp);
        return watcher;
    }

protected:
    // Always returns false, so the button still receives every event it is sent.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button)
            return false;
        if (event->type() == QEvent::Show) {
            // On show, apply runs only when there may be something to change: the page is claimed,
            // the control has a record mark, or it holds an enabled state to give back.
            const PageWrites *writes = PageWrites::find(button);
            if ((writes && writes->isClaimed()) || button->property(kRecordKind).isValid()
                || button->property(kHeldEnabled).isValid())
                PageWrites::apply(button);
        } else if (event->type() == QEvent::Resize && !button->layout()) {
            if (Spinner *sign = signOf(button))
                sign->setGeometry(QRect(iconArea(button).topLeft(), sign->sizeHint()));
        }
        return false;
    }

private:
    using QObject::QObject;
};

PageWrites::PageWrites(QWidget *page) : QObject(page), m_page(page), m_scope(Registry::instance().currentScope())
{
    setObjectName(QStringLiteral("pageWrites"));
    // The tracker is stored as a QObject pointer on the page, which is how of and find reach it
    // without any separate map.
    page->setProperty(kTracker, QVariant::fromValue(static_cast<QObject *>(this)));
}

PageWrites *PageWrites::of(QWidget *page)
{
    if (!page)
        return nullptr;
    if (auto *writes = qobject_cast<PageWrites *>(page->property(kTracker).value<QObject *>()))
        return writes;
    return new PageWrites(page);
}

PageWrites *PageWrites::find(const QWidget *widget)
{
    // The search starts at the widget itself, so the nearest tracker wins when pages are nested.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *writes = qobject_cast<PageWrites *>(w->property(kTracker).value<QObject *>()))
            return writes;
    return nullptr;
}

void PageWrites::markAction(QAbstractButton *action, const QString &key)
{
    if (!action)
        return;
    // Marking does not apply anything at once: the control takes the claimed state when it shows
    // or at the next applyAll.
    action->setProperty(kAction, true);
    action->setProperty(kKey, key);
    action->installEventFilter(WriteActionWatcher::instance());
}

QString PageWrites::keyOf(const QWidget *action)
{
    return action ? action->property(kKey).toString() : QString();
}

namespace {

// The action of the session's write that holds the record a control is marked with; empty when none.
QString heldAction(const QWidget *control)
{
    const QVariant kind = control ? control->property(kRecordKind) : QVariant();
    if (!kind.isValid())
        return {};
    return WritesInFlight::instance()->actionOf(kind.toString(), control->property(kRecordId).toLongLong());
}

} // namespace

void PageWrites::markRecord(QAbstractButton *control, const QString &kind, qint64 id, const QString &action)
{
    if (!control || kind.isEmpty())
        return;
    // An empty kind is refused above because apply and the filter treat a valid kind property as
    // the record mark. The connection's context is the control, so it ends when the control is
    // destroyed.
    control->setProperty(kRecordKind, kind);
    control->setProperty(kRecordId, id);
    control->setProperty(kRecordAction, action);
    control->installEventFilter(WriteActionWatcher::instance());
    QObject::connect(WritesInFlight::instance(), &WritesInFlight::changed, control,
                     [control, kind, id](const QString &changedKind, qint64 changedId) {
                         if (changedKind == kind && changedId == id)
                             apply(control);
                     });
    apply(control);
}

void PageWrites::markCreate(QAbstractButton *control, const QString &kind)
{
    // The create mark is a record mark with the id WritesInFlight::kCreate and no action, so any
    // write of that create shows the busy sign.
    markRecord(control, kind, WritesInFlight::kCreate);
}

void PageWrites::followRecord(QWidget *page, const QString &kind, qint64 id, const QString &listLocation,
                              std::function<void()> reload)
{
    PageWrites *writes = of(page);
    QObject::connect(WritesInFlight::instance(), &WritesInFlight::finished, writes,
                     [writes, kind, id, listLocation, reload](const QString &doneKind, qint64 doneId, const QString &action,
                                                              bool succeeded, QObject *) {
                         // Failed writes, other records, a page that is no longer shown, and
                         // writes while the page holds its own claim are ignored.
                         if (!succeeded || doneKind != kind || doneId != id || !writes->isShown() || writes->isClaimed())
                             return;
                         if (action == writekind::kDelete)
                             Router::instance().push(listLocation);
                         else if (reload && !writes->hasOpenDialog())
                             reload(); // a form the page opened reloads it as it closes
                     });
}

bool PageWrites::isRecordHeld(const QWidget *control)
{
    return !heldAction(control).isEmpty();
}

bool PageWrites::showsBusySign(const QAbstractButton *action)
{
    if (const auto *app = qobject_cast<const AppButton *>(action))
        return app->isBusy();
    return action && signOf(action);
}

bool PageWrites::isShown() const
{
    // A scope of 0 means none was current when the tracker was made, and the page then always
    // counts as shown.
    return m_scope == 0 || Registry::instance().isScopeLive(m_scope);
}

quint64 PageWrites::claim(const QString &key)
{
    // Claim numbers start at 1 and only grow, so 0 can mean "no claim". m_busy is reset so
    // controls are only disabled until showBusy.
    if (m_claim)
        return 0;
    m_claim = ++m_lastClaim;
    m_busy = false;
    m_key = key;
    applyAll();
    return m_claim;
}

void PageWrites::showBusy(quint64 claim)
{
    if (!claim || claim != m_claim || m_busy)
        return;
    m_busy = true;
    applyAll();
}

void PageWrites::release(quint64 claim)
{
    // A zero number or one from an earlier claim does nothing, so a Claim that outlives its write
    // cannot end a newer one.
    if (!claim || claim != m_claim)
        return;
    m_claim = 0;
    m_busy = false;
    applyAll();
    m_key.clear();
}

bool PageWrites::hasOpenDialog() const
{
    DialogHost *host = DialogHost::current();
    // Without a host or a scope no dialog can be tied, because tie sets the owner scope only when
    // the scope is non-zero.
    if (!host || !m_scope)
        return false;
    const QList<DialogRoute *> routes = host->routes();
    return std::any_of(routes.cbegin(), routes.cend(),
                       [this](const DialogRoute *route) { return route->options().ownerScope == m_scope; });
}

void PageWrites::tie(DialogRoute *route) const
{
    if (route && m_scope)
        route->setOwnerScope(m_scope);
}

void PageWrites::applyAll()
{
    // Descendants are searched recursively, and apply looks up each button's own nearest tracker,
    // so a button inside a nested page with its own tracker follows that tracker.
    const QList<QAbstractButton *> buttons = m_page->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons)
        if (button->property(kAction).toBool() || button->property(kRecordKind).isValid())
            apply(button);
}

void PageWrites::apply(QAbstractButton *action)
{
    bool blocked = false;
    bool busy = false;
    // Example: after claim("42") and showBusy, a button keyed "42" is disabled with a spinner, one
    // keyed "delete" is only disabled, and an empty key never shows the sign.
    if (const PageWrites *writes = action->property(kAction).toBool() ? find(action) : nullptr; writes && writes->m_claim) {
        blocked = true;
        busy = writes->m_busy && !writes->m_key.isEmpty() && keyOf(action) == writes->m_key;
    }
    if (const QString held = heldAction(action); !held.isEmpty()) {
        blocked = true;
        const QString marked = action->property(kRecordAction).toString();
        busy = busy || marked.isEmpty() || marked == held;
    }
    if (blocked) {
        // The enabled state is saved only once, so when a page claim and a record hold overlap,
        // the disabled state is never recorded as the original.
        if (!action->property(kHeldEnabled).isValid()) {
            action->setProperty(kHeldEnabled, action->isEnabled());
            action->setEnabled(false);
        }
        setBusySign(action, busy);
        return;
    }
    const QVariant held = action->property(kHeldEnabled);
    if (held.isValid()) {
        action->setProperty(kHeldEnabled, QVariant());
        action->setEnabled(held.toBool());
    }
    setBusySign(action, false);
}

// A null tracker gives claim 0, so isTaken is false and showBusy and release do nothing.
PageWrites::Claim::Claim(PageWrites *writes, const QString &key) : m_writes(writes), m_claim(writes ? writes->claim(key) : 0) {}

void PageWrites::Claim::showBusy()
{
    if (m_writes)
        m_writes->showBusy(m_claim);
}

void PageWrites::Claim::release()
{
    if (m_writes)
        m_writes->release(m_claim);
    // Zeroing makes the destructor's release a no-op after an explicit release; the QPointer skips
    // the tracker once it has been destroyed.
    m_claim = 0;
}

} // namespace zembora
