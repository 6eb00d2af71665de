/*
 * Tests the translation tables, the language controller and how the chosen language is kept in
 * PreferencesStore. Before each test, init sets the Translator to en_US and removes the stored
 * key, then reloads the store so every test starts as a fresh English run. storedLanguage reads
 * the key back, giving nullopt when it is absent and a marker string when the read fails or times
 * out. The tests cover lookups and their fallbacks, refusal of malformed codes with no side
 * effects, and restoring a saved choice through a new controller's onStart.
 */
#include <QSignalSpy>
#include <QTest>

#include "controllers/language_controller.h"
#include "lang/app_translations.h"
#include "platform/preferences_store.h"
#include "task_outcome.h"
#include "test_support.h"

using namespace zembora;
using zembora::test::start;

namespace {

// The marker string makes a failed or timed-out read (5 s) differ from both nullopt and any real
// code, so a broken store fails the comparisons instead of passing them.
std::optional<QString> storedLanguage()
{
    auto read = start(PreferencesStore::instance().getString(QStringLiteral("selected_language")));
    if (!QTest::qWaitFor([&] { return read->done; }, 5000) || read->error)
        return QStringLiteral("<unreadable>");
    return *read->value;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Translator::instance().setLocale(QStringLiteral("en_US"));
        auto removed = start(PreferencesStore::instance().remove(QStringLiteral("selected_language")));
        QTRY_VERIFY(removed->done);
        PreferencesStore::instance().reloadForTesting();
    }

    void freshStartIsEnglish()
    {
        LanguageController controller;
        auto restored = start(controller.loadSavedLanguage());
        QTRY_VERIFY(restored->done);
        QCOMPARE(controller.getCurrentLanguageCode(), QStringLiteral("en_US"));
        QCOMPARE(trKey(QStringLiteral("user_login")), QStringLiteral("User Login"));
        QCOMPARE(storedLanguage(), std::nullopt);
    }

    void swahiliChangesTheSignInTextsAndSurvivesARestart()
    {
        {
            // The controller lives only in this block, so the later read shows the choice
            // persisted beyond the controller's lifetime.
            LanguageController controller;
            auto changed = start(controller.changeLanguage(QStringLiteral("sw_KE")));
            QTRY_VERIFY(changed->done);
            QCOMPARE(changed->value, std::optional<bool>(true));
            QCOMPARE(trKey(QStringLiteral("user_login")), QStringLiteral("Ingia kwa Mtumiaji"));
            QCOMPARE(trKey(QStringLiteral("login")), QStringLiteral("Ingia"));
            QCOMPARE(controller.currentLanguageName(), QStringLiteral("Swahili"));
        }
        QCOMPARE(storedLanguage(), std::optional<QString>(QStringLiteral("sw_KE")));

        // A new run: the file is read again and the texts start in English until the restore lands.
        PreferencesStore::instance().reloadForTesting();
        // Setting the Translator back to English mimics a new run, so the Swahili text seen next
        // can only come from the restore.
        Translator::instance().setLocale(QStringLiteral("en_US"));
        LanguageController next;
        QSignalSpy changed(&next, &LanguageController::currentLocaleChanged);
        // onStart restores the language asynchronously, which is why the code is polled. A count
        // of one means the restore emits currentLocaleChanged exactly once.
        next.onStart();
        QTRY_COMPARE(next.getCurrentLanguageCode(), QStringLiteral("sw_KE"));
        QCOMPARE(trKey(QStringLiteral("user_login")), QStringLiteral("Ingia kwa Mtumiaji"));
        QCOMPARE(changed.count(), 1);
    }

    void bothTablesHoldEveryKey()
    {
        const auto en = AppTranslations::enUs().keys();
        const auto sw = AppTranslations::swKe().keys();
        // Comparing sets ignores key order, and the keys map holds exactly two locale tables.
        QCOMPARE(QSet<QString>(en.begin(), en.end()), QSet<QString>(sw.begin(), sw.end()));
        QCOMPARE(AppTranslations::keys().keys().size(), 2);
        // Every key must also have non-empty text in both tables, and a failing key is named in
        // the message.
        for (const QString &key : en)
            QVERIFY2(!AppTranslations::swKe().value(key).isEmpty() && !AppTranslations::enUs().value(key).isEmpty(),
                     qPrintable(key));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << "en_US" << "user_login" << "User Login";
        QTest::newRow("swahili") << "sw_KE" << "user_login" << "Ingia kwa Mtumiaji";
        // Lookup goes by the language part, so sw_TZ uses the Swahili table, fr_FR falls back to
        // English, and an unknown key returns itself.
        QTest::newRow("swahili, other country") << "sw_TZ" << "login" << "Ingia";
        QTest::newRow("language without a table") << "fr_FR" << "password" << "Password";
        QTest::newRow("code sent, english") << "en_US" << "code_sent" << "Code Sent";
        QTest::newRow("code sent, swahili") << "sw_KE" << "code_sent" << "Msimbo Umetumwa";
        QTest::newRow("unknown key shows itself") << "sw_KE" << "no_such_key" << "no_such_key";
        QTest::newRow("three dots kept") << "en_US" << "getting_ready" << "Getting ready...";
    }

    void lookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(AppTranslations::lookup(key, locale), text);
    }

    void malformedCodesAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        // Each code fails the language_COUNTRY shape: it has no country, a third part, is empty,
        // or has an empty language.
        QTest::newRow("language only") << "en";
        QTest::newRow("three parts") << "en_US_x";
        QTest::newRow("empty") << "";
        QTest::newRow("empty language") << "_KE";
        QTest::newRow("a word") << "english";
    }

    void malformedCodesAreRefused()
    {
        QFETCH(QString, code);
        LanguageController controller;
        QSignalSpy changed(&controller, &LanguageController::currentLocaleChanged);
        auto result = start(controller.changeLanguage(code));
        QTRY_VERIFY(result->done);
        // A refused code returns false and leaves no trace: nothing is stored, both locales stay
        // en_US and no signal is emitted.
        QCOMPARE(result->value, std::optional<bool>(false));
        QCOMPARE(storedLanguage(), std::nullopt);
        QCOMPARE(controller.getCurrentLanguageCode(), QStringLiteral("en_US"));
        QCOMPARE(Translator::instance().locale(), QStringLiteral("en_US"));
        QCOMPARE(changed.count(), 0);
    }

    void codeOutsideTheListFallsBackToEnglishTexts()
    {
        LanguageController controller;
        // A well-formed code without a table is accepted and kept as the current code, while its
        // name and texts come from English.
        auto result = start(controller.changeLanguage(QStringLiteral("fr_FR"), false));
        QTRY_VERIFY(result->done);
        QCOMPARE(result->value, std::optional<bool>(true));
        QCOMPARE(controller.getCurrentLanguageCode(), QStringLiteral("fr_FR"));
        QCOMPARE(controller.currentLanguageName(), QStringLiteral("English"));
        QCOMPARE(trKey(QStringLiteral("login")), QStringLiteral("Login"));
    }
};

ZEMBORA_TEST_MAIN(TestTranslations)
#include "test_translations.moc"
