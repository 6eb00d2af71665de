#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "platform/registry.h"
#include "platform/soft_shadow.h"

class QTimer;

namespace zembora {

class DialogHost;
class DialogLayer;
class SnackBarView;

// How a dialog is laid over the window.
struct DialogOptions {
    // A tap on the barrier (and Escape) closes the dialog with an empty result.
    bool barrierDismissible = true;
    QColor barrierColor = QColor(0, 0, 0, 138); // black at 54 %
    // The content takes the whole window; otherwise it is centred inside the inset and takes its preferred
    // width (sizeHint) at most, so on a narrow window it takes the window's width less the inset.
    bool fullScreen = false;
    QMargins insetPadding{24, 24, 24, 24};
    // The shadow painted behind the content, whose card has this corner radius.
    SoftShadow shadow;
    qreal cornerRadius = 0;
    // objectName of the layer widget.
    QString name = QStringLiteral("dialogLayer");
    // The pop guard: a back request (closeTopmost, back), a tap on the barrier and Escape close the dialog
    // only while this allows it. Closing the route itself (its own buttons) is not guarded.
    std::function<bool()> canPop;
    // A dialog opened during a session that belongs to none (it shows nothing of the signed-in user) and
    // stays when the session ends.
    bool outlivesSession = false;
    // The route scope of the page (or dialog) the dialog belongs to (0: none): when that scope ends the
    // dialog closes at once with an empty result, and a dialog whose owner has ended does not open.
    ScopeId ownerScope = 0;
};

// A snack bar: floats at the bottom of the window, above everything, for `duration`.
struct SnackBarOptions {
    QString title;
    QString message;
    QColor accent = QColor(0x21, 0x96, 0xF3); // icon, title and border
    QColor background = Qt::white;
    QColor textColor = QColor(0x21, 0x21, 0x21);
    QIcon icon;
    std::chrono::milliseconds duration{3000};
};

namespace detail {
// The completion of one route, shared with its awaiters so that it outlives the route object.
struct RouteCompletion {
    bool done = false;
    QVariant result;
    std::vector<std::coroutine_handle<>> waiters;
    void complete(const QVariant &value);
};
struct RouteAwaiter {
    std::shared_ptr<RouteCompletion> state;
    bool await_ready() const noexcept { return !state || state->done; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
    QVariant await_resume() const { return state ? state->result : QVariant(); }
};
} // namespace detail

// One open dialog: a modal layer (barrier and content) over the window, with its own route scope, made
// current while the dialog is the topmost one. Closing removes the route at once and completes its
// awaiters on the next turn of the event loop; the layer then fades out and the scope ends with it.
class DialogRoute : public QObject {
    Q_OBJECT
public:
    ~DialogRoute() override;

    QWidget *content() const;
    QWidget *layer() const;
    bool isOpen() const { return m_open; }
    const DialogOptions &options() const { return m_options; }
    ScopeId scopeId() const;

    // Lays the content out full screen or centred (a frame that changes with the width uses it).
    void setFullScreen(bool on);
    void setInsetPadding(const QMargins &inset);

    // Closes the dialog with a result; nothing happens when it is closed already.
    void close(const QVariant &result = {});
    // Ties an open dialog to a page's scope (see DialogOptions::ownerScope); closes it at once when that
    // scope has ended already.
    void setOwnerScope(ScopeId owner);

    // The route whose content holds `widget` (null when none).
    static DialogRoute *of(const QWidget *widget);

signals:
    void finished(const QVariant &result);

private:
    friend class DialogHost;
    DialogRoute(DialogHost *host, std::unique_ptr<RouteScope> scope, QWidget *content, DialogOptions options);

    QPointer<DialogHost> m_host;
    DialogOptions m_options;
    QPointer<DialogLayer> m_layer;
    std::unique_ptr<RouteScope> m_scope;
    std::shared_ptr<detail::RouteCompletion> m_completion;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_lastFocus; // the widget of the dialog that had the focus last
    ScopeId m_scopeBefore = 0; // current when the dialog opened; current again when it closes last
    bool m_open = true;
    bool m_sessionBound = false;
};

// The in-window layer host over the main window: dialogs (routes) with their barriers, one loading
// overlay (not a route) and the snack bar. Stacking, bottom to top: routes in opening order, the loading
// overlay, the snack bar. Everything is a child widget of the window: no nested event loop, no native
// window, reachable from tests.
class DialogHost : public QObject {
    Q_OBJECT
public:
    // Hosts the layers over `window` and becomes the current host.
    explicit DialogHost(QWidget *window);
    ~DialogHost() override;

