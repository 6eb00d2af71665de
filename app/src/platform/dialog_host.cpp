/*
 * Shows modal dialogs, a loading overlay and a snack bar as child widgets over one window rather
 * than as separate windows. DialogHost keeps a stack of DialogRoute objects; each owns a
 * DialogLayer (barrier, placed content, fade) and a RouteScope that is current while the route is
 * on top. An application-wide event filter, installed while anything modal is shown, keeps keys
 * inside the topmost layer and scrolls the focused field into view after resizes. Closing removes
 * a route from the stack at once, restores the scope and focus below, resumes awaiters on a later
 * turn of the event loop, and deletes the route once its layer has gone.
 */
#include "platform/dialog_host.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QEasingCurve>

#include <algorithm>
#include <utility>


#include "platform/frame_animation.h"

namespace zembora {

namespace {

// Set by each new DialogHost and cleared only by that host's destructor; the static open, show and
// back use it.
DialogHost *g_current = nullptr;

constexpr int kAppearMs = 180;
constexpr int kDisappearMs = 120;
constexpr int kRise = 14; // the content rises this far while it fades in

bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

bool canTakeTabFocus(const QWidget *w, const QWidget *within)
{
    // isVisibleTo(within) also accepts widgets hidden only because the dialog itself is not shown
    // yet.
    return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(within) && isInside(w, within);
}

bool isTextInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// The focusable widgets of `root` in tab order.
QList<QWidget *> tabChain(QWidget *root)
{
    QList<QWidget *> chain;
    QWidget *w = root;
    // Follows Qt's focus chain from `root` until it returns to it; the cap of 1000 ends a chain
    // that never comes back.
    do {
        if (w != root && canTakeTabFocus(w, root))
            chain.append(w);
        w = w->nextInFocusChain();
    } while (w && w != root && chain.size() < 1000);
    return chain;
}

// Where the focus goes when a dialog shows: its first text input, else its default button, else its
// first button, else the layer itself (so keys stay in the dialog).
void focusInitial(QWidget *content, QWidget *layer)
{
    const QList<QWidget *> chain = content ? tabChain(content) : QList<QWidget *>();
    QWidget *pick = nullptr;
    for (QWidget *w : chain)
        if (!pick && isTextInput(w))
            pick = w;
    // Example: a dialog with a line edit and a default OK button focuses the line edit. Without
    // the line edit it focuses OK, and with neither it focuses the first focusable widget.
    for (QWidget *w : chain)
        if (!pick)
            if (auto *b = qobject_cast<QPushButton *>(w); b && b->isDefault())
                pick = w;
    if (!pick && !chain.isEmpty())
        pick = chain.first();
    if (pick)
        pick->setFocus(Qt::OtherFocusReason);
    else if (layer)
        layer->setFocus(Qt::OtherFocusReason);
}

// Space kept around a field scrolled into view, where the view has room for it.
constexpr int kRevealMargin = 24;

// The scroll value that shows [start, start + length) in a view `view` long now showing from `first`:
// unchanged when it is in view (with the margin the view has room for), else the least move that shows it,
// its start first when it is longer than the view.
int revealOffset(int first, int view, int start, int length)
{
    // The margin is half the spare room, clamped to 0..24. Example: a view of 300 showing from 0,
    // with a field at 500 of length 40, gets margin 24 and the value 500+40+24-300 = 264. A field
    // of length 400 gets margin 0 and its start.
    const int margin = std::clamp((view - length) / 2, 0, kRevealMargin);
    if (length > view || start - margin < first)
        return start - margin;
    if (start + length + margin > first + view)
        return start + length + margin - view;
    return first;
}

// Scrolls `area` so that `field`, a widget of the form it scrolls, is in its view.
void scrollToShow(QScrollArea *area, QWidget *field)
{
    QWidget *form = area->widget();
    // The field's place within the scrolled form, which is the space the scroll bar values
    // measure; setValue clamps the result to the bar's range.
    const QPoint at = field->mapTo(form, QPoint(0, 0));
    const QSize view = area->viewport()->size();
    QScrollBar *v = area->verticalScrollBar();
    QScrollBar *h = area->horizontalScrollBar();
    v->setValue(revealOffset(v->value(), view.height(), at.y(), field->height()));
    h->setValue(revealOffset(h->value(), view.width(), at.x(), field->width()));
}

} // namespace

void detail::RouteCompletion::complete(const QVariant &value)
{
    // Idempotent: the destructors and closeRoute may all complete the same route, and the first
    // result stands.
    if (done)
        return;
    done = true;
    result = value;
    auto pending = std::move(waiters);
    waiters.clear();
    // Awaiters continue on a later turn of the event loop, never inside the call that closed the dialog.
    for (auto handle : pending)
        QMetaObject::invokeMethod(qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

// A fade between two values on the frame clock of the widget's window, eased out.
class Fade : public QObject {
    Q_OBJECT
public:
    // Parented to the widget it animates, so it goes with that widget.
    Fade(QWidget *owner, std::function<void(qreal)> apply) : QObject(owner), m_owner(owner), m_apply(std::move(apply)) {}

    void run(qreal from, qreal to, int durationMs)
    {
        // m_animation is a QPointer, so it is null if the earlier animation is already gone, and
        // deleting null does nothing.
        delete m_animation;
        m_from = from;
        m_to = to;
        m_animation = new FrameAnimation(m_owner, durationMs);
        connect(m_animation, &FrameAnimation::advanced, this, [this] { step(); });
        connect(m_animation, &FrameAnimation::finished, this, &Fade::finished);
        m_animation->start();
    }
    void stop()
    {
        if (m_animation)
            m_animation->stop();
    }
    bool isRunning() const { return m_animation && m_animation->isRunning(); }

signals:
    void finished();

private:
    void step()
    {
        // Example: halfway through a run from 0 to 1, OutCubic gives 1 - 0.5³ = 0.875, so the
        // content is mostly visible already.
        const qreal t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_animation->value());
        m_apply(m_from + (m_to - m_from) * t);
    }

    QWidget *m_owner;
    std::function<void(qreal)> m_apply;
    QPointer<FrameAnimation> m_animation;
    qreal m_from = 0;
    qreal m_to = 1;
};

// A modal layer over the window: the barrier fills it, the content sits in the middle (or fills it).
class DialogLayer : public QWidget {
    Q_OBJECT
public:
    // The layer takes the content as its child; from then on the content's geometry is set only by
    // placeContent.
    DialogLayer(QWidget *window, QWidget *content, const DialogOptions &options)
        : QWidget(window), m_content(content), m_options(options)
    {
        setObjectName(options.name);
        // No background is filled before paintEvent, which draws the translucent barrier itself.
        setAttribute(Qt::WA_NoSystemBackground);
        // A press on the barrier or on a blank part of the dialog leaves the focus where it is; the layer
        // holds the focus only when given it (a dialog with nothing to focus).
        setFocusPolicy(Qt::NoFocus);
        content->setParent(this);
        // Each step sets the progress that drives the barrier's alpha, the shadow's alpha, the
        // content's opacity and its rise.
        m_animation = new Fade(this, [this](qreal v) {
            m_progress = v;
            if (m_effect)
                m_effect->setOpacity(m_progress);
            placeContent();
            update();
        });
        // A finished fade-in removes the opacity effect so the content paints without it; a
        // finished fade-out deletes the layer.
        connect(m_animation, &Fade::finished, this, [this] {
            if (m_leaving) {
                deleteLater();
                return;
            }
            if (m_content)
                m_content->setGraphicsEffect(nullptr);
            m_effect = nullptr;
        });
    }

    QWidget *content() const { return m_content; }
    DialogOptions &options() { return m_options; }
    bool isLeaving() const { return m_leaving; }

    // With `animated` false (the window not on screen yet), the final state is shown at once.
    void appear(bool animated)
    {
        if (m_content)
            m_content->show();
        relayout();
        show();
        raise();
        if (!animated) {
            m_progress = 1;
            placeContent();
            return;
        }
        m_effect = new QGraphicsOpacityEffect(this);
        m_effect->setOpacity(0);
        if (m_content)
            m_content->setGraphicsEffect(m_effect);
        m_progress = 0;
        placeContent();
        m_animation->run(0.0, 1.0, kAppearMs);
    }

    // Fades out and deletes itself; takes no input meanwhile.
    void disappear()
    {
        // Only the first call starts the fade-out; later calls are ignored.
        if (m_leaving)
            return;
        m_leaving = true;
        // While it fades, clicks pass to what lies below, and the content is disabled so keys
        // cannot act in it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (m_content)
            m_content->setEnabled(false);
        // A hidden layer has nothing to fade, so it is deleted at once.
        if (!isVisible()) {
            deleteLater();
            return;
        }
        m_animation->stop();
        // A completed fade-in has dropped its effect, so a new one is made. A close midway through
        // appearing reverses from the current progress.
        if (!m_effect && m_content) {
            m_effect = new QGraphicsOpacityEffect(this);
            m_content->setGraphicsEffect(m_effect);
        }
        if (m_effect)
            m_effect->setOpacity(m_progress);
        m_animation->run(m_progress, 0.0, kDisappearMs);
    }

    // Goes at once, without fading out.
    void vanish()
    {
        // Unlike disappear, this also acts on a layer already leaving, cutting its fade-out short.
        m_leaving = true;
        m_animation->stop();
        hide();
        deleteLater();
    }

    void relayout()
    {
        if (!parentWidget())
            return;
        // Fills the parent window, then recomputes where the content goes.
        setGeometry(parentWidget()->rect());
        m_target = targetRect();
        placeContent();
        update();
    }

signals:
    void barrierTapped();

protected:
    bool event(QEvent *e) override
    {
        // A LayoutRequest from the content (its size hint changed) re-places it, and the event
        // goes no further.
        if (e->type() == QEvent::LayoutRequest) {
            relayout();
            return true;
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor barrier = m_options.barrierColor;
        // The barrier fades with the progress: at 0.5 it has half its alpha, and the shadow
        // follows in the same way.
        barrier.setAlphaF(barrier.alphaF() * m_progress);
        p.fillRect(rect(), barrier);
        if (m_content && !m_options.fullScreen && !m_options.shadow.isNull()) {
            p.setRenderHint(QPainter::Antialiasing);
            SoftShadow s = m_options.shadow;
            QColor c = s.color;
            c.setAlphaF(c.alphaF() * m_progress);
            s.color = c;
            paintSoftShadow(p, QRectF(m_content->geometry()), m_options.cornerRadius, s);
        }
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // A tap counts only when both the press and the release fall on the barrier. A drag that
        // starts in the content and ends on the barrier closes nothing.
        m_pressOnBarrier = !m_content || !m_content->geometry().contains(e->position().toPoint());
        e->accept();
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const bool onBarrier = !m_content || !m_content->geometry().contains(e->position().toPoint());
        if (m_pressOnBarrier && onBarrier && e->button() == Qt::LeftButton)
            emit barrierTapped();
        m_pressOnBarrier = false;
        e->accept();
    }

    // Double clicks and wheel events are swallowed, so nothing under the barrier sees them.
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
    void wheelEvent(QWheelEvent *e) override { e->accept(); }

private:
    QRect targetRect() const
    {
        if (!m_content)
            return {};
        const QRect area = rect();
        if (m_options.fullScreen)
            return area;
        const QRect avail = area.marginsRemoved(m_options.insetPadding);
        // The preferred size within the inset, but never below the content's minimum (its layout would
        // squeeze its parts below theirs): that takes the inset, and at most the whole window.
        const QSize minimum = m_content->minimumSizeHint().expandedTo(m_content->minimumSize());
        int w = std::min(m_content->sizeHint().width(), m_content->maximumWidth());
        w = std::min(w, avail.width());
        w = std::max({1, w, std::min(minimum.width(), area.width())});
        // When the content wraps its text, the height follows the chosen width.
        int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height();
        h = std::min({h, avail.height(), m_content->maximumHeight()});
        h = std::max({1, h, std::min(minimum.height(), area.height())});
        // The content is centred in the inset area when it fits there, otherwise in the whole
        // layer. Example: a layer 800 wide with insets of 40 and a minimum width of 760 gets w
        // 760, wider than the 720 available, so x = (800-760)/2 = 20.
        const int x = w <= avail.width() ? avail.x() + (avail.width() - w) / 2 : area.x() + (area.width() - w) / 2;
        const int y = h <= avail.height() ? avail.y() + (avail.height() - h) / 2 : area.y() + (area.height() - h) / 2;
        return QRect(x, y, w, h);
    }

    void placeContent()
    {
        if (!m_content)
            return;
        // The content starts lower by the rise and moves up to its target; full-screen dialogs
        // rise twice as far. Example: at progress 0.5 with a rise of 14, it sits 7 pixels low.
        const int rise = m_options.fullScreen ? kRise * 2 : kRise;
        m_content->setGeometry(m_target.translated(0, qRound((1.0 - m_progress) * rise)));
    }

    QPointer<QWidget> m_content;
    DialogOptions m_options;
    Fade *m_animation;
    QPointer<QGraphicsOpacityEffect> m_effect;
    QRect m_target;
    qreal m_progress = 1;
    bool m_leaving = false;
    bool m_pressOnBarrier = false;
};

// The snack bar: a floating card at the bottom of the window.
class SnackBarView : public QWidget {
    Q_OBJECT
public:
    SnackBarView(QWidget *window, const SnackBarOptions &options)
        : QWidget(window), m_options(options), m_timer(new QTimer(this))
    {
        setObjectName(QStringLiteral("snackBar"));
        setCursor(Qt::PointingHandCursor);
        m_shadow = SoftShadow{QColor(0, 0, 0, 40), QPointF(0, 6), 18, 0};
        auto *row = new QHBoxLayout(this);
        // The widget extends kShadow beyond the card on each side, so the shadow is painted within
        // the widget's own bounds.
        row->setContentsMargins(kShadow + 16, kShadow + 14, kShadow + 16, kShadow + 14);
        row->setSpacing(14);
        if (!options.icon.isNull()) {
            auto *icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("snackBarIcon"));
            icon->setPixmap(options.icon.pixmap(QSize(22, 22), devicePixelRatioF()));
            icon->setFixedSize(22, 22);
            row->addWidget(icon, 0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto *title = new QLabel(options.title, this);
        title->setObjectName(QStringLiteral("snackBarTitle"));
        QFont tf = title->font();
        tf.setPixelSize(14);
        tf.setWeight(QFont::DemiBold);
        title->setFont(tf);
        auto *message = new QLabel(options.message, this);
        message->setObjectName(QStringLiteral("snackBarMessage"));
        message->setWordWrap(true);
        QFont mf = message->font();
        mf.setPixelSize(13);
        message->setFont(mf);
        QPalette tp = title->palette();
        tp.setColor(QPalette::WindowText, options.accent);
        title->setPalette(tp);
        QPalette mp = message->palette();
        mp.setColor(QPalette::WindowText, options.textColor);
        message->setPalette(mp);
        // Plain text, so any markup in the title or message is shown as written.
        title->setTextFormat(Qt::PlainText);
        message->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        texts->addWidget(message);
        row->addLayout(texts, 1);

        m_animation = new Fade(this, [this](qreal v) {
            m_progress = v;
            if (m_effect)
                m_effect->setOpacity(m_progress);
            place();
        });
        // As with DialogLayer: a finished fade-in drops its effect, and a finished fade-out
        // deletes the view.
        connect(m_animation, &Fade::finished, this, [this] {
            if (m_leaving) {
                deleteLater();
                return;
            }
            setGraphicsEffect(nullptr);
            m_effect = nullptr;
        });
        m_timer->setSingleShot(true);
        // The bar leaves by itself once the configured duration runs out.
        connect(m_timer, &QTimer::timeout, this, &SnackBarView::leave);
    }

    bool isLeaving() const { return m_leaving; }

    void appear()
    {
        m_effect = new QGraphicsOpacityEffect(this);
        m_effect->setOpacity(0);
        setGraphicsEffect(m_effect);
        m_progress = 0;
        place();
        show();
        raise();
        m_animation->run(0.0, 1.0, 220);
        m_timer->start(m_options.duration);
    }

    void leave()
    {
        if (m_leaving)
            return;
        m_leaving = true;
        m_timer->stop();
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!isVisible()) {
            deleteLater();
            return;
        }
        m_animation->stop();
        if (!m_effect) {
            m_effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(m_effect);
        }
        m_effect->setOpacity(m_progress);
        m_animation->run(m_progress, 0.0, 160);
    }

    void place()
    {
        QWidget *w = parentWidget();
        if (!w)
            return;
        // Example: a window 400 wide gets margin 12 and a 376 card, a widget 408 wide at x -4. A
        // window 1200 wide gets margin 24 and the 560 cap, at x (1200-592)/2 = 304.
        const int margin = w->width() < 600 ? 12 : 24;
        const int cardWidth = std::min(w->width() - 2 * margin, 560);
        const int width = cardWidth + 2 * kShadow;
        const int height = heightForWidth(width);
        const int x = (w->width() - width) / 2;
        // kShadow is added back so that the card's bottom edge, not the widget's, sits `margin`
        // above the window; a progress below 1 lowers it by up to 24.
        const int y = w->height() - margin - height + kShadow + qRound((1.0 - m_progress) * 24);
        setGeometry(x, y, width, height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
        paintSoftShadow(p, card, 12, m_shadow);
        p.setPen(QPen(tinted(0.35), 1));
        p.setBrush(m_options.background);
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // An accent strip on the leading edge.
        QPainterPath clip;
        clip.addRoundedRect(card, 12, 12);
        p.setClipPath(clip);
        p.fillRect(QRectF(card.left(), card.top(), 4, card.height()), m_options.accent);
    }

    // Any left-button release on the card dismisses it.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            leave();
    }

    bool event(QEvent *e) override
    {
        // Re-placed when its content asks for a new size. Unlike in DialogLayer, the event then
        // still goes on to QWidget.
        if (e->type() == QEvent::LayoutRequest)
            place();
        return QWidget::event(e);
    }

private:
    static constexpr int kShadow = 16;

    QColor tinted(qreal alpha) const
    {
        QColor c = m_options.accent;
        c.setAlphaF(alpha);
        return c;
    }

    SnackBarOptions m_options;
    SoftShadow m_shadow;
    Fade *m_animation = nullptr;
    QTimer *m_timer;
    QPointer<QGraphicsOpacityEffect> m_effect;
    qreal m_progress = 0;
    bool m_leaving = false;
};

// ---- DialogRoute ----

DialogRoute::DialogRoute(DialogHost *host, std::unique_ptr<RouteScope> scope, QWidget *content, DialogOptions options)
    : QObject(host), m_host(host), m_options(std::move(options)), m_scope(std::move(scope)),
      m_completion(std::make_shared<detail::RouteCompletion>())
{
    // The layer is a child of the host's window, not of the route; DialogRoute::of finds the route
    // through the property set next.
    m_layer = new DialogLayer(host->window(), content, m_options);
    m_layer->setProperty("zemboraDialogRoute", QVariant::fromValue(static_cast<QObject *>(this)));
    connect(m_layer, &DialogLayer::barrierTapped, this, [this] {
        // A barrier tap closes only a dismissible dialog, and only when canPop, if set, agrees.
        if (m_options.barrierDismissible && (!m_options.canPop || m_options.canPop()))
            close();
    });
}

DialogRoute::~DialogRoute()
{
    // Awaiters still waiting get a null result when the route goes without closeRoute; after
    // closeRoute this call does nothing.
    m_completion->complete({});
    // Deletes the layer if it still exists, which takes the content, its child, with it.
    if (m_layer)
        delete m_layer.data();
}

QWidget *DialogRoute::content() const
{
    return m_layer ? m_layer->content() : nullptr;
}

QWidget *DialogRoute::layer() const
{
    return m_layer;
}

ScopeId DialogRoute::scopeId() const
{
    return m_scope ? m_scope->id() : 0;
}

// Updates both copies of the options, the route's and the layer's, then re-places the content.
void DialogRoute::setFullScreen(bool on)
{
    m_options.fullScreen = on;
    if (m_layer) {
        m_layer->options().fullScreen = on;
        m_layer->relayout();
    }
}

void DialogRoute::setInsetPadding(const QMargins &inset)
{
    m_options.insetPadding = inset;
    if (m_layer) {
        m_layer->options().insetPadding = inset;
        m_layer->relayout();
    }
}

void DialogRoute::close(const QVariant &result)
{
    if (!m_open)
        return;
    // Goes through the host, so the stack, scope and focus are updated; m_open makes a second
    // close a no-op.
    if (m_host)
        m_host->closeRoute(this, result);
}

void DialogRoute::setOwnerScope(ScopeId owner)
{
    m_options.ownerScope = owner;
    // A route whose new owner scope has already ended closes at once, as closeOwnedBy would have
    // closed it.
    if (owner && m_open && m_host && !Registry::instance().isScopeLive(owner))
        m_host->closeRoute(this, QVariant(), true);
}

DialogRoute *DialogRoute::of(const QWidget *widget)
{
    // The nearest ancestor carrying the property wins, so a widget in a nested dialog finds its
    // own route.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("zemboraDialogRoute");
        if (v.isValid())
            return qobject_cast<DialogRoute *>(v.value<QObject *>());
    }
    return nullptr;
}

// ---- DialogHost ----

DialogHost::DialogHost(QWidget *window) : QObject(window), m_window(window), m_overlayTimer(new QTimer(this))
{
    // The newest host becomes the current one.
    g_current = this;
    // Watches the window's resizes so the layers and the snack bar follow it.
    window->installEventFilter(this);
    // Remembers the last focused widget inside each route, never the layer itself, so refocusTop
    // can return the focus there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        DialogRoute *route = DialogRoute::of(now);
        if (route && m_routes.contains(route) && now != route->layer()) {
            route->m_lastFocus = now;
            if (route == topmost())
                revealFocusLater();
        }
    });
    m_overlayTimer->setSingleShot(true);
    connect(m_overlayTimer, &QTimer::timeout, this, &DialogHost::hideLoadingOverlay);
    // Dialogs owned by a page close when that page's scope ends.
    m_scopeListener = Registry::instance().addScopeEndListener([this](ScopeId scope) { closeOwnedBy(scope); });
}

