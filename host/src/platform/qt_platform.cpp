#include "platform/qt_platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QFile>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "core/win32_window.h"
#include "plugins/native_plugins.h"

namespace zembora::host {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorScheme = QStringLiteral("color-scheme");
constexpr int portalTimeoutMs = 500;

QList<QWidget *> &topLevels()
{
    static QList<QWidget *> windows;
    return windows;
}

// A top-level window of this layer: turns Qt's events into the host's messages.
class TopLevel final : public QWidget {
public:
    TopLevel(QtPlatform &platform) : m_platform(platform) { topLevels().append(this); }
    ~TopLevel() override { topLevels().removeAll(this); }

    Win32Window *object = nullptr;
    bool destroyed = false;

    // Delivers Destroy once and lets the widget go.
    void destroyNative()
    {
        if (destroyed)
            return;
        destroyed = true;
        m_platform.deliver(this, MessageKind::Destroy);
        object = nullptr;
        hide();
        deleteLater();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->accept();
        destroyNative();
    }
    void resizeEvent(QResizeEvent *) override { m_platform.deliver(this, MessageKind::Size); }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            m_platform.deliver(this, MessageKind::Activate);
        else if (event->type() == QEvent::ApplicationFontChange)
            m_platform.deliver(this, MessageKind::FontChange);
        return QWidget::event(event);
    }

private:
    QtPlatform &m_platform;
};

TopLevel *topLevel(NativeWindow window)
{
    auto *widget = static_cast<QWidget *>(window);
    return topLevels().contains(widget) ? static_cast<TopLevel *>(widget) : nullptr;
}

QWidget *widgetOf(NativeWindow window)
{
    return static_cast<QWidget *>(window);
}

qreal ratioOf(const QWidget *widget)
{
    return widget->devicePixelRatioF();
}

// Qt scales by the device pixel ratio itself: the host's physical pixels become logical ones here.
QRect logical(const Rect &frame, qreal ratio)
{
    return QRect(qRound(frame.left / ratio), qRound(frame.top / ratio), qRound(frame.width() / ratio),
                 qRound(frame.height() / ratio));
}

Rect physical(const QRect &rect, qreal ratio)
{
    const int left = qRound(rect.x() * ratio), top = qRound(rect.y() * ratio);
    return {left, top, left + qRound(rect.width() * ratio), top + qRound(rect.height() * ratio)};
}

QScreen *screenAt(Point point)
{
    QScreen *screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Window managers read the GTK theme variant of a window for its decoration.
void setThemeVariant(QWidget *widget, bool dark)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    };
    const xcb_atom_t variant = atom("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(widget->winId()), variant,
                        utf8, 8, static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(connection);
}

// The portal answers a variant, in some versions wrapped once more.
std::optional<std::uint32_t> colorSchemeOf(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // 1 prefers dark, 2 prefers light; 0 (no preference) reads as a failed read.
    if (scheme == 1)
        return 0u;
    if (scheme == 2)
        return 1u;
    return std::nullopt;
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// "" when an X server answers at DISPLAY, else why not.
std::string xDisplayProblem()
{
    const std::string display = environment("DISPLAY");
    if (display.empty())
        return "DISPLAY is not set";
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    return failed ? "no X server answers at DISPLAY \"" + display + "\"" : "";
}

// "" when a Wayland compositor listens on its socket, else why not.
std::string waylandDisplayProblem()
{
    if (!environment("WAYLAND_SOCKET").empty())
        return ""; // handed over already connected
    std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return "XDG_RUNTIME_DIR is not set for the Wayland display \"" + name + "\"";
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "the Wayland display's path is too long: " + path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return connected ? "" : "no Wayland compositor listens at " + path;
}

} // namespace

