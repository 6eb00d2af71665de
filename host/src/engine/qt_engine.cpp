#include "engine/qt_engine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <dlfcn.h>

#include "engine/library_file.h"

namespace zembora::host {

namespace {

static_assert(int(ChannelStatus::Ok) == ZEMBORA_CHANNEL_OK && int(ChannelStatus::Unavailable) == ZEMBORA_CHANNEL_UNAVAILABLE
              && int(ChannelStatus::Refused) == ZEMBORA_CHANNEL_REFUSED && int(ChannelStatus::Failed) == ZEMBORA_CHANNEL_FAILED);

int invokeChannel(void *context, const char *channel, const char *method, const char *argument)
{
    auto *library = static_cast<QtEngineLibrary *>(context);
    if (!channel || !method)
        return ZEMBORA_CHANNEL_REFUSED;
    for (const auto &c : library->channels) {
        if (c->name == channel && c->handler)
            return int(c->handler(method, argument ? std::string_view(argument) : std::string_view()));
    }
    return ZEMBORA_CHANNEL_UNAVAILABLE;
}

const char *channelAt(void *context, int index)
{
    auto *library = static_cast<QtEngineLibrary *>(context);
    if (index < 0 || static_cast<std::size_t>(index) >= library->channels.size())
        return nullptr;
    return library->channels[static_cast<std::size_t>(index)]->name.c_str();
}

class QtRegistrar final : public PluginRegistrar {
public:
    QtRegistrar(QtEngineLibrary &library, std::string name) : m_library(library), m_name(std::move(name)) {}
    const std::string &name() const { return m_name; }

    void setMessageHandler(ChannelHandler handler) override
    {
        for (const auto &c : m_library.channels) {
            if (c->name == m_name) {
                c->handler = std::move(handler);
                return;
            }
        }
        m_library.channels.push_back(std::make_unique<QtEngineLibrary::Channel>(QtEngineLibrary::Channel{m_name, std::move(handler)}));
    }

private:
    QtEngineLibrary &m_library;
    std::string m_name;
};

class QtEngine final : public QObject, public Engine {
public:
    QtEngine(QtEngineLibrary &library, QWidget *view) : m_library(library), m_view(view)
    {
        view->installEventFilter(this);
    }
    ~QtEngine() override { m_library.channels.clear(); }

    void setNextFrameCallback(std::function<void()> callback) override { m_frameCallback = std::move(callback); }

    void reloadSystemFonts() override
    {
        if (m_view)
            QCoreApplication::postEvent(m_view, new QEvent(QEvent::ApplicationFontChange));
    }

    PluginRegistrar *registrarFor(std::string_view name) override
    {
        for (const auto &r : m_registrars)
            if (r->name() == name)
                return r.get();
        m_registrars.push_back(std::make_unique<QtRegistrar>(m_library, std::string(name)));
        return m_registrars.back().get();
    }

    // The next frame. A shown view repaints (its paint reports the frame). A hidden one is painted once, on
    // screen, when its window shows: Qt paints a window before its first flush, so the frame counts as
    // drawn once the view is polished and laid out (rendering it off screen first drew everything twice).
    void drawFrame()
    {
        if (!m_view)
            return;
        if (m_view->isVisible()) {
            m_view->update();
            return;
        }
        m_view->ensurePolished();
        if (QLayout *layout = m_view->layout())
            layout->activate();
        frameDone();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Paint && m_frameCallback)
            QTimer::singleShot(0, this, [this] { frameDone(); });
        return false;
    }

private:
    void frameDone()
    {
        if (auto callback = std::exchange(m_frameCallback, {}))
            callback();
    }

    QtEngineLibrary &m_library;
    QPointer<QWidget> m_view;
    std::function<void()> m_frameCallback;
    std::vector<std::unique_ptr<QtRegistrar>> m_registrars;
};

class QtViewController final : public ViewController {
public:
    // Without a view the controller has no engine either: the application did not start.
    QtViewController(QtEngineLibrary &library, QWidget *view) : m_view(view)
    {
        if (view)
            m_engine = std::make_unique<QtEngine>(library, view);
    }
    ~QtViewController() override
    {
        m_engine.reset();
        delete m_view.data();
    }