DialogHost::~DialogHost()
{
    if (g_current == this)
        g_current = nullptr;
    Registry::instance().removeScopeEndListener(m_scopeListener);
    if (m_filterInstalled)
        qApp->removeEventFilter(this);
    // Routes are torn down without closeRoute: there is no scope switch, focus return or finished
    // signal, and awaiters just get a null result.
    const auto routes = m_routes;
    m_routes.clear();
    for (DialogRoute *route : routes) {
        route->m_open = false;
        route->m_completion->complete({});
        delete route;
    }
    delete m_overlay.data();
    delete m_snackBar.data();
}

DialogHost *DialogHost::current()
{
    return g_current;
}

DialogRoute *DialogHost::open(Builder build, DialogOptions options)
{
    DialogHost *host = current();
    if (!host || !host->m_window || !build)
        return nullptr;
    return host->openRoute(build, std::move(options));
}

DialogRoute *DialogHost::open(QWidget *content, DialogOptions options)
{
    DialogHost *host = current();
    if (!host || !host->m_window || !content) {
        // The host takes `content` in every case, so content that cannot be shown is deleted here.
        delete content;
        return nullptr;
    }
    // Guarded, so a content that has been deleted meanwhile is not deleted again.
    QPointer<QWidget> given(content);
    DialogRoute *route = host->openRoute([content] { return content; }, std::move(options));
    if (!route)
        delete given.data(); // not shown (its page has gone): the host owned it all the same
    return route;
}