std::string displayProblem()
{
    // The platforms the toolkit will try, in order: QT_QPA_PLATFORM's list ("name:options;other"), else X11,
    // after Wayland in a Wayland session.
    std::vector<std::string> platforms;
    const std::string requested = environment("QT_QPA_PLATFORM");
    if (!requested.empty()) {
        std::size_t start = 0;
        while (start <= requested.size()) {
            const std::size_t end = std::min(requested.find(';', start), requested.size());
            const std::string entry = requested.substr(start, end - start);
            platforms.push_back(entry.substr(0, entry.find(':')));
            start = end + 1;
        }
    } else {
        if (!environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland")
            platforms.push_back("wayland");
        platforms.push_back("xcb");
    }
    std::string problems;
    for (const std::string &platform : platforms) {
        std::string problem;
        if (platform == "xcb")
            problem = xDisplayProblem();
        else if (platform.rfind("wayland", 0) == 0)
            problem = waylandDisplayProblem();
        else if (!platform.empty())
            return ""; // offscreen, vnc, a frame buffer ...: the platform plug-in itself decides
        else
            continue;
        if (problem.empty())
            return "";
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    return problems.empty() ? "" : "Cannot open a display: " + problems + ".";
}

void ensureStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

QtPlatform::QtPlatform(std::vector<std::string> arguments) : m_arguments(std::move(arguments))
{
    QApplication::setQuitOnLastWindowClosed(false);
    // The system's font database (the font configuration's files and caches) is read on a pool thread while
    // the window and the application library load; the first text laid out finds it ready. Every
    // QFontDatabase call waits on the same lock until it is.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

QtPlatform::~QtPlatform()
{
    // The font database read above goes with the application object, which outlives this one.
    QThreadPool::globalInstance()->waitForDone();
}

bool QtPlatform::attachParentConsole()
{
    return isatty(STDERR_FILENO) == 1;
}

bool QtPlatform::debuggerPresent()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

bool QtPlatform::createConsole()
{
    const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool QtPlatform::reopenOnConsole(Stream stream)
{
    return std::freopen("/dev/tty", "w", stream == Stream::Output ? stdout : stderr) != nullptr;
}

void QtPlatform::duplicateOutputOnto(int descriptor)
{
    dup2(fileno(stdout), descriptor);
}

void QtPlatform::resyncStandardStreams()
{
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
}

bool QtPlatform::initializeCom()
{
    return true;
}

void QtPlatform::uninitializeCom()
{
}

std::string QtPlatform::programFolder()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

std::vector<std::string> QtPlatform::commandLineArguments()
{
    return m_arguments;
}

void QtPlatform::runMessageLoop()
{
    QApplication::exec();
}

void QtPlatform::postQuit(int code)
{
    // Queued like a quit message: it also ends a loop that starts later.
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void QtPlatform::logError(const std::string &line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool QtPlatform::registerWindowClass()
{
    // Decoding the icon takes longer than building the first page: it is read on a pool thread while the
    // start goes on and given to the class's windows once read. It goes to their native windows alone:
    // an application-wide icon would be announced to every widget of the page.
    const quint64 generation = ++m_iconGeneration;
    const QString path = QString::fromStdString(programFolder()) + QStringLiteral("/data/assets/images/app_icon.png");
    // The application outlives the task (it waits for the global pool when it ends); this platform is only
    // looked at on the UI thread.
    QThreadPool::globalInstance()->start([platform = QPointer<QtPlatform>(this), generation, path] {
        // 256 pixels is the largest size desktops show a window icon at; the 512-pixel file would keep
        // a megabyte in memory for the whole run.
        QImage image(path, "PNG");
        if (image.width() > 256 || image.height() > 256)
            image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(qApp, [platform, generation, image] {
            if (!platform || generation != platform->m_iconGeneration || image.isNull())
                return;
            platform->m_windowIcon = QIcon(QPixmap::fromImage(image));
            for (QWidget *window : std::as_const(topLevels()))
                platform->giveIcon(window);
        }, Qt::QueuedConnection);
    });
    return true;
}

void QtPlatform::unregisterWindowClass()
{
    ++m_iconGeneration; // an icon still being read is dropped
    m_windowIcon = QIcon();
}

void QtPlatform::giveIcon(QWidget *window) const
{
    if (!m_windowIcon.isNull() && window->windowHandle())
        window->windowHandle()->setIcon(m_windowIcon);
}

unsigned QtPlatform::dpiAt(Point point)
{
    QScreen *screen = screenAt(point);
    return static_cast<unsigned>(std::lround(96.0 * (screen ? screen->devicePixelRatio() : 1.0)));
}

NativeWindow QtPlatform::createWindow(const std::string &title, const Rect &frame, Win32Window *creator)
{
    auto *window = new TopLevel(*this);
    window->setWindowTitle(QString::fromStdString(title));
    QScreen *screen = screenAt({frame.left, frame.top});
    window->setGeometry(logical(frame, screen ? screen->devicePixelRatio() : 1.0));
    window->winId(); // the native window exists from here on, still hidden
    giveIcon(window);
    connect(window->windowHandle(), &QWindow::screenChanged, this, [this, window] {
        // Qt has moved the window already: its current frame is the suggested one.
        WindowMessage message(MessageKind::DpiChanged);
        message.suggested = physical(window->geometry(), ratioOf(window));
        Win32Window::windowProcedure(*this, window, message);
    });
    WindowMessage create(MessageKind::Create);
    create.creator = creator;
    Win32Window::windowProcedure(*this, window, create);
    if (!m_watchingSettings) {
        m_watchingSettings = QDBusConnection::sessionBus().connect(
            portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(onSettingChanged(QString, QString)));
    }
    return window;
}

void QtPlatform::destroyWindow(NativeWindow window)
{
    if (TopLevel *w = topLevel(window))
        w->destroyNative();
}

bool QtPlatform::showWindow(NativeWindow window)
{
    QWidget *w = widgetOf(window);
    const bool wasVisible = w->isVisible();
    w->show();
    // Showing posts a layout request and a repaint of every widget it shows. Handled now they join the
    // window's first paint; left queued they would come after it and lay out and paint the window again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    return wasVisible;
}

Rect QtPlatform::clientArea(NativeWindow window)
{
    QWidget *w = widgetOf(window);
    return physical(QRect(QPoint(0, 0), w->size()), ratioOf(w));
}

void QtPlatform::setWindowFrame(NativeWindow window, const Rect &frame)
{
    QWidget *w = widgetOf(window);
    w->setGeometry(logical(frame, ratioOf(w)));
}

void QtPlatform::moveWindow(NativeWindow window, const Rect &frame)
{
    QWidget *w = widgetOf(window);
    w->setGeometry(logical(frame, ratioOf(w)));
    w->update();
}

void QtPlatform::setParent(NativeWindow child, NativeWindow parent)
{
    QWidget *w = widgetOf(child);
    // Setting the same parent again would still restyle the whole tree of the child.
    if (w->parentWidget() != widgetOf(parent))
        w->setParent(widgetOf(parent));
    w->show(); // visible with its parent
}

void QtPlatform::setFocus(NativeWindow window)
{
    widgetOf(window)->setFocus();
}

bool QtPlatform::hasFocusWithin(NativeWindow window)
{
    // A window's focus widget outlives its deactivation: Qt gives it the focus back on activation.
    QWidget *w = widgetOf(window);
    const QWidget *focus = w->window()->focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

void QtPlatform::setWindowObject(NativeWindow window, Win32Window *object)
{
    if (TopLevel *w = topLevel(window))
        w->object = object;
}

Win32Window *QtPlatform::windowObject(NativeWindow window)
{
    TopLevel *w = topLevel(window);
    return w ? w->object : nullptr;
}

void QtPlatform::enableNonClientDpiScaling(NativeWindow)
{
}

MessageResult QtPlatform::defaultProcedure(NativeWindow, const WindowMessage &)
{
    return 0;
}

void QtPlatform::readLightTheme(NativeWindow window, std::function<void(std::optional<std::uint32_t>)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearance << colorScheme;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, portalTimeoutMs), this);
    QPointer<QWidget> guard(widgetOf(window));
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [guard, done = std::move(done)](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QVariant> reply = *w;
        if (!guard)
            return;
        done(reply.isError() ? std::nullopt : colorSchemeOf(reply.value()));
    });
}

void QtPlatform::setDarkTitleBar(NativeWindow window, bool dark)
{
    QWidget *w = widgetOf(window);
    w->setProperty("zemboraDarkTitleBar", dark);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        setThemeVariant(w, dark);
}

void QtPlatform::deliver(NativeWindow window, MessageKind kind)
{
    Win32Window::windowProcedure(*this, window, WindowMessage(kind));
}

void QtPlatform::onSettingChanged(const QString &group, const QString &key)
{
    if (group != appearance || key != colorScheme)
        return;
    for (QWidget *w : QList<QWidget *>(topLevels()))
        deliver(w, MessageKind::ThemeChanged);
}

bool openWebAddress(const std::string &address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace zembora::host
