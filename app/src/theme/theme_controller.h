#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

#include "theme/app_theme.h"

namespace zembora {

// The theme mode and the two themes. The mode is read once at start from the preferences key
// "theme_mode" (0 system, 1 light, 2 dark; light when absent or out of range); nothing changes it later.
class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int themeMode READ themeModeIndex NOTIFY themeModeChanged)
public:
    enum class ThemeMode { System = 0, Light = 1, Dark = 2 };
    Q_ENUM(ThemeMode)

    explicit ThemeController(QObject *parent = nullptr);

    ThemeMode themeMode() const { return m_mode; }
    int themeModeIndex() const { return int(m_mode); }

    // Registry life cycle: starts loading the stored mode without waiting for it.
    void onStart();
    QCoro::Task<> loadThemeMode();

    static AppTheme buildLightTheme();
    static AppTheme buildDarkTheme();
    // Whether the dark theme is the one shown: dark mode, or system mode on a dark desktop.
    bool isDark() const;
    AppTheme themeInForce() const { return isDark() ? buildDarkTheme() : buildLightTheme(); }
    // Makes the theme in force the application's (palette, style sheet, font).
    void apply() const;

    // The light decoration in light mode, else the dark one (also in system mode on a light desktop).
    ContainerDecoration getContainerDecoration() const;
    static ContainerDecoration lightContainerDecoration();
    static ContainerDecoration darkContainerDecoration();
    // The input decoration of the theme in force, filled with the container decoration's fill.
    InputDecorationTokens defaultInputDecoration() const;

    // The desktop's preference, from the lightness of the platform palette's window colour, read once
    // before the application's own palette replaces it.
    static bool systemPrefersDark();
    // The mode for a stored index: out of range or absent gives light.
    static ThemeMode modeFromIndex(std::optional<qint64> index);

signals:
    void themeModeChanged(int mode);

private:
    void setThemeMode(ThemeMode mode);

    ThemeMode m_mode = ThemeMode::Light;
};

} // namespace zembora