DialogRoute *DialogHost::openRoute(const Builder &build, DialogOptions options)
{
    if (options.ownerScope && !Registry::instance().isScopeLive(options.ownerScope))
        return nullptr; // its page is gone
    QPointer<QWidget> focusBefore = QApplication::focusWidget();
    // The scope to return to when the last dialog closes: the one current before the first dialog,
    // carried through stacked dialogs.
    const ScopeId scopeBefore = m_routes.isEmpty() ? Registry::instance().currentScope() : m_routes.first()->m_scopeBefore;
    auto scope = std::make_unique<RouteScope>(); // opens and becomes current
    QWidget *content = build();
    if (!content)
        return nullptr; // the scope ends here
    // A dialog opened during a session closes with it, unless it asks to outlive the session.
    const bool inSession = isSessionOpen() && !options.outlivesSession;
    auto *route = new DialogRoute(this, std::move(scope), content, std::move(options));
    route->m_sessionBound = inSession;
    route->m_focusBefore = focusBefore;
    route->m_scopeBefore = scopeBefore;
    m_routes.append(route);
    // The application-wide filter is installed only while a dialog or the overlay is shown.
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    // The layer is animated only when the window is already visible.
    route->m_layer->appear(m_window->isVisible());
    // Keeps the stacking order: dialogs in stack order, then the overlay, then the snack bar.
    restack();
    focusInitial(content, route->m_layer);
    emit routesChanged();
    return route;
}

