#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace zembora {

// The translation tables of the sign-in screens: locale code ("en_US", "sw_KE") to key to text.
struct AppTranslations {
    using Table = QHash<QString, QString>;

    static const QHash<QString, Table> &keys();
    static const Table &enUs();
    static const Table &swKe();

    // The text for `key` in `localeCode`: that locale's table, then a table of the same language with
    // another country, then `fallback`'s table, then the key itself.
    static QString lookup(const QString &key, const QString &localeCode,
                          const QString &fallback = QStringLiteral("en_US"));
};

// The translation facility: the current locale and the look-up by key. Screens read texts with trKey()
// each time they build, and follow localeChanged.
class Translator : public QObject {
    Q_OBJECT
public:
    static Translator &instance();

    QString locale() const { return m_locale; }
    QString fallbackLocale() const { return m_fallback; }
    void setLocale(const QString &code);
    void setFallbackLocale(const QString &code) { m_fallback = code; }
    QString text(const QString &key) const { return AppTranslations::lookup(key, m_locale, m_fallback); }

signals:
    void localeChanged(const QString &code);

private:
    QString m_locale = QStringLiteral("en_US");
    QString m_fallback = QStringLiteral("en_US");
};

// The text of a translation key in the current language.
inline QString trKey(const QString &key)
{
    return Translator::instance().text(key);
}

} // namespace zembora
