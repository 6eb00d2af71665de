/*
 * Keeps the current language and country as two parts, and the locale code is always formed from
 * them. changeLanguage checks the code's shape, updates the parts and the display name, emits each
 * signal only on a real change, sets the translator's locale and, if asked, stores the code.
 * loadSavedLanguage reads the stored code at start and applies it without writing it back.
 */
#include "controllers/language_controller.h"

#include <QPointer>
#include <QStringList>
#include <QtDebug>

#include <exception>
#include <optional>

#include "lang/app_translations.h"
#include "platform/preferences_store.h"
#include "utils/app_error.h"

namespace zembora {

namespace {

// Both the read and the write below use this one key.
const QString kSelectedLanguage = QStringLiteral("selected_language");

// The one read of "selected_language".
QCoro::Task<std::optional<QString>> readStoredLanguage()
{
    return PreferencesStore::instance().getString(kSelectedLanguage);
}

// The one write of "selected_language".
QCoro::Task<> storeLanguage(QString code)
{
    return PreferencesStore::instance().setString(kSelectedLanguage, std::move(code));
}

} // namespace

LanguageController::LanguageController(QObject *parent) : QObject(parent) {}

const QList<LanguageController::Language> &LanguageController::languages()
{
    static const QList<Language> list{{QStringLiteral("English"), QStringLiteral("en_US")},
                                      {QStringLiteral("Swahili"), QStringLiteral("sw_KE")}};
    return list;
}

void LanguageController::onStart()
{
    loadSavedLanguage();
}

QCoro::Task<bool> LanguageController::changeLanguage(QString code, bool saveToPrefs)
{
    // "sw_KE" splits into ["sw", "KE"] and passes. "en" (one part), "a_b_c" (three parts) and
    // "_KE" (empty first part) return false before anything changes.
    const QStringList parts = code.split(QLatin1Char('_'));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        co_return false;

    const QString before = getCurrentLanguageCode();
    m_language = parts[0];
    m_country = parts[1];
    // The code is compared before and after, so currentLocaleChanged fires only when the code
    // really changes.
    if (getCurrentLanguageCode() != before)
        emit currentLocaleChanged(getCurrentLanguageCode());
    // The translator's locale is set on every valid call, even when the code is unchanged.
    Translator::instance().setLocale(code);

    // An unknown but well-formed code keeps the first entry's name. For example, "fr_FR" sets the
    // locale to fr_FR while the name stays "English".
    QString name = languages().first().name;
    for (const Language &l : languages())
        if (l.code == code)
            name = l.name;
    if (name != m_languageName) {
        m_languageName = name;
        emit currentLanguageNameChanged(name);
    }

    // Restoring passes false here, so a loaded code is never stored again.
    if (!saveToPrefs)
        co_return true;
    std::exception_ptr failure;
    try {
        QCoro::Task<> stored = storeLanguage(code);
        co_await std::move(stored);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed store is only logged. The language already switched for this run, and false is
    // returned.
    if (failure) {
        qDebug().noquote() << "Error changing language:" << AppError::textOf(failure);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> LanguageController::loadSavedLanguage()
{
    QPointer<LanguageController> self(this);
    std::optional<QString> stored;
    try {
        QCoro::Task<std::optional<QString>> read = readStoredLanguage();
        stored = co_await std::move(read);
    } catch (...) {
        qDebug().noquote() << "Error loading saved language:" << AppError::textOf(std::current_exception());
        co_return;
    }
    // The result of changeLanguage is ignored, so a stored code of the wrong shape is dropped
    // without a message.
    if (self && stored)
        self->changeLanguage(*stored, false);
}

} // namespace zembora