QCoro::Task<QVariant> DialogHost::show(Builder build, DialogOptions options)
{
    DialogRoute *route = open(std::move(build), std::move(options));
    // The dialog is opened before the first suspension. With a null route (nothing shown), the
    // result is a null QVariant at once.
    QCoro::Task<QVariant> closed = waitClosed(route);
    co_return co_await std::move(closed);
}

QCoro::Task<QVariant> DialogHost::show(QWidget *content, DialogOptions options)
{
    DialogRoute *route = open(content, std::move(options));
    QCoro::Task<QVariant> closed = waitClosed(route);
    co_return co_await std::move(closed);
}

QCoro::Task<QVariant> DialogHost::waitClosed(DialogRoute *route)
{
    if (!route)
        co_return QVariant();
    // Taken before the first suspension: the route object may be gone by the time the dialog is closed.
    // The awaiter is a named local: g++ 12 destroys some temporaries of a co_await expression twice.
    detail::RouteAwaiter awaiter{route->m_completion};
    QVariant result = co_await awaiter;
    co_return result;
}

void DialogHost::closeRoute(DialogRoute *route, const QVariant &result, bool atOnce)
{
    // A closed route is no longer in the list, so closing it again does nothing.
    const qsizetype index = m_routes.indexOf(route);
    if (index < 0)
        return;
    m_routes.removeAt(index);
    route->m_open = false;
    // The route below (or the page under the dialogs) becomes current; the closing one's scope ends with
    // its layer.
    if (DialogRoute *top = topmost())
        top->m_scope->makeCurrent();
    else
        Registry::instance().makeCurrent(route->m_scopeBefore);
    QPointer<QWidget> focusBefore = route->m_focusBefore;
    if (route->m_layer) {
        DialogLayer *layer = route->m_layer;
        // The route object and its scope go with the layer, after it has faded out.
        connect(layer, &QObject::destroyed, route, &QObject::deleteLater);
        // atOnce skips the fade-out; owner scopes ending and session ends use it.
        if (atOnce) {
            layer->vanish();
        } else {
            layer->disappear();
            if (route->m_sessionBound) {
                // Destroyed layers leave null pointers, which are pruned before a new one is
                // added.
                m_fadingSessionLayers.removeAll(nullptr);
                m_fadingSessionLayers.append(layer);
            }
        }
    } else {
        route->deleteLater();
    }
    // Focus goes to the dialog now on top; with no dialog left, it returns to the widget focused
    // before this one opened, if that widget still exists.
    if (topmost()) {
        refocusTop();
    } else if (focusBefore) {
        focusBefore->setFocus(Qt::OtherFocusReason);
    }
    // The filter stays installed while the loading overlay is up.
    if (m_routes.isEmpty() && !m_overlay && m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    // finished is emitted first; awaiters resume only on a later, queued turn.
    emit route->finished(result);
    route->m_completion->complete(result);
    emit routesChanged();
}

bool DialogHost::closeTopmost()
{
    // The snack bar goes first, then the topmost dialog. Returns false when there was nothing to
    // close or canPop refused.
    if (isSnackBarShowing()) {
        closeSnackBar();
        return true;
    }
    if (DialogRoute *top = topmost()) {
        if (top->options().canPop && !top->options().canPop())
            return false;
        top->close();
        return true;
    }
    return false;
}

bool DialogHost::back()
{
    DialogHost *host = current();
    return host && host->closeTopmost();
}

void DialogHost::closeOwnedBy(ScopeId scope)
{
    // Scope 0 owns nothing.
    if (!scope)
        return;
    // The scope current now (the page that replaces the owner, say) stays current.
    const ScopeId current = Registry::instance().currentScope();
    bool closed = false;
    const QList<DialogRoute *> routes = m_routes;
    // Topmost first, over a copy, because closeRoute changes m_routes.
    for (auto it = routes.crbegin(); it != routes.crend(); ++it) {
        if ((*it)->m_options.ownerScope == scope) {
            closeRoute(*it, QVariant(), true);
            closed = true;
        }
    }
    if (closed)
        Registry::instance().makeCurrent(current);
}

void DialogHost::beginSession()
{
    // Session ids count up from 1, and 0 means no session; calling this while a session is open
    // keeps its id.
    if (!m_session)
        m_session = ++m_lastSession;
}

void DialogHost::endSession()
{
    if (!m_session)
        return;
    m_session = 0;
    // Only a snack bar shown during the session goes, at once and without fading.
    if (m_snackBar && m_snackBarInSession) {
        m_snackBar->hide();
        m_snackBar->deleteLater();
        m_snackBar = nullptr;
    }
    if (m_overlay && m_overlayInSession)
        hideLoadingOverlay();
    // Topmost first, as the user would close them; none gets a result.
    const QList<DialogRoute *> routes = m_routes;
    for (auto it = routes.crbegin(); it != routes.crend(); ++it)
        if ((*it)->m_sessionBound)
            closeRoute(*it, QVariant(), true);
    // Layers already closed (a confirmation that led to the sign-out) do not fade out over what follows.
    for (const QPointer<DialogLayer> &layer : std::exchange(m_fadingSessionLayers, {}))
        if (layer)
            layer->vanish();
}

void DialogHost::showSnackBar(const SnackBarOptions &options)
{
    if (!m_window)
        return;
    // An earlier snack bar fades out under the new one, and m_snackBar points only at the new one.
    if (m_snackBar)
        m_snackBar->leave();
    m_snackBar = new SnackBarView(m_window, options);
    m_snackBarInSession = isSessionOpen();
    m_snackBar->appear();
}

bool DialogHost::isSnackBarShowing() const
{
    return m_snackBar && !m_snackBar->isLeaving();
}

void DialogHost::closeSnackBar()
{
    if (m_snackBar)
        m_snackBar->leave();
}

QWidget *DialogHost::snackBar() const
{
    return isSnackBarShowing() ? m_snackBar.data() : nullptr;
}

void DialogHost::showLoadingOverlay(QWidget *card, std::chrono::milliseconds limit, DialogOptions options)
{
    if (!m_window) {
        delete card;
        return;
    }
    hideLoadingOverlay();
    // The overlay is never dismissed by a tap, whatever `options` says; it goes on
    // hideLoadingOverlay or when `limit` runs out.
    options.barrierDismissible = false;
    options.name = QStringLiteral("loadingOverlay");
    m_overlay = new DialogLayer(m_window, card, options);
    m_overlayInSession = isSessionOpen();
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    m_overlay->appear(m_window->isVisible());
    restack();
    // The overlay takes the focus, and handleKey swallows every key while it is up.
    m_overlay->setFocus(Qt::OtherFocusReason);
    m_overlayTimer->start(limit);
}

void DialogHost::hideLoadingOverlay()
{
    m_overlayTimer->stop();
    if (m_overlay) {
        DialogLayer *overlay = m_overlay;
        m_overlay = nullptr;
        // The overlay is deleted at once, without fading out.
        delete overlay;
    }
    if (topmost())
        refocusTop();
    // The filter is removed only when no dialogs remain either.
    if (m_routes.isEmpty() && m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
}

QWidget *DialogHost::loadingCard() const
{
    return m_overlay ? m_overlay->content() : nullptr;
}

void DialogHost::restack()
{
    // Later routes are raised later, so the last route in m_routes ends up on top.
    for (DialogRoute *route : m_routes)
        if (route->m_layer)
            route->m_layer->raise();
    if (m_overlay)
        m_overlay->raise();
    if (m_snackBar)
        m_snackBar->raise();
}

void DialogHost::relayoutAll()
{
    for (DialogRoute *route : m_routes)
        if (route->m_layer)
            route->m_layer->relayout();
    // Layers that are fading out follow the window too.
    if (m_window)
        for (DialogLayer *layer : m_window->findChildren<DialogLayer *>(Qt::FindDirectChildrenOnly))
            layer->relayout();
    if (m_snackBar)
        m_snackBar->place();
}

void DialogHost::revealFocusLater()
{
    // At most one reveal is queued, and none is started while one runs, because its own relayout
    // causes resize events.
    if (m_revealQueued || m_revealing)
        return;
    m_revealQueued = true;
    // After the layout requests posted so far, so that the dialog has its new size and its parts their places.
    QMetaObject::invokeMethod(this, [this] { revealFocus(); }, Qt::QueuedConnection);
}

void DialogHost::revealFocus()
{
    m_revealQueued = false;
    DialogRoute *top = topmost();
    QWidget *content = top ? top->content() : nullptr;
    // Does nothing when no dialog is on top or its content is not shown.
    if (!content || !top->m_layer || !content->isVisible())
        return;
    // The field that takes the typing: the focus, or the dialog's own focused field while the window is not
    // active.
    QWidget *focused = QApplication::focusWidget();
    if (!isInside(focused, content))
        focused = content->focusWidget();
    if (!focused || focused == content || !isInside(focused, content) || !focused->isVisible())
        return;
    // Resizes during the settling are taken care of here.
    const QScopedValueRollback<bool> revealing(m_revealing, true);
    // The content placed for the size it asks for now, then its layouts, parents before their children.
    top->m_layer->relayout();
    QList<QWidget *> widgets{content};
    widgets += content->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets))
        if (w->layout())
            w->layout()->activate();
    // The innermost scroll area first: an outer one then shows the field where the inner one put it.
    for (QWidget *w = focused->parentWidget(); w && w != top->m_layer; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(focused))
            scrollToShow(area, focused);
}

