#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zembora {

// The interface language of the sign-in screens: "en_US" (the fallback) or "sw_KE". The choice is stored
// under the preferences key "selected_language" and restored at the next start.
class LanguageController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLocale READ getCurrentLanguageCode NOTIFY currentLocaleChanged)
    Q_PROPERTY(QString currentLanguageName READ currentLanguageName NOTIFY currentLanguageNameChanged)
public:
    struct Language {
        QString name;
        QString code;
    };

    explicit LanguageController(QObject *parent = nullptr);

    // Registry life cycle: starts restoring the stored language without waiting for it.
    void onStart();

    // Switches to `code` ("language_COUNTRY"); false for a code that is not exactly two non-empty parts
    // joined by "_" (nothing changes then) or when storing the choice fails (the language is switched
    // for this run all the same).
    QCoro::Task<bool> changeLanguage(QString code, bool saveToPrefs = true);
    // Applies the stored language, if any, without storing it again. Never throws.
    QCoro::Task<> loadSavedLanguage();

    // "en_US", "sw_KE", ...
    QString getCurrentLanguageCode() const { return m_language + QLatin1Char('_') + m_country; }
    QString languageCode() const { return m_language; }
    QString countryCode() const { return m_country; }
    QString currentLanguageName() const { return m_languageName; }
    static const QList<Language> &languages();

signals:
    void currentLocaleChanged(const QString &code);
    void currentLanguageNameChanged(const QString &name);

private:
    QString m_language = QStringLiteral("en");
    QString m_country = QStringLiteral("US");
    QString m_languageName = QStringLiteral("English");
};

} // namespace zembora