    Engine *engine() override { return m_engine.get(); }
    NativeWindow view() override { return m_view.data(); }
    std::optional<MessageResult> handleTopLevelMessage(NativeWindow, const WindowMessage &) override { return std::nullopt; }

    void forceRedraw() override
    {
        // Posted: the view's pending polish and layout requests run first.
        QTimer::singleShot(0, m_engine.get(), [engine = m_engine.get()] { engine->drawFrame(); });
    }

private:
    QPointer<QWidget> m_view;
    std::unique_ptr<QtEngine> m_engine;
};

} // namespace

QtEngineLibrary::QtEngineLibrary()
{
    m_table.version = ZEMBORA_CHANNELS_VERSION;
    m_table.context = this;
    m_table.invoke = invokeChannel;
    m_table.channelAt = channelAt;
}

QtEngineLibrary::~QtEngineLibrary() = default;

std::unique_ptr<ViewController> QtEngineLibrary::createViewController(int width, int height, const ProjectSettings &project,
                                                                     NativeWindow parent)
{
    // The view is sized when the host window takes it in.
    QWidget *view = nullptr;
    const QString libraryPath = QString::fromStdString(project.applicationLibrary);
    // Loaded by its exact path (dlopen looks for nothing else when the name holds a slash) after its file
    // was found whole; kept loaded for the whole run: the view and its code live in it.
    void *library = nullptr;
    ZemboraAppMain entry = nullptr;
    if (!QFileInfo(QString::fromStdString(project.assetsFolder)).isDir()) {
        // The assets are read beside the program only: without them the application has no logo, no
        // icons and not its typeface, an installation that is not whole.
        m_startFailure = QStringLiteral("The assets folder %1 is missing: the installation is incomplete.")
                             .arg(QString::fromStdString(project.assetsFolder));
    } else if (const std::string problem = libraryFileProblem(project.applicationLibrary); !problem.empty()) {
        m_startFailure = QStringLiteral("Cannot load the application library %1: %2")
                             .arg(libraryPath, QString::fromStdString(problem));
    } else if (library = dlopen(project.applicationLibrary.c_str(), RTLD_LAZY | RTLD_LOCAL); !library) {
        const char *error = dlerror();
        m_startFailure = QStringLiteral("Cannot load the application library %1: %2")
                             .arg(libraryPath, QString::fromLocal8Bit(error ? error : "unknown error"));
    } else if (entry = reinterpret_cast<ZemboraAppMain>(dlsym(library, ZEMBORA_APP_ENTRY_SYMBOL)); !entry) {
        m_startFailure = QStringLiteral("The application library %1 has no entry point %2.")
                             .arg(libraryPath, QLatin1String(ZEMBORA_APP_ENTRY_SYMBOL));
    } else {
        std::vector<const char *> argv;
        for (const std::string &a : project.arguments)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        ZemboraStart start{};
        // The view is built for the size it will be shown at (the frame is in physical pixels).
        const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
        start.width = qRound(width / ratio);
        start.height = qRound(height / ratio);
        start.parent = parent; // a window of the Qt platform: its QWidget
        entry(static_cast<int>(project.arguments.size()), argv.data(), &m_table, &start);
        if (start.status == ZEMBORA_START_OK && start.view) {
            view = static_cast<QWidget *>(start.view);
        } else if (start.status == ZEMBORA_START_LOCKED) {
            m_startFailure = QStringLiteral("Zembora is already running.");
        } else {
            m_startFailure = QString::fromUtf8(start.error);
            if (m_startFailure.isEmpty())
                m_startFailure = QStringLiteral("The application did not start.");
        }
    }
    if (!m_startFailure.isEmpty()) {
        std::fprintf(stderr, "%s\n", m_startFailure.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    return std::make_unique<QtViewController>(*this, view);
}

void QtEngineLibrary::resyncOutputStreams()
{
    // Qt writes its diagnostics through the C streams, which were reopened already.
}

} // namespace zembora::host