    // The host of the main window; null before the root view exists.
    static DialogHost *current();
    QWidget *window() const { return m_window; }

    using Builder = std::function<QWidget *()>;

    // Opens a dialog as the topmost route and returns at once (the route is topmost on return). The builder
    // runs with the dialog's scope current, so what the content looks up belongs to the dialog. The host
    // takes ownership of the content; without a host, or when the owner's scope has ended, nothing is
    // built (a given widget is deleted) and null is returned.
    static DialogRoute *open(Builder build, DialogOptions options = {});
    static DialogRoute *open(QWidget *content, DialogOptions options = {});
    // Opens and waits until the dialog is closed; gives its result (empty when nothing could be shown).
    static QCoro::Task<QVariant> show(Builder build, DialogOptions options = {});
    static QCoro::Task<QVariant> show(QWidget *content, DialogOptions options = {});
    // Waits until `route` is closed; completes at once for a null or closed route.
    static QCoro::Task<QVariant> waitClosed(DialogRoute *route);

    // "A dialog is open": any route; the loading overlay does not count.
    bool isDialogOpen() const { return !m_routes.isEmpty(); }
    QList<DialogRoute *> routes() const { return m_routes; }
    DialogRoute *topmost() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }

    // Close the topmost route: when a snack bar is showing, closes that and nothing else; otherwise closes
    // the topmost route, whatever it is, skipping the loading overlay, unless its pop guard refuses. False
    // when nothing was closed.
    bool closeTopmost();
    static bool back();

    // A session: while one is open, every layer opened (dialogs, the snack bar, the loading overlay)
    // belongs to it, except dialogs that outlive sessions. Ending it closes its layers at once, with
    // empty results and without their fade, so nothing of it stays on the screen; layers opened while no
    // session was open stay. Beginning one while one is open changes nothing.
    void beginSession();
    void endSession();
    bool isSessionOpen() const { return m_session != 0; }
    // The open session's number (0 when none); each session gets a new one.
    quint64 session() const { return m_session; }

    void showSnackBar(const SnackBarOptions &options);
    bool isSnackBarShowing() const;
    void closeSnackBar();
    QWidget *snackBar() const;

    // One loading overlay: a non-dismissible barrier with `card` centred on it, above every route. Showing
    // it again replaces the card and restarts the limit; after `limit` it hides itself.
    // `options` give the card's shadow; the barrier is never dismissible.
    void showLoadingOverlay(QWidget *card, std::chrono::milliseconds limit, DialogOptions options = {});
    void hideLoadingOverlay();
    bool isLoadingOverlayShown() const { return !m_overlay.isNull(); }
    QWidget *loadingCard() const;

    // The focused field of the topmost dialog is kept in sight: once the dialog's layout has settled, every
    // scroll area around it scrolls the least that shows it whole, clear of what lies outside the area (a
    // form's fixed header and footer). The host does this by itself whenever the focus moves within the
    // dialog (its opening, Tab, a click, a dialog above it closing) and whenever the dialog, a scroll area in
    // it or the form such an area scrolls changes size (a window resize, a validation message); a frame that
    // rebuilds itself asks for it here.
    void revealFocusLater();

signals:
    void routesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DialogRoute;
    DialogRoute *openRoute(const Builder &build, DialogOptions options);
    // `atOnce`: the layer goes without fading out.
    void closeRoute(DialogRoute *route, const QVariant &result, bool atOnce = false);
    void restack();
    void relayoutAll();
    bool handleKey(QKeyEvent *event);
    QWidget *topLayer() const;
    // Gives the focus back to the topmost layer: in a dialog, to the widget that had it last, else to the
    // one a dialog starts with.
    void refocusTop();

    // Closes at once, topmost first, the dialogs that belong to a scope that ended.
    void closeOwnedBy(ScopeId scope);
    void revealFocus();
    // A widget whose new size may move the topmost dialog's focused field: the dialog's content, a scroll
    // area in it, or the widget such an area scrolls.
    bool movesFocusOnResize(const QWidget *widget) const;

    QPointer<QWidget> m_window;
    QList<DialogRoute *> m_routes;
    int m_scopeListener = 0;
    QList<QPointer<DialogLayer>> m_fadingSessionLayers; // closed layers of the session still fading out
    QPointer<DialogLayer> m_overlay;
    QTimer *m_overlayTimer;
    QPointer<SnackBarView> m_snackBar;
    bool m_filterInstalled = false;
    quint64 m_session = 0;
    quint64 m_lastSession = 0;
    bool m_overlayInSession = false;
    bool m_snackBarInSession = false;
    bool m_revealQueued = false;
    bool m_revealing = false;
};

} // namespace zembora
