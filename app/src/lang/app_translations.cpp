/*
 * Holds the fixed text tables for US English and Kenyan Swahili and resolves a text key against
 * them, along with the process-wide Translator that records the chosen locale code. Each table
 * maps a stable key such as "login" to the text shown, and keys() indexes the tables by locale
 * code. lookup tries the exact locale, then any table of the same language, then the fallback
 * locale, and finally returns the key itself, so a missing text appears as its key rather than as
 * a blank. Translator stores the code and signals when it changes.
 */
#include "lang/app_translations.h"

#include <QStringList>

namespace zembora {

// Both tables are built once, on first use, and never change.
const AppTranslations::Table &AppTranslations::enUs()
{
    // The keys are the identifiers that callers pass to lookup. Changing a text here leaves
    // callers untouched, but renaming a key means every caller and the Swahili table must follow,
    // or lookup falls through to returning the key.
    static const Table table{
        {QStringLiteral("user_login"), QStringLiteral("User Login")},
        {QStringLiteral("enter_your_credentials_to_access_your_account"), QStringLiteral("Enter your credentials to access your account")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("password"), QStringLiteral("Password")},
        {QStringLiteral("remember_me"), QStringLiteral("Remember Me")},
        {QStringLiteral("forgot_password"), QStringLiteral("Forgot Password?")},
        {QStringLiteral("login"), QStringLiteral("Login")},
        {QStringLiteral("please_enter_your_email"), QStringLiteral("Please enter your email")},
        {QStringLiteral("please_enter_a_valid_email"), QStringLiteral("Please enter a valid email")},
        {QStringLiteral("please_enter_your_password"), QStringLiteral("Please enter your password")},
        {QStringLiteral("password_must_be_at_least_6_characters"), QStringLiteral("Password must be at least 6 characters")},
        {QStringLiteral("login_failed"), QStringLiteral("Login failed")},
        {QStringLiteral("invalid_credentials"), QStringLiteral("Invalid email or password")},
        {QStringLiteral("welcome_to_workspace"), QStringLiteral("Welcome to Zembora!")},
        {QStringLiteral("experience_the_future"), QStringLiteral("Experience the future of dairy management with seamless automation and insights.")},
        {QStringLiteral("getting_ready"), QStringLiteral("Getting ready...")},
        {QStringLiteral("verification_required"), QStringLiteral("Verification Required")},
        {QStringLiteral("we_have_sent_a_6_digit_verification_code_to"), QStringLiteral("We have sent a 6-digit verification code to")},
        {QStringLiteral("mfa_code_expires_in_two_minutes"), QStringLiteral("This code expires in 2 minutes.")},
        {QStringLiteral("verify_code"), QStringLiteral("Verify Code")},
        {QStringLiteral("resend_code"), QStringLiteral("Resend Code")},
        {QStringLiteral("resend_code_in"), QStringLiteral("Resend code in")},
        {QStringLiteral("code_resent"), QStringLiteral("Code Resent")},
        {QStringLiteral("resend_failed"), QStringLiteral("Resend Failed")},
        {QStringLiteral("verification_failed"), QStringLiteral("Verification Failed")},
        {QStringLiteral("enter_your_details_to_reset_password"), QStringLiteral("Enter your details to verify your identity and receive a reset code")},
        {QStringLiteral("first_name"), QStringLiteral("First Name")},
        {QStringLiteral("last_name"), QStringLiteral("Last Name")},
        {QStringLiteral("national_id"), QStringLiteral("National ID / ID Number")},
        {QStringLiteral("send_reset_code"), QStringLiteral("Send Reset Code")},
        {QStringLiteral("reset_password"), QStringLiteral("Reset Password")},
        {QStringLiteral("enter_the_code_and_new_password"), QStringLiteral("Enter the verification code and your new password")},
        {QStringLiteral("verification_code"), QStringLiteral("Verification Code")},
        {QStringLiteral("new_password"), QStringLiteral("New Password")},
        {QStringLiteral("confirm_password"), QStringLiteral("Confirm Password")},
        {QStringLiteral("reset_password_button"), QStringLiteral("RESET PASSWORD")},
        {QStringLiteral("cancel"), QStringLiteral("Cancel")},
        {QStringLiteral("success"), QStringLiteral("Success")},
        {QStringLiteral("error"), QStringLiteral("Error")},
        {QStringLiteral("failed"), QStringLiteral("Failed")},
        {QStringLiteral("code_sent"), QStringLiteral("Code Sent")},
    };
    // Returns a reference to the static, so every caller shares the one table.
    return table;
}

const AppTranslations::Table &AppTranslations::swKe()
{
    // The Swahili texts, filed under the keys of the English table. A key missing here is served
    // from another table, or as the key itself, as lookup decides.
    static const Table table{
        {QStringLiteral("user_login"), QStringLiteral("Ingia kwa Mtumiaji")},
        {QStringLiteral("enter_your_credentials_to_access_your_account"), QStringLiteral("Ingiza maelezo yako ili kufikia akaunti yako")},
        {QStringLiteral("email"), QStringLiteral("Barua Pepe")},
        {QStringLiteral("password"), QStringLiteral("Nenosiri")},
        {QStringLiteral("remember_me"), QStringLiteral("Nikumbuke")},
        {QStringLiteral("forgot_password"), QStringLiteral("Umesahau Nenosiri?")},
        {QStringLiteral("login"), QStringLiteral("Ingia")},
        {QStringLiteral("please_enter_your_email"), QStringLiteral("Tafadhali ingiza barua pepe yako")},
        {QStringLiteral("please_enter_a_valid_email"), QStringLiteral("Tafadhali ingiza barua pepe halali")},
        {QStringLiteral("please_enter_your_password"), QStringLiteral("Tafadhali ingiza nenosiri lako")},
        {QStringLiteral("password_must_be_at_least_6_characters"), QStringLiteral("Nenosiri lazima liwe na angalau herufi 6")},
        {QStringLiteral("login_failed"), QStringLiteral("Kuingia kumeshindwa")},
        {QStringLiteral("invalid_credentials"), QStringLiteral("Barua pepe au nenosiri si sahihi")},
        {QStringLiteral("welcome_to_workspace"), QStringLiteral("Karibu Zembora!")},
        {QStringLiteral("experience_the_future"), QStringLiteral("Furahia usimamizi wa maziwa wa kisasa na otomatiki isiyo na mshono na ufahamu.")},
        {QStringLiteral("getting_ready"), QStringLiteral("Inatayarisha...")},
        {QStringLiteral("verification_required"), QStringLiteral("Uhakiki Unahitajika")},
        {QStringLiteral("we_have_sent_a_6_digit_verification_code_to"), QStringLiteral("Tumetuma nambari ya uhakiki ya tarakimu 6 kwa")},
        {QStringLiteral("mfa_code_expires_in_two_minutes"), QStringLiteral("Nambari hii itaisha baada ya dakika 2.")},
        {QStringLiteral("verify_code"), QStringLiteral("HAKIKI NAMBARI")},
        {QStringLiteral("resend_code"), QStringLiteral("Tuma Tena Nambari")},
        {QStringLiteral("resend_code_in"), QStringLiteral("Tuma tena nambari baada ya hivi")},
        {QStringLiteral("code_resent"), QStringLiteral("Nambari Imetumwa Tena")},
        {QStringLiteral("resend_failed"), QStringLiteral("Tuma Tena Umeshindwa")},
        {QStringLiteral("verification_failed"), QStringLiteral("Uhakiki Umeshindwa")},
        {QStringLiteral("enter_your_details_to_reset_password"), QStringLiteral("Weka maelezo yako ili kuhakiki utambulisho wako na kupokea nambari ya kuweka upya")},
        {QStringLiteral("first_name"), QStringLiteral("Jina la Kwanza")},
        {QStringLiteral("last_name"), QStringLiteral("Jina la Mwisho")},
        {QStringLiteral("national_id"), QStringLiteral("Nambari ya Kitambulisho")},
        {QStringLiteral("send_reset_code"), QStringLiteral("Tuma Nambari ya Kuweka Upya")},
        {QStringLiteral("reset_password"), QStringLiteral("Weka Upya Nenosiri")},
        {QStringLiteral("enter_the_code_and_new_password"), QStringLiteral("Weka nambari ya uhakiki na nenosiri lako jipya")},
        {QStringLiteral("verification_code"), QStringLiteral("Nambari ya Uhakiki")},
        {QStringLiteral("new_password"), QStringLiteral("Nenosiri Jipya")},
        {QStringLiteral("confirm_password"), QStringLiteral("Thibitisha Nenosiri")},
        {QStringLiteral("reset_password_button"), QStringLiteral("WEKA UPYA NENOSIRI")},
        {QStringLiteral("cancel"), QStringLiteral("Ghairi")},
        {QStringLiteral("success"), QStringLiteral("Mafanikio")},
        {QStringLiteral("error"), QStringLiteral("Hitilafu")},
        {QStringLiteral("failed"), QStringLiteral("Imeshindwa")},
        {QStringLiteral("code_sent"), QStringLiteral("Msimbo Umetumwa")},
    };
    return table;
}

const QHash<QString, AppTranslations::Table> &AppTranslations::keys()
{
    // Built on the first call of keys(), after both tables it copies from have been built.
    static const QHash<QString, Table> tables{
        {QStringLiteral("en_US"), enUs()},
        {QStringLiteral("sw_KE"), swKe()},
    };
    return tables;
}

// For example, lookup("login", "sw_KE", "en_US") hits the Swahili table directly. lookup("login",
// "en_GB", "sw_KE") finds no en_GB table, matches en_US by language and returns "Login".
QString AppTranslations::lookup(const QString &key, const QString &localeCode, const QString &fallback)
{
    // Fetching the tables builds them when this is the first lookup.
    const auto &tables = keys();
    // Step one is the table of the exact code, if that table exists and holds the key.
    if (auto t = tables.constFind(localeCode); t != tables.cend()) {
        if (auto hit = t->constFind(key); hit != t->cend())
            return *hit;
    }
    // Takes the part before the first underscore: "en_GB" gives "en", and a bare "sw" gives "sw",
    // which then matches sw_KE.
    const QString language = localeCode.section(QLatin1Char('_'), 0, 0);
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        // Skips the exact table, which was already tried, and the tables of other languages. When
        // several tables share a language, the one that answers first follows the hash's iteration
        // order, not a fixed rule.
        if (t.key() == localeCode || t.key().section(QLatin1Char('_'), 0, 0) != language)
            continue;
        // Step two: the first same-language table that holds the key answers.
        if (auto hit = t->constFind(key); hit != t->cend())
            return *hit;
    }
    // Step three is the caller's fallback code, looked up exactly, with no matching by language.
    if (auto t = tables.constFind(fallback); t != tables.cend()) {
        if (auto hit = t->constFind(key); hit != t->cend())
            return *hit;
    }
    // The last resort is the key itself, so lookup("unknown_key", "sw_KE", "en_US") gives
    // "unknown_key".
    return key;
}

Translator &Translator::instance()
{
    // One instance serves the whole process, constructed on the first call. C++ makes that first
    // construction thread-safe.
    static Translator translator;
    return translator;
}

void Translator::setLocale(const QString &code)
{
    // Setting the current code again emits nothing, so localeChanged fires only on a real change.
    if (code == m_locale)
        return;
    m_locale = code;
    // Emitted after m_locale is updated, so the stored code is already the new one when handlers
    // run.
    emit localeChanged(code);
}

} // namespace zembora