// True for the content itself, for a scroll area inside it, or for the widget a scroll area
// scrolls (whose parent is the area's viewport): the resizes that can move the focused field out
// of view.
bool DialogHost::movesFocusOnResize(const QWidget *widget) const
{
    DialogRoute *top = topmost();
    const QWidget *content = top ? top->content() : nullptr;
    if (!content || !widget)
        return false;
    if (widget == content)
        return true;
    const QWidget *parent = widget->parentWidget();
    const auto *area = qobject_cast<const QScrollArea *>(parent ? parent->parentWidget() : nullptr);
    const bool scrolled = area && area->widget() == widget;
    return (scrolled || qobject_cast<const QScrollArea *>(widget)) && content->isAncestorOf(widget);
}

QWidget *DialogHost::topLayer() const
{
    // The overlay lies above every dialog, so it is the top layer while it is shown.
    if (m_overlay)
        return m_overlay;
    if (DialogRoute *top = topmost())
        return top->m_layer;
    return nullptr;
}

void DialogHost::refocusTop()
{
    if (m_overlay) {
        m_overlay->setFocus(Qt::OtherFocusReason);
        return;
    }
    DialogRoute *top = topmost();
    if (!top)
        return;
    QWidget *last = top->m_lastFocus;
    // The remembered widget is used only while it is still inside the dialog, enabled and visible;
    // otherwise the focus is chosen again as on opening.
    if (last && isInside(last, top->content()) && last->isEnabled() && last->isVisibleTo(top->m_layer))
        last->setFocus(Qt::OtherFocusReason);
    else
        focusInitial(top->content(), top->m_layer);
}

