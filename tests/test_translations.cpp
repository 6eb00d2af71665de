#include <QSignalSpy>
#include <QTest>

#include "controllers/language_controller.h"
#include "lang/app_translations.h"
#include "test_support.h"

using namespace zembora;

namespace {

QCoro::Task<> record(QCoro::Task<bool> task, std::optional<bool> *result)
{
    *result = co_await std::move(task);
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void init() { Translator::instance().setLocale(QStringLiteral("en_US")); }

    void bothTablesHoldEveryKey()
    {
        const auto en = AppTranslations::enUs().keys();
        const auto sw = AppTranslations::swKe().keys();
        QCOMPARE(QSet<QString>(en.begin(), en.end()), QSet<QString>(sw.begin(), sw.end()));
        QCOMPARE(AppTranslations::keys().keys().size(), 2);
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
        std::optional<bool> result;
        record(controller.changeLanguage(code), &result);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, false);
        QCOMPARE(controller.getCurrentLanguageCode(), QStringLiteral("en_US"));
        QCOMPARE(Translator::instance().locale(), QStringLiteral("en_US"));
        QCOMPARE(changed.count(), 0);
    }

    void codeOutsideTheListFallsBackToEnglishTexts()
    {
        LanguageController controller;
        std::optional<bool> result;
        record(controller.changeLanguage(QStringLiteral("fr_FR"), false), &result);
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
        QCOMPARE(controller.getCurrentLanguageCode(), QStringLiteral("fr_FR"));
        QCOMPARE(controller.currentLanguageName(), QStringLiteral("English"));
        QCOMPARE(trKey(QStringLiteral("login")), QStringLiteral("Login"));
    }
};

ZEMBORA_TEST_MAIN(TestTranslations)
#include "test_translations.moc"
