/*
 * Checks the host's Qt-free core against fakes instead of a real platform and engine.
 * RecordingPlatform stands in for the operating system and logs each call as a line in calls.
 * RecordingEngineLibrary makes a RecordingController and holds a RecordingEngine that logs into
 * the same list, so tests can assert on the order of mixed platform and engine calls. Messages are
 * delivered by calling Win32Window::windowProcedure directly, as the fake's createWindow and
 * destroyWindow do. Plug-in registrations go to the global pluginLog and opened addresses to
 * openedAddresses, each cleared before the tests read them.
 */
#include <QFile>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "core/host_window.h"
#include "core/run_host.h"
#include "core/text.h"
#include "core/win32_window.h"

using namespace zembora::host;

// The host's Qt-free core against a recording platform and engine.
namespace {

// Prints left,top and width x height. A Rect {20, 30, 1940, 1110} prints "20,30,1920x1080".
std::string rectText(const Rect &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

// Handles are small integers cast to pointers, so the first window prints "w1" and viewWindow
// prints "w900".
std::string id(NativeWindow w)
{
    return "w" + std::to_string(reinterpret_cast<std::uintptr_t>(w));
}

struct RecordingPlatform : Platform {
    std::vector<std::string> calls;
    // The defaults describe a start with no parent console and no debugger, where a console could
    // be made and both streams would reopen.
    bool attached = false, debugger = false, consoleCreated = true, reopenOutput = true, reopenError = true;
    bool comInitialized = true, createFails = false;
    bool focusWithin = false; // whether the focus is inside any window asked about
    // 96 is the value at which scaledWindowRect leaves positions and sizes unchanged.
    unsigned dpi = 96;
    // Handed to readLightTheme's callback; an empty value means nothing was read.
    std::optional<std::uint32_t> lightTheme;
    // The client area every window reports. Content moves and the controller's size are checked
    // against it.
    Rect client{0, 0, 1264, 681};
    std::vector<std::string> arguments;
    std::vector<std::string> errors;
    // Maps each native handle to its Win32Window. setWindowObject fills it and destroyWindow
    // erases it.
    std::map<NativeWindow, Win32Window *> objects;
    // Runs inside runMessageLoop between "loop" and "loop end", so a test can draw frames and
    // destroy windows while the loop is running.
    std::function<void()> loop;
    // createWindow hands this out and then increases it, so the first window is w1, the second w2.
    std::uintptr_t nextWindow = 1;

    void log(std::string line) { calls.push_back(std::move(line)); }
    bool has(const std::string &call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    long count(const std::string &call) const { return std::count(calls.begin(), calls.end(), call); }
    // Returns calls.size() for an absent line, so an order check involving a missing line compares
    // against the end of the list.
    std::ptrdiff_t indexOf(const std::string &call) const
    {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    }

    bool attachParentConsole() override { log("attach"); return attached; }
    bool debuggerPresent() override { log("debugger?"); return debugger; }
    bool createConsole() override { log("console"); return consoleCreated; }
    bool reopenOnConsole(Stream s) override
    {
        log(s == Stream::Output ? "reopen out" : "reopen err");
        return s == Stream::Output ? reopenOutput : reopenError;
    }
    void duplicateOutputOnto(int d) override { log("dup2 " + std::to_string(d)); }
    void resyncStandardStreams() override { log("resync"); }
    bool initializeCom() override { log("com init"); return comInitialized; }
    void uninitializeCom() override { log("com uninit"); }
    std::string programFolder() override { return "/opt/zembora"; }
    std::vector<std::string> commandLineArguments() override { return arguments; }
    void runMessageLoop() override
    {
        log("loop");
        if (loop)
            loop();
        log("loop end");
    }
    void postQuit(int code) override { log("quit " + std::to_string(code)); }
    void logError(const std::string &line) override { errors.push_back(line); }

    bool registerWindowClass() override { log("register class"); return true; }
    void unregisterWindowClass() override { log("unregister class"); }
    unsigned dpiAt(Point) override { return dpi; }
    // When createFails is set, nothing is logged and null is returned. Otherwise Create, carrying
    // the creator, goes through the window procedure before the handle is returned, so its effects
    // are in place when the caller gets the handle.
    NativeWindow createWindow(const std::string &title, const Rect &frame, Win32Window *creator) override
    {
        if (createFails)
            return nullptr;
        auto window = reinterpret_cast<NativeWindow>(nextWindow++);
        log("create " + id(window) + " " + title + " " + rectText(frame));
        WindowMessage create{MessageKind::Create};
        create.creator = creator;
        Win32Window::windowProcedure(*this, window, create);
        return window;
    }
    // Destroy is delivered before the handle's object is dropped, so the Win32Window still answers
    // to the handle while it handles its own destruction.
    void destroyWindow(NativeWindow w) override
    {
        log("destroy " + id(w));
        Win32Window::windowProcedure(*this, w, WindowMessage{MessageKind::Destroy});
        objects.erase(w);
    }
    // Every show reports false.
    bool showWindow(NativeWindow w) override { log("show " + id(w)); return false; }
    Rect clientArea(NativeWindow) override { return client; }
    void setWindowFrame(NativeWindow w, const Rect &r) override { log("frame " + id(w) + " " + rectText(r)); }
    void moveWindow(NativeWindow w, const Rect &r) override { log("move " + id(w) + " " + rectText(r)); }
    void setParent(NativeWindow c, NativeWindow p) override { log("parent " + id(c) + " " + id(p)); }
    void setFocus(NativeWindow w) override { log("focus " + id(w)); }
    bool hasFocusWithin(NativeWindow) override { return focusWithin; }
    void setWindowObject(NativeWindow w, Win32Window *o) override { objects[w] = o; }
    // count avoids operator[], which would insert a null entry for an unknown handle.
    Win32Window *windowObject(NativeWindow w) override { return objects.count(w) ? objects[w] : nullptr; }
    void enableNonClientDpiScaling(NativeWindow) override {}
    // Every message the window passes on ends here, logged as "default".
    MessageResult defaultProcedure(NativeWindow, const WindowMessage &) override { log("default"); return 0; }
    // Calls back at once, so the theme is applied before openWindow returns.
    void readLightTheme(NativeWindow, std::function<void(std::optional<std::uint32_t>)> done) override { done(lightTheme); }
    void setDarkTitleBar(NativeWindow w, bool dark) override { log(std::string(dark ? "dark " : "light ") + id(w)); }

    // Delivers one message of the given kind to a handle, as the operating system would.
    MessageResult send(NativeWindow w, MessageKind kind)
    {
        return Win32Window::windowProcedure(*this, w, WindowMessage{kind});
    }
};

// The engine's view handle, kept apart from top-level handles, which count up from 1.
const NativeWindow viewWindow = reinterpret_cast<NativeWindow>(std::uintptr_t(900));

// Acts both as the engine and as the registrar each plug-in receives, unless the plug-in's name
// matches failingRegistrar.
struct RecordingEngine : Engine, PluginRegistrar {
    // Refers to the platform's call list, so engine and platform lines interleave in one order.
    std::vector<std::string> &calls;
    std::function<void()> frameCallback;
    std::string failingRegistrar;
    explicit RecordingEngine(std::vector<std::string> &c) : calls(c) {}

    void setNextFrameCallback(std::function<void()> callback) override
    {
        calls.push_back("frame callback");
        frameCallback = std::move(callback);
    }
    void reloadSystemFonts() override { calls.push_back("reload fonts"); }
    PluginRegistrar *registrarFor(std::string_view name) override
    {
        calls.push_back("registrar " + std::string(name));
        // Returns nullptr for the failing name, which makes that plug-in's registration fail.
        return name == failingRegistrar ? nullptr : this;
    }
    void setMessageHandler(ChannelHandler) override {}
    // The engine draws a frame.
    void drawFrame()
    {
        // std::exchange empties frameCallback before calling it. Each registered callback
        // therefore runs at most once, and a frame with nothing registered does nothing.
        if (auto callback = std::exchange(frameCallback, {}))
            callback();
    }
};

struct RecordingController : ViewController {
    RecordingEngine *eng;
    bool withView;
    int &released;
    // When set, every top-level message is answered with this result and goes no further.
    std::optional<MessageResult> handles;
    std::vector<std::string> &calls;
    RecordingController(RecordingEngine *e, bool v, int &r, std::vector<std::string> &c)
        : eng(e), withView(v), released(r), calls(c) {}
    ~RecordingController() override { ++released; }
    Engine *engine() override { return eng; }
    NativeWindow view() override { return withView ? viewWindow : nullptr; }
    std::optional<MessageResult> handleTopLevelMessage(NativeWindow, const WindowMessage &) override { return handles; }
    void forceRedraw() override { calls.push_back("redraw"); }
};

struct RecordingEngineLibrary : EngineLibrary {
    RecordingPlatform &platform;
    // Initialised from platform, which is declared above it and so is bound first.
    RecordingEngine engine{platform.calls};
    // createViewController reads these: false gives a controller without an engine or without a
    // view.
    bool withEngine = true, withView = true;
    int released = 0;
    // Copied into each controller when it is made. Tests that change it later go through
    // controller.
    std::optional<MessageResult> handles;
    ProjectSettings project;
    // Points at the last controller made; the unique_ptr handed out owns it, not this library.
    RecordingController *controller = nullptr;
    explicit RecordingEngineLibrary(RecordingPlatform &p) : platform(p) {}

    // Logs the size asked for, keeps the project settings for later checks, and counts the
    // controller's destruction in released.
    std::unique_ptr<ViewController> createViewController(int width, int height, const ProjectSettings &p, NativeWindow) override
    {
        platform.log("controller " + std::to_string(width) + "x" + std::to_string(height));
        project = p;
        auto c = std::make_unique<RecordingController>(withEngine ? &engine : nullptr, withView, released, platform.calls);
        c->handles = handles;
        controller = c.get();
        return c;
    }
    void resyncOutputStreams() override { platform.log("engine resync"); }
};

// Global so that recordPlugin, a plain function, can log into it; init clears it before each test.
std::vector<std::string> pluginLog;
// Each N gives a separate function, so the table below holds three distinct registration
// functions. Success depends only on being given a registrar.
template <int N>
bool recordPlugin(PluginRegistrar *registrar)
{
    pluginLog.push_back("plugin " + std::to_string(N));
    return registrar != nullptr;
}
const NativePlugin testPlugins[] = {
    {"one", recordPlugin<1>}, {"two", recordPlugin<2>}, {"three", recordPlugin<3>}};

std::vector<std::string> openedAddresses;

// Keeps the handler a plug-in sets, so the test can call the channel directly.
struct CapturingRegistrar : PluginRegistrar {
    ChannelHandler handler;
    void setMessageHandler(ChannelHandler h) override { handler = std::move(h); }
};

} // namespace

// The desktop hand-off of the URL plug-in, recorded.
bool zembora::host::openWebAddress(const std::string &address)
{
    // Stands in for the desktop hand-off: it records the address and reports success, so
    // pluginChannels sees exactly which addresses were passed on.
    openedAddresses.push_back(address);
    return true;
}

class TestHostCore : public QObject {
    Q_OBJECT
private slots:
    void init() { pluginLog.clear(); }

    void scaledWindowRectCutsTowardZero_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QString>("expected");
        // Each value scales by dpi / 96 and drops the fraction. At 120, 10 × 1.25 = 12.5 gives 12
        // and 1280 × 1.25 = 1600; at 168, 10 × 1.75 = 17.5 gives 17.
        QTest::newRow("96") << 96u << "10,10,1280x720";
        QTest::newRow("120") << 120u << "12,12,1600x900";
        QTest::newRow("144") << 144u << "15,15,1920x1080";
        QTest::newRow("168") << 168u << "17,17,2240x1260";
    }
    void scaledWindowRectCutsTowardZero()
    {
        QFETCH(unsigned, dpi);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(rectText(scaledWindowRect({10, 10}, {1280, 720}, dpi))), expected);
    }