bool DialogHost::handleKey(QKeyEvent *event)
{
    QWidget *layer = topLayer();
    if (!layer)
        return false;
    if (layer == m_overlay)
        return true; // the loading overlay takes every key
    DialogRoute *top = topmost();
    if (!isInside(QApplication::focusWidget(), layer)) {
        // Every key belongs to the topmost dialog: its focus comes back, and the key goes there.
        refocusTop();
        QWidget *focus = QApplication::focusWidget();
        if (isInside(focus, layer)) {
            // A copy is sent to the new focus widget. The original event is stopped when the
            // filter returns true.
            QKeyEvent again(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                            event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                            event->count());
            QCoreApplication::sendEvent(focus, &again);
        }
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        // A non-dismissible dialog lets Escape through to its content. A dismissible one takes
        // Escape even when canPop refuses.
        if (top->options().barrierDismissible) {
            if (!top->options().canPop || top->options().canPop())
                top->close();
            return true;
        }
        return false; // the content may handle it (a form's cancel)
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Ctrl+Tab and Alt+Tab are left to the widgets.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QList<QWidget *> chain = tabChain(top->content());
        if (chain.isEmpty())
            return true;
        const bool backwards = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        qsizetype i = chain.indexOf(QApplication::focusWidget());
        // Example: with three widgets and the focus on the first, Shift+Tab gives (0 + 2) % 3 = 2,
        // the last one. A focus outside the chain moves to the first.
        i = i < 0 ? 0 : (i + (backwards ? chain.size() - 1 : 1)) % chain.size();
        chain.at(i)->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    default:
        return false;
    }
}

