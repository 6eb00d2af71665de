#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <string>
#include <vector>

#include "platform/platform.h"

class QWidget;

namespace zembora::host {

// Reopens any of the standard descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the
// program opens later takes one of them. Runs before anything opens a file.
void ensureStandardDescriptors();

// Why the toolkit would find no display to open ("" when one answers or the platform needs none): the
// platforms of QT_QPA_PLATFORM, else the desktop's (X11, and Wayland in a Wayland session), are tried
// as the toolkit would. Runs before the application object exists.
std::string displayProblem();

// The platform layer over Qt: top-level QWidgets stand for native windows.
class QtPlatform final : public QObject, public Platform {
    Q_OBJECT
public:
    // arguments: engineArguments of main's argv (Qt is given the program's name alone).
    explicit QtPlatform(std::vector<std::string> arguments);
    ~QtPlatform() override;

    bool attachParentConsole() override;
    bool debuggerPresent() override;
    bool createConsole() override;
    bool reopenOnConsole(Stream stream) override;
    void duplicateOutputOnto(int descriptor) override;
    void resyncStandardStreams() override;
    bool initializeCom() override;
    void uninitializeCom() override;
    std::string programFolder() override;
    std::vector<std::string> commandLineArguments() override;
    void runMessageLoop() override;
    void postQuit(int code) override;
    void logError(const std::string &line) override;

    bool registerWindowClass() override;
    void unregisterWindowClass() override;
    unsigned dpiAt(Point point) override;
    NativeWindow createWindow(const std::string &title, const Rect &frame, Win32Window *creator) override;
    void destroyWindow(NativeWindow window) override;
    bool showWindow(NativeWindow window) override;
    Rect clientArea(NativeWindow window) override;
    void setWindowFrame(NativeWindow window, const Rect &frame) override;
    void moveWindow(NativeWindow window, const Rect &frame) override;
    void setParent(NativeWindow child, NativeWindow parent) override;
    void setFocus(NativeWindow window) override;
    bool hasFocusWithin(NativeWindow window) override;
    void setWindowObject(NativeWindow window, Win32Window *object) override;
    Win32Window *windowObject(NativeWindow window) override;
    void enableNonClientDpiScaling(NativeWindow window) override;
    MessageResult defaultProcedure(NativeWindow window, const WindowMessage &message) override;
    void readLightTheme(NativeWindow window, std::function<void(std::optional<std::uint32_t>)> done) override;
    void setDarkTitleBar(NativeWindow window, bool dark) override;

    // Hands a message of one of this layer's windows to its object.
    void deliver(NativeWindow window, MessageKind kind);

private slots:
    void onSettingChanged(const QString &group, const QString &key);

private:
    std::vector<std::string> m_arguments;
    bool m_watchingSettings = false;
    void giveIcon(QWidget *window) const;

    quint64 m_iconGeneration = 0; // the window class's registration the icon being read belongs to
    QIcon m_windowIcon;
};

} // namespace zembora::host