    void toUtf8_data()
    {
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        // A null pointer and an empty string both give empty output.
        QTest::newRow("absent") << true << QString() << QByteArray();
        QTest::newRow("empty") << false << "" << QByteArray();
        QTest::newRow("ascii") << false << "abc" << QByteArray("abc");
        QTest::newRow("umlaut") << false << "Zürich" << QByteArray("Z\xc3\xbcrich");
        QTest::newRow("pair") << false << QString::fromUcs4(U"\U0001F600") << QByteArray("\xf0\x9f\x98\x80");
        // A lone surrogate empties the whole result, even between valid letters, as the "high
        // inside" row shows.
        QTest::newRow("lone high") << false << QString(QChar(0xD800)) << QByteArray();
        QTest::newRow("lone low") << false << QString(QChar(0xDC00)) << QByteArray();
        QTest::newRow("high inside") << false << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") << QByteArray();
    }
    void toUtf8()
    {
        QFETCH(bool, absent);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        const std::string out = zembora::host::toUtf8(absent ? nullptr : reinterpret_cast<const char16_t *>(text.utf16()));
        QCOMPARE(QByteArray::fromStdString(out), expected);
    }

    void posixArguments_data()
    {
        QTest::addColumn<QList<QByteArray>>("argv");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("none") << QList<QByteArray>{"zembora"} << QList<QByteArray>{};
        QTest::newRow("three") << QList<QByteArray>{"zembora", "--a", "Gr\xc3\xbc\xc3\x9f" "e", "b"}
                               << QList<QByteArray>{"--a", "Gr\xc3\xbc\xc3\x9f" "e", "b"};
        // An invalid argument becomes empty but keeps its position, so later arguments are not
        // shifted.
        QTest::newRow("invalid keeps its slot") << QList<QByteArray>{"zembora", "x", "\xff", "y"}
                                                << QList<QByteArray>{"x", "", "y"};
        // Each of this row's three byte sequences is refused, leaving three empty strings.
        QTest::newRow("overlong and surrogate") << QList<QByteArray>{"zembora", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82"}
                                                << QList<QByteArray>{"", "", ""};
    }
    void posixArguments()
    {
        QFETCH(QList<QByteArray>, argv);
        QFETCH(QList<QByteArray>, expected);
        std::vector<const char *> raw;
        for (const QByteArray &a : argv)
            raw.push_back(a.constData());
        QList<QByteArray> out;
        for (const std::string &a : engineArguments(int(raw.size()), raw.data()))
            out << QByteArray::fromStdString(a);
        QCOMPARE(out, expected);
    }

    void wideArgumentsSkipTheProgram()
    {
        // bad ends in a lone high surrogate, so it arrives as an empty string.
        const std::u16string program = u"zembora.exe", a = u"Grüße", bad = u"x\xD800";
        const char16_t *argv[] = {program.c_str(), a.c_str(), bad.c_str()};
        const std::vector<std::string> out = engineArguments(3, argv);
        QCOMPARE(out, (std::vector<std::string>{"Gr\xc3\xbc\xc3\x9f" "e", ""}));
        // Zero arguments with a null array yield an empty list.
        QVERIFY(engineArguments(0, static_cast<const char16_t *const *>(nullptr)).empty());
    }

    void themeDecision_data()
    {
        QTest::addColumn<int>("value"); // -1: not read
        QTest::addColumn<int>("dark");  // -1: unchanged
        // Only 0 gives dark; every other value read gives light, and nothing read leaves the title
        // bar alone.
        QTest::newRow("0 dark") << 0 << 1;
        QTest::newRow("1 light") << 1 << 0;
        QTest::newRow("2 light") << 2 << 0;
        QTest::newRow("no value") << -1 << -1;
    }
    void themeDecision()
    {
        QFETCH(int, value);
        QFETCH(int, dark);
        const auto decision = zembora::host::themeDecision(value < 0 ? std::nullopt : std::optional<std::uint32_t>(value));
        QCOMPARE(decision ? int(*decision) : -1, dark);
    }

    void webAddresses_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("web");
        // The scheme matches regardless of case and must be followed by "://". A longer scheme
        // starting with https, a space, or an empty string is refused.
        QTest::newRow("https") << QByteArray("https://example.com/download") << true;
        QTest::newRow("http upper") << QByteArray("HTTP://example.com") << true;
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << false;
        QTest::newRow("no slashes") << QByteArray("https:example.com") << false;
        QTest::newRow("other scheme") << QByteArray("httpsx://example.com") << false;
        QTest::newRow("space") << QByteArray("https://a b") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void webAddresses()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, web);
        QCOMPARE(isWebAddress(address.toStdString()), web);
    }

    void pluginChannels_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("opened");
        // Only "launch" with a web address opens anything and answers Ok. A file address is
        // Refused; any other method or plug-in is Unavailable.
        QTest::newRow("web address") << "url_launcher" << QByteArray("launch") << QByteArray("https://example.com/a")
                                     << int(ChannelStatus::Ok) << true;
        QTest::newRow("file address") << "url_launcher" << QByteArray("launch") << QByteArray("file:///etc/passwd")
                                      << int(ChannelStatus::Refused) << false;
        QTest::newRow("other method") << "url_launcher" << QByteArray("canLaunch") << QByteArray("https://example.com")
                                      << int(ChannelStatus::Unavailable) << false;
        QTest::newRow("sharing") << "sharing" << QByteArray("share") << QByteArray("https://example.com")
                                 << int(ChannelStatus::Unavailable) << false;
    }
    void pluginChannels()
    {
        QFETCH(QString, plugin);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, argument);
        QFETCH(int, status);
        QFETCH(bool, opened);
        openedAddresses.clear();
        CapturingRegistrar registrar;
        // Finds the plug-in by registrar name; with a registrar present, registering must succeed.
        for (const NativePlugin &p : nativePlugins())
            if (plugin == QLatin1String(p.registrarName))
                QVERIFY(p.registerWith(&registrar));
        // Registration must have set a handler.
        QVERIFY(registrar.handler);
        QCOMPARE(int(registrar.handler(method.toStdString(), argument.toStdString())), status);
        QCOMPARE(openedAddresses, opened ? std::vector<std::string>{argument.toStdString()} : std::vector<std::string>{});
        // Without a registrar nothing registers.
        QVERIFY(!nativePlugins()[0].registerWith(nullptr));
    }

    void consoleDecision_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("debugger");
        QTest::addColumn<int>("decision");
        // A terminal wins even with a debugger present; a debugger alone asks for a new console.
        QTest::newRow("terminal") << true << true << int(ConsoleDecision::Attached);
        QTest::newRow("debugger only") << false << true << int(ConsoleDecision::Create);
        QTest::newRow("neither") << false << false << int(ConsoleDecision::None);
    }
    void consoleDecision()
    {
        QFETCH(bool, terminal);
        QFETCH(bool, debugger);
        QFETCH(int, decision);
        QCOMPARE(int(zembora::host::consoleDecision(terminal, debugger)), decision);
    }

    void debugConsoleFallsBackToTheOutputDescriptor_data()
    {
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("out");
        QTest::addColumn<bool>("err");
        QTest::addColumn<QStringList>("expected");
        // When no console can be made, nothing further is tried.
        QTest::newRow("no console") << false << true << true << QStringList{"console"};
        QTest::newRow("both reopened") << true << true << true
                                       << QStringList{"console", "reopen out", "reopen err", "resync", "engine resync"};
        // When a stream fails to reopen, duplicateOutputOnto gets that stream's descriptor, 1 or
        // 2, right after the failed attempt. Both resyncs come last whenever a console was made.
        QTest::newRow("both fail") << true << false << false
                                   << QStringList{"console", "reopen out", "dup2 1", "reopen err", "dup2 2", "resync",
                                                  "engine resync"};
    }
    void debugConsoleFallsBackToTheOutputDescriptor()
    {
        QFETCH(bool, created);
        QFETCH(bool, out);
        QFETCH(bool, err);
        QFETCH(QStringList, expected);
        RecordingPlatform p;
        RecordingEngineLibrary engine(p);
        p.consoleCreated = created, p.reopenOutput = out, p.reopenError = err;
        attachDebugConsole(p, engine);
        QStringList calls;
        for (const std::string &c : p.calls)
            calls << QString::fromStdString(c);
        QCOMPARE(calls, expected);
    }

    void windowClassLivesAsLongAsItsWindows()
    {
        RecordingPlatform p;
        {
            Win32Window a(p);
            {
                Win32Window b(p);
                QVERIFY(a.openWindow("A", {10, 10}, {100, 100}));
                QVERIFY(b.openWindow("B", {10, 10}, {100, 100}));
                // One registration serves both windows.
                QCOMPARE(p.count("register class"), 1);
            }
            // b's end leaves a's window open, so the class stays registered.
            QVERIFY(!p.has("unregister class"));
            QVERIFY(Win32Window::windowClassRegistered());
            // Opening again replaces the earlier native window.
            const NativeWindow first = a.windowHandle();
            QVERIFY(a.openWindow("A", {10, 10}, {100, 100}));
            // The earlier native window is destroyed before the new one is created.
            QVERIFY(p.indexOf("destroy " + id(first)) < p.indexOf("create " + id(a.windowHandle()) + " A 10,10,100x100"));
        }
        // The class is unregistered once, when the last window object goes.
        QCOMPARE(p.count("unregister class"), 1);
        QVERIFY(!Win32Window::windowClassRegistered());
        Win32Window c(p);
        QVERIFY(c.openWindow("C", {0, 0}, {10, 10}));
        // A window opened later registers the class again.
        QCOMPARE(p.count("register class"), 2);
    }

    void openingScalesAndAppliesTheTheme_data()
    {
        QTest::addColumn<int>("lightTheme"); // -1: not read
        QTest::addColumn<QString>("titleBar");
        QTest::newRow("dark") << 0 << "dark";
        QTest::newRow("light") << 1 << "light";
        QTest::newRow("unread") << -1 << "";
    }
    void openingScalesAndAppliesTheTheme()
    {
        QFETCH(int, lightTheme);
        QFETCH(QString, titleBar);
        RecordingPlatform p;
        // 144 is 1.5 × 96, so 10,10 and 1280 × 720 become 15,15 and 1920 × 1080.
        p.dpi = 144;
        p.lightTheme = lightTheme < 0 ? std::nullopt : std::optional<std::uint32_t>(lightTheme);
        Win32Window w(p);
        QVERIFY(w.openWindow("Zembora", {10, 10}, {1280, 720}));
        QVERIFY(p.has("create " + id(w.windowHandle()) + " Zembora 15,15,1920x1080"));
        // A value of 0 gives a dark title bar and 1 a light one; when nothing is read, neither
        // call is made.
        QCOMPARE(p.has("dark " + id(w.windowHandle())), titleBar == "dark");
        QCOMPARE(p.has("light " + id(w.windowHandle())), titleBar == "light");
        p.calls.clear();
        // ThemeChanged reads the value again and applies it without showing the window.
        p.lightTheme = 0;
        p.send(w.windowHandle(), MessageKind::ThemeChanged);
        QVERIFY(p.has("dark " + id(w.windowHandle())));
        QVERIFY(!p.has("show " + id(w.windowHandle())));
    }

    void destroyQuitsOnlyWithQuitOnClose_data()
    {
        QTest::addColumn<bool>("quitOnClose");
        QTest::newRow("quit on close") << true;
        QTest::newRow("without") << false;
    }
    void destroyQuitsOnlyWithQuitOnClose()
    {
        QFETCH(bool, quitOnClose);
        RecordingPlatform p;
        Win32Window w(p);
        QVERIFY(w.openWindow("W", {0, 0}, {10, 10}));
        w.setQuitOnClose(quitOnClose);
        // Destroy answers 0 whether or not a quit is posted.
        QCOMPARE(p.send(w.windowHandle(), MessageKind::Destroy), MessageResult(0));
        QCOMPARE(p.has("quit 0"), quitOnClose);
        // The window drops its handle once it is destroyed.
        QVERIFY(!w.windowHandle());
    }

    void contentWindowFollowsTheClientArea()
    {
        RecordingPlatform p;
        Win32Window w(p);
        QVERIFY(w.openWindow("W", {0, 0}, {10, 10}));
        const NativeWindow top = w.windowHandle();
        p.calls.clear();
        // Before a content window is set, Size and Activate produce no calls at all.
        p.send(top, MessageKind::Size);
        p.send(top, MessageKind::Activate);
        QVERIFY(p.calls.empty());

        w.setContentWindow(viewWindow);
        // setContentWindow parents the view, moves it over the whole 1264 × 681 client area, then
        // focuses it.
        QCOMPARE(p.calls, (std::vector<std::string>{"parent w900 " + id(top), "move w900 0,0,1264x681", "focus w900"}));
        p.calls.clear();
        p.client = {0, 0, 800, 600};
        p.send(top, MessageKind::Size);
        p.send(top, MessageKind::Activate);
        WindowMessage dpi{MessageKind::DpiChanged};
        // suggested is left, top, right, bottom, so the frame becomes 20,30 with 1940 − 20 = 1920
        // by 1110 − 30 = 1080.
        dpi.suggested = {20, 30, 1940, 1110};
        Win32Window::windowProcedure(p, top, dpi);
        // Size moves the view to the new 800 × 600 client area; Activate focuses it again.
        QCOMPARE(p.calls, (std::vector<std::string>{"move w900 0,0,800x600", "focus w900", "frame " + id(top) + " 20,30,1920x1080"}));
    }

    // Activation gives the hosted view the focus only when the focus is not inside it already, so a field
    // of the view that had the focus keeps it.
    void activationLeavesTheFocusInsideTheView_data()
    {
        QTest::addColumn<bool>("focusWithin");
        QTest::newRow("focus elsewhere") << false;
        QTest::newRow("focus inside the view") << true;
    }
    void activationLeavesTheFocusInsideTheView()
    {
        QFETCH(bool, focusWithin);
        RecordingPlatform p;
        Win32Window w(p);
        QVERIFY(w.openWindow("W", {0, 0}, {10, 10}));
        p.focusWithin = focusWithin;
        w.setContentWindow(viewWindow);
        p.send(w.windowHandle(), MessageKind::Activate);
        // With the focus elsewhere, the view is focused once by setContentWindow and once on
        // activation, making 2. With the focus inside it, neither call focuses it, making 0.
        QCOMPARE(p.count("focus w900"), focusWithin ? 0 : 2);
    }

    void engineWithoutViewEndsWithOne_data()
    {
        QTest::addColumn<bool>("withEngine");
        QTest::addColumn<bool>("withView");
        QTest::newRow("no engine") << false << true;
        QTest::newRow("no view") << true << false;
    }
    void engineWithoutViewEndsWithOne()
    {
        QFETCH(bool, withEngine);
        QFETCH(bool, withView);
        RecordingPlatform p;
        RecordingEngineLibrary engine(p);
        engine.withEngine = withEngine, engine.withView = withView;
        QCOMPARE(runHost(p, engine, testPlugins), 1);
        // No call may start with "show", and the message loop never runs.
        for (const std::string &c : p.calls)
            QVERIFY2(c.rfind("show", 0) != 0 && c != "loop", c.c_str());
        // COM stays initialised on this road; the view controller is released with the window.
        QVERIFY(!p.has("com uninit"));
        QCOMPARE(engine.released, 1);
    }

    void runHostHandsOverTheProjectAndEndsWithZero_data()
    {
        QTest::addColumn<bool>("comInitialized");
        QTest::newRow("COM initialised") << true;
        QTest::newRow("COM failed") << false;
    }
    void runHostHandsOverTheProjectAndEndsWithZero()
    {
        QFETCH(bool, comInitialized);
        RecordingPlatform p;
        p.comInitialized = comInitialized;
        // The empty middle argument must be handed over in its place.
        p.arguments = {"a", "", "c"};
        RecordingEngineLibrary engine(p);
        // Drawing the frame runs the registered frame callback. Destroying w1, the first handle
        // createWindow gives out, then posts the quit that ends the loop.
        p.loop = [&] {
            engine.engine.drawFrame();
            p.send(reinterpret_cast<NativeWindow>(std::uintptr_t(1)), MessageKind::Destroy);
        };
        QCOMPARE(runHost(p, engine, testPlugins), 0);
        // Each path is programFolder's "/opt/zembora" with a name under "/data" appended.
        QCOMPARE(engine.project.applicationLibrary, std::string("/opt/zembora/data/app.so"));
        QCOMPARE(engine.project.assetsFolder, std::string("/opt/zembora/data/assets"));
        QCOMPARE(engine.project.icuDataFile, std::string("/opt/zembora/data/icudtl.dat"));
        QCOMPARE(engine.project.arguments, p.arguments);
        QVERIFY(p.has("create w1 Zembora 10,10,1280x720"));
        QVERIFY(p.has("show w1"));
        // The quit is posted while the loop is still running.
        QVERIFY(p.indexOf("quit 0") < p.indexOf("loop end"));
        // COM is uninitialised only when it was initialised, and only after the loop has ended.
        QCOMPARE(p.count("com uninit"), comInitialized ? 1 : 0);
        if (comInitialized)
            QVERIFY(p.indexOf("loop end") < p.indexOf("com uninit"));
        QCOMPARE(engine.released, 1);
        // Not attached and no debugger: no console is made.
        QVERIFY(p.has("debugger?") && !p.has("console"));
    }

    void pluginsRegisterInOrderBeforeTheViewIsHosted()
    {
        RecordingPlatform p;
        RecordingEngineLibrary engine(p);
        // Registration of "two" gets no registrar.
        engine.engine.failingRegistrar = "two";
        HostWindow w(p, engine, {}, testPlugins);
        QVERIFY(w.openWindow("Zembora", {10, 10}, {1280, 720}));
        // All three plug-ins run in table order even though the second fails; the failure is
        // logged as one error line.
        QCOMPARE(pluginLog, (std::vector<std::string>{"plugin 1", "plugin 2", "plugin 3"}));
        QCOMPARE(p.errors, (std::vector<std::string>{"Plug-in two could not be registered."}));
        // Every plug-in is registered before the view is parented into the window.
        QVERIFY(p.indexOf("registrar three") < p.indexOf("parent w900 " + id(w.windowHandle())));
        // The controller is sized to the 1264 × 681 client area, not to the 1280 × 720 frame.
        QVERIFY(p.has("controller 1264x681"));

        // The program's own table: these names, in this order.
        std::vector<std::string> names;
        for (const NativePlugin &plugin : nativePlugins())
            names.push_back(plugin.registrarName);
        QCOMPARE(names, (std::vector<std::string>{"audio_playback", "file_saving", "permissions", "sharing", "url_launcher"}));
    }

    void shownOnlyFromTheFrameCallback_data()
    {
        QTest::addColumn<bool>("frameBeforeCallback");
        QTest::newRow("frame after the callback") << false;
        QTest::newRow("first frame before the callback") << true;
    }
    void shownOnlyFromTheFrameCallback()
    {
        QFETCH(bool, frameBeforeCallback);
        RecordingPlatform p;
        RecordingEngineLibrary engine(p);
        HostWindow w(p, engine, {}, testPlugins);
        if (frameBeforeCallback)
            engine.engine.drawFrame(); // nothing registered yet: nothing happens
        QVERIFY(w.openWindow("Zembora", {10, 10}, {1280, 720}));
        const std::string show = "show " + id(w.windowHandle());
        // Opening alone does not show the window.
        QVERIFY(!p.has(show));
        // The forced redraw comes after the callback, so a frame is always pending.
        QVERIFY(p.indexOf("frame callback") < p.indexOf("redraw"));
        engine.engine.drawFrame();
        engine.engine.drawFrame();
        // Two frames after the callback show the window exactly once, because the callback is
        // cleared when it runs.
        QCOMPARE(p.count(show), 1);
    }

    void engineHasTheFirstChanceAtMessages()
    {
        RecordingPlatform p;
        RecordingEngineLibrary engine(p);
        HostWindow w(p, engine, {}, testPlugins);
        QVERIFY(w.openWindow("Zembora", {10, 10}, {1280, 720}));
        const NativeWindow top = w.windowHandle();
        p.calls.clear();
        // A non-empty answer becomes the message's result, and the window does nothing else with
        // it.
        engine.controller->handles = 42;
        QCOMPARE(p.send(top, MessageKind::Size), MessageResult(42));
        QCOMPARE(p.send(top, MessageKind::FontChange), MessageResult(42));
        QVERIFY(p.calls.empty());

        engine.controller->handles.reset();
        p.send(top, MessageKind::FontChange);
        // Unanswered by the engine, a font change reloads the engine's fonts and then reaches the
        // default procedure.
        QCOMPARE(p.calls, (std::vector<std::string>{"reload fonts", "default"}));

        // Once the window is destroyed there is no controller: the font change goes straight to the base.
        p.send(top, MessageKind::Destroy);
        QVERIFY(!w.viewController());
        p.calls.clear();
        p.send(top, MessageKind::FontChange);
        QCOMPARE(p.calls, std::vector<std::string>{"default"});
    }

    void viewControllerIsReleasedOnce()
    {
        RecordingPlatform p;
        RecordingEngineLibrary engine(p);
        {
            HostWindow w(p, engine, {}, testPlugins);
            QVERIFY(w.openWindow("Zembora", {10, 10}, {1280, 720}));
            QVERIFY(w.viewController());
            w.closeWindow(); // onDestroyed twice: from closeWindow and from the destruction
            QCOMPARE(engine.released, 1);
            QVERIFY(!w.viewController());
        }
        // Destroying the HostWindow does not release the controller a second time.
        QCOMPARE(engine.released, 1);
    }

    void iconHoldsTheTenImages()
    {
        QFile f(QStringLiteral(ZEMBORA_HOST_ICON));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray ico = f.readAll();
        // Little-endian readers of 16 and 32 bits at a byte offset, the byte order in which the
        // ICO format stores its fields.
        const auto u16 = [&](int at) { return quint16(quint8(ico[at]) | quint8(ico[at + 1]) << 8); };
        const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
        QVERIFY(ico.size() > 6);
        // The ICO header: reserved 0, type 1 for an icon, then the image count, 10.
        QCOMPARE(u16(0), quint16(0));
        QCOMPARE(u16(2), quint16(1));
        QCOMPARE(u16(4), quint16(10));
        QList<QPair<int, int>> entries;
        for (int i = 0; i < 10; ++i) {
            // Directory entries are 16 bytes each, following the 6-byte header.
            const int e = 6 + 16 * i;
            // In ICO a width byte of 0 stands for 256.
            const int size = quint8(ico[e]) == 0 ? 256 : quint8(ico[e]);
            // Each image is square: its height byte equals its width byte.
            QCOMPARE(quint8(ico[e + 1]), quint8(ico[e]));
            // The size is paired with the 16-bit bit-count field at offset 6 of the entry.
            entries << qMakePair(size, int(u16(e + 6)));
            // Each image lies inside the file.
            QVERIFY(u32(e + 12) + u32(e + 8) <= quint32(ico.size()));
        }
        // One 256-pixel image at 32 bits, then 48, 32 and 16 pixels, each at 4, 8 and 32 bits, in
        // that order.
        const QList<QPair<int, int>> expected{{256, 32}, {48, 4}, {48, 8}, {48, 32}, {32, 4},
                                              {32, 8},   {32, 32}, {16, 4}, {16, 8}, {16, 32}};
        QCOMPARE(entries, expected);
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, enough for the core, which uses no Qt
// window.
QTEST_GUILESS_MAIN(TestHostCore)
#include "test_host_core.moc"