bool DialogHost::eventFilter(QObject *watched, QEvent *event)
{
    // A window resize re-places every layer, and the event still reaches the window.
    if (watched == m_window && event->type() == QEvent::Resize) {
        relayoutAll();
        return false;
    }
    if (event->type() == QEvent::Resize) {
        // Resizes of any widget come through here while the application-wide filter is installed.
        if (!m_revealQueued && !m_revealing && movesFocusOnResize(qobject_cast<QWidget *>(watched)))
            revealFocusLater();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        // A press inside the topmost layer that moved the focus out of it (to a widget under the dialogs
        // that takes focus on a click) gives it back: the dialog keeps the keyboard.
        QWidget *layer = topLayer();
        auto *target = qobject_cast<QWidget *>(watched);
        if (layer && isInside(target, layer) && !isInside(QApplication::focusWidget(), layer))
            refocusTop();
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *target = qobject_cast<QWidget *>(watched);
        // Only keys for this host's window are handled; other top-level windows keep their own
        // keys.
        if (!target || !m_window || target->window() != m_window->window())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Escape and Tab go to the host, not to shortcuts of the page below.
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Accepting the override keeps the page's shortcuts from taking the key. Escape is
            // then let through as a KeyPress to handleKey, and the override for other keys outside
            // the layer is stopped here.
            if (topLayer() && (key == Qt::Key_Escape || !isInside(target, topLayer()))) {
                event->accept();
                return key != Qt::Key_Escape;
            }
            return false;
        }
        return handleKey(static_cast<QKeyEvent *>(event));
    }
    return false;
}

} // namespace zembora

#include "dialog_host.moc"
