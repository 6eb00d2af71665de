/*
 * Holds the theme mode, loads it once from the preferences store, and answers which theme and
 * container decoration go with it. The mode starts as Light. loadThemeMode awaits the stored
 * integer, maps it through modeFromIndex and signals a change, but applying a theme is left to
 * callers of apply().
 */
#include "theme/theme_controller.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QtDebug>

#include <exception>

#include "platform/preferences_store.h"

namespace zembora {

namespace {

// The one read of "theme_mode".
QCoro::Task<std::optional<qint64>> readStoredThemeMode()
{
    return PreferencesStore::instance().getInt(QStringLiteral("theme_mode"));
}

} // namespace

ThemeController::ThemeController(QObject *parent) : QObject(parent)
{
    systemPrefersDark(); // captured before any palette of ours is set
}

void ThemeController::onStart()
{
    loadThemeMode();
}

QCoro::Task<> ThemeController::loadThemeMode()
{
    // Guards against the controller being destroyed while the read is awaited; the mode is set
    // only if the controller still exists.
    QPointer<ThemeController> self(this);
    std::optional<qint64> stored;
    try {
        QCoro::Task<std::optional<qint64>> read = readStoredThemeMode();
        stored = co_await std::move(read);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error loading theme mode:" << e.what();
        co_return;
    } catch (...) {
        co_return;
    }
    if (self)
        self->setThemeMode(modeFromIndex(stored));
}

ThemeController::ThemeMode ThemeController::modeFromIndex(std::optional<qint64> index)
{
    // Example: 2 gives Dark and 0 gives System, while 3, -1 or no value gives Light.
    if (!index || *index < 0 || *index > 2)
        return ThemeMode::Light;
    return ThemeMode(*index);
}

void ThemeController::setThemeMode(ThemeMode mode)
{
    // Emits no signal for an unchanged mode, so a stored 1 (Light) at start emits nothing.
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit themeModeChanged(int(mode));
}

bool ThemeController::systemPrefersDark()
{
    // Computed once per process: with no application object at the first call, the answer stays
    // false for good. A window colour of lightness 40 counts as dark, one of 200 as light.
    static const bool dark = [] {
        if (!QGuiApplication::instance())
            return false;
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    }();
    return dark;
}

bool ThemeController::isDark() const
{
    return m_mode == ThemeMode::Dark || (m_mode == ThemeMode::System && systemPrefersDark());
}

AppTheme ThemeController::buildLightTheme()
{
    return AppTheme::makeLight();
}

AppTheme ThemeController::buildDarkTheme()
{
    return AppTheme::makeDark();
}

void ThemeController::apply() const
{
    AppTheme::apply(themeInForce());
}

ContainerDecoration ThemeController::lightContainerDecoration()
{
    return {QColor(0xFF, 0xFF, 0xFF), 12, SoftShadow{QColor::fromRgba(0xFFEEEEEEu), QPointF(0, 5), 10, 0}};
}

ContainerDecoration ThemeController::darkContainerDecoration()
{
    return {QColor::fromRgba(0xFF212121u), 8, SoftShadow{QColor::fromRgba(0x1AFFFFFFu), QPointF(0, 0), 2, 0}};
}

ContainerDecoration ThemeController::getContainerDecoration() const
{
    return m_mode == ThemeMode::Light ? lightContainerDecoration() : darkContainerDecoration();
}

InputDecorationTokens ThemeController::defaultInputDecoration() const
{
    // The fill and radius come from the container decoration, which follows the mode rather than
    // isDark(). In system mode on a light desktop they therefore come from the dark decoration,
    // while the other tokens come from the light theme.
    const ContainerDecoration container = getContainerDecoration();
    InputDecorationTokens d = themeInForce().input;
    d.filled = true;
    d.fill = container.fill;
    d.radius = container.radius;
    d.restingBorder = QColor(Qt::transparent);
    return d;
}

} // namespace zembora
