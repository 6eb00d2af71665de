/*
 * Tests a singleton preferences store that keeps prefixed key-value pairs in a JSON file under
 * XDG_DATA_HOME. Before each test, init points XDG_DATA_HOME at a new, not yet existing folder and
 * reloads the store, so no test sees another's file. Store calls are coroutine tasks: await drives
 * one to completion on the event loop, while start alone lets several run at once to check
 * ordering. The checks compare file bytes exactly, covering member order, foreign members, damaged
 * files, type mismatches, integer parsing, file permissions and failed rewrites.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include "platform/preferences_store.h"
#include "task_outcome.h"
#include "test_support.h"

using namespace zembora;
using zembora::test::start;

namespace {

// Every test shares this one instance, which is why init reloads it instead of building a new
// store.
PreferencesStore &store()
{
    return PreferencesStore::instance();
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are created first, so a test can plant a file before the store has made its
// folders; a failed QVERIFY returns from this helper and records the failure for the running test.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// JSON written with single quotes for readability.
QByteArray j(const char *text)
{
    // For example j("{'a':'b'}") gives {"a":"b"}; every apostrophe is replaced, so text built this
    // way cannot hold a literal single quote.
    return QByteArray(text).replace('\'', '"');
}

// st is zero-initialised, so if stat fails the result is 0; otherwise only the permission bits are
// kept, e.g. a regular file with mode 0100600 yields 0600.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Awaits a store operation (the QTRY loop keeps the event loop running).
template <class T>
std::shared_ptr<test::Outcome<T>> await(QCoro::Task<T> task)
{
    auto outcome = start(std::move(task));
    // The lambda is needed because QTRY_VERIFY expands to a plain return on failure, which would
    // not compile in a function returning a pointer; the wait gives up after 10000 ms.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000); }();
    return outcome;
}

} // namespace

class TestPreferencesStore : public QObject {
    Q_OBJECT

    int m_run = 0;
    QString m_dataHome;

    // A new run: nothing read yet.
    void restart()
    {
        store().reloadForTesting();
    }

private slots:
    void init()
    {
        // A fresh, not yet existing data folder for every test.
        m_dataHome = zembora::test::homePath() + QStringLiteral("/data-%1/share").arg(++m_run);
        // The variable is set before restart, so the reloaded store works in the new, empty
        // folder; filePath follows it, as the next test checks.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome));
        restart();
    }

    void fileLivesInCompanyAndProductFolders()
    {
        // The path is the data home, then a company folder, then a product folder, then the file
        // name.
        QCOMPARE(PreferencesStore::filePath(), m_dataHome + QStringLiteral("/Brantoc/Zembora/zembora_preferences.json"));
    }

    void folderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "Brantoc" << "Brantoc";
        // Each forbidden character becomes an underscore, one for one.
        QTest::newRow("forbidden characters") << "a<b>c:d\"e/f\\g|h?i*j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("trailing blanks and dots") << "Zembora . . .  " << "Zembora";
        // Stripping trailing dots can leave nothing, and the result is then an empty name.
        QTest::newRow("only dots") << "..." << "";
        QTest::newRow("tabs and line ends") << "Zembora\t.\r\n" << "Zembora";
        // 300 characters are cut to the first 255.
        QTest::newRow("cut to 255") << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
    }
    void folderNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(PreferencesStore::folderName(name), folder);
    }

    // Trace: b, a, c and a_text are added in that order; updating a keeps its place, and removing
    // then re-adding b moves it to the end, giving a, c, a_text, b. The output is compact, the
    // double quote is backslash-escaped and the non-ASCII letter is written as raw UTF-8.
    void membersKeepTheirFirstOrderAcrossRewritesAndRuns()
    {
        await(store().setString(QStringLiteral("b"), QStringLiteral("one")));
        await(store().setInt(QStringLiteral("a"), -42));
        await(store().setBool(QStringLiteral("c"), true));
        await(store().setString(QStringLiteral("a_text"), QStringLiteral("quote \" and ü")));
        await(store().setInt(QStringLiteral("a"), 7)); // stays second
        await(store().remove(QStringLiteral("b")));
        await(store().setString(QStringLiteral("b"), QStringLiteral("two"))); // back, at the end
        const QByteArray expected =
            "{\"zembora.a\":7,\"zembora.c\":true,\"zembora.a_text\":\"quote \\\" and \u00fc\",\"zembora.b\":\"two\"}";
        QCOMPARE(readAll(PreferencesStore::filePath()), expected);

        restart();
        QCOMPARE(*await(store().getInt(QStringLiteral("a")))->value, std::optional<qint64>(7));
        QCOMPARE(*await(store().getString(QStringLiteral("a_text")))->value, std::optional<QString>("quote \" and ü"));
        QCOMPARE(*await(store().getBool(QStringLiteral("c")))->value, std::optional<bool>(true));
        await(store().setInt(QStringLiteral("new"), 1));
        // chopped(1) drops the closing brace, so a key added after a reload is appended after the
        // members read back from disk.
        QCOMPARE(readAll(PreferencesStore::filePath()),
                 expected.chopped(1) + ",\"zembora.new\":1}");
    }

    // Members the store does not own keep their nested layout and number text, such as 1.0 and a
    // 20-digit integer, though whitespace is dropped. The duplicate key collapses to one member
    // holding its last value, 2.
    void foreignMembersAreKeptAsWritten()
    {
        writeAll(PreferencesStore::filePath(),
                 "{ \"other.setting\" : {\"z\": 1.0, \"a\": [1, 2]},\n  \"zembora.theme_mode\": 2,\n"
                 "  \"zembora.dup\": 1, \"zembora.dup\": 2, \"big\": 12345678901234567890 }");
        QCOMPARE(*await(store().getInt(QStringLiteral("theme_mode")))->value, std::optional<qint64>(2));
        QCOMPARE(*await(store().getInt(QStringLiteral("dup")))->value, std::optional<qint64>(2));
        await(store().setString(QStringLiteral("selected_language"), QStringLiteral("sw_KE")));
        QCOMPARE(readAll(PreferencesStore::filePath()),
                 j("{'other.setting':{'z':1.0,'a':[1,2]},'zembora.theme_mode':2,'zembora.dup':2,")
                     + j("'big':12345678901234567890,'zembora.selected_language':'sw_KE'}"));
    }

    // Valid JSON that is not an object reads as no values, and the first write replaces it with a
    // fresh object.
    void fileWithoutAnObjectHoldsNoValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("list") << QByteArray("[1, 2, 3]");
        QTest::newRow("text") << QByteArray("\"zembora.k\"");
        QTest::newRow("empty") << QByteArray("");
    }
    void fileWithoutAnObjectHoldsNoValues()
    {
        QFETCH(QByteArray, content);
        writeAll(PreferencesStore::filePath(), content);
        QCOMPARE(*await(store().getString(QStringLiteral("k")))->value, std::optional<QString>());
        await(store().setString(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(readAll(PreferencesStore::filePath()), j("{'zembora.k':'v'}"));
    }

    void damagedFileFailsTheOperationLosesNothingAndIsReadAgain_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut JSON") << j("{'zembora.access_token':'abc");
        QTest::newRow("not UTF-8") << QByteArray("{\"zembora.k\":\"\xff\xfe\"}");
    }
    void damagedFileFailsTheOperationLosesNothingAndIsReadAgain()
    {
        QFETCH(QByteArray, content);
        const QString path = PreferencesStore::filePath();
        writeAll(path, content);

        // Both calls are started before either finishes, so both meet the damaged file.
        auto write = start(store().setString(QStringLiteral("k"), QStringLiteral("v")));
        auto read = start(store().getString(QStringLiteral("k")));
        QTRY_VERIFY(write->done && read->done);
        QVERIFY(test::errorAs<PreferencesError>(*write));
        QVERIFY(test::errorAs<PreferencesError>(*read));
        // The error text must not repeat the file's content, so a stored value such as the cut
        // token does not reach the message.
        QVERIFY(!QString::fromUtf8(test::errorAs<PreferencesError>(*write)->what()).contains(QLatin1String("abc")));
        // The failed write must leave the damaged file byte for byte as it was.
        QCOMPARE(readAll(path), content);

        writeAll(path, j("{'zembora.k':'fixed'}"));
        // The store has not cached the failure: after the file is repaired, the next call reads it
        // again and succeeds.
        auto retry = await(store().getString(QStringLiteral("k")));
        QVERIFY(!retry->error);
        QCOMPARE(*retry->value, std::optional<QString>("fixed"));
    }

    void changesApplyInCallOrderBeforeTheyAreOnDisk()
    {
        // Nothing has been read yet: every call below waits for the first read, and still they apply in
        // the order they were made.
        writeAll(PreferencesStore::filePath(), j("{'zembora.k':'old'}"));
        auto first = start(store().getString(QStringLiteral("k")));
        auto w1 = start(store().setString(QStringLiteral("k"), QStringLiteral("new")));
        auto second = start(store().getString(QStringLiteral("k")));
        auto w2 = start(store().remove(QStringLiteral("k")));
        auto third = start(store().getString(QStringLiteral("k")));
        QTRY_VERIFY(first->done && w1->done && second->done && w2->done && third->done);
        QCOMPARE(*first->value, std::optional<QString>("old"));
        QCOMPARE(*second->value, std::optional<QString>("new"));
        QCOMPARE(*third->value, std::optional<QString>());

        // Once open, a read right after a started write sees it.
        QList<std::shared_ptr<test::Outcome<void>>> writes;
        // The 50 writes are started but not awaited.
        for (int i = 0; i < 50; ++i)
            writes.append(start(store().setInt(QStringLiteral("n"), i)));
        auto now = start(store().getInt(QStringLiteral("n")));
        // On a loaded store the read finishes inside start and already sees the last started
        // write, 49, before any of the writes reaches disk.
        QVERIFY(now->done);
        QCOMPARE(*now->value, std::optional<qint64>(49));
        QTRY_VERIFY(std::all_of(writes.cbegin(), writes.cend(), [](const auto &w) { return w->done; }));
        // Once every write has finished nothing is left queued, and the file holds only the final
        // value.
        QVERIFY(!store().hasPendingWrites());
        QCOMPARE(readAll(PreferencesStore::filePath()), j("{'zembora.n':49}"));
    }

    void wrongTypeReadsAsAbsent()
    {
        await(store().setString(QStringLiteral("x"), QStringLiteral("12")));
        // ignoreMessage must come before the call that logs, since it only matches warnings
        // emitted after it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"x\" is not an integer")));
        QCOMPARE(*await(store().getInt(QStringLiteral("x")))->value, std::optional<qint64>());
        // 3.0 is rejected as an integer even though its value is whole, and 1 is not accepted as a
        // boolean.
        writeAll(PreferencesStore::filePath(), j("{'zembora.f':3.0,'zembora.b':1}"));
        restart();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"f\" is not an integer")));
        QCOMPARE(*await(store().getInt(QStringLiteral("f")))->value, std::optional<qint64>());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"b\" is not true or false")));
        QCOMPARE(*await(store().getBool(QStringLiteral("b")))->value, std::optional<bool>());
    }

    // Integers are read only as the file writes them.
    void integerLiterals_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<std::optional<qint64>>("value");
        QTest::newRow("zero") << QByteArray("0") << std::optional<qint64>(0);
        // -0 is accepted and read as 0.
        QTest::newRow("negative zero") << QByteArray("-0") << std::optional<qint64>(0);
        QTest::newRow("negative") << QByteArray("-42") << std::optional<qint64>(-42);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << std::optional<qint64>(INT64_MAX);
        // One above INT64_MAX is rejected rather than wrapped or clamped.
        QTest::newRow("too large") << QByteArray("9223372036854775808") << std::optional<qint64>();
        QTest::newRow("exponent") << QByteArray("1e3") << std::optional<qint64>();
        QTest::newRow("fraction") << QByteArray("3.0") << std::optional<qint64>();
        QTest::newRow("text") << QByteArray("\"7\"") << std::optional<qint64>();
    }
    void integerLiterals()
    {
        QFETCH(QByteArray, literal);
        QFETCH(std::optional<qint64>, value);
        writeAll(PreferencesStore::filePath(), "{\"zembora.n\":" + literal + "}");
        restart();
        // A warning is expected only for rows that must read as absent.
        if (!value)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"n\" is not an integer")));
        QCOMPARE(*await(store().getInt(QStringLiteral("n")))->value, value);
    }

    // Start-up reads a flag without waiting, once loadNow has read the file.
    void aBooleanIsReadAtOnceAfterTheStartUpRead()
    {
        writeAll(PreferencesStore::filePath(), j("{'zembora.on':true,'zembora.off':false,'zembora.text':'true'}"));
        restart();
        // Before loadNow, boolNow returns no value even for keys present in the file, because
        // nothing has been read yet.
        QCOMPARE(store().boolNow(QStringLiteral("on")), std::optional<bool>()); // not read yet
        store().loadNow();
        QCOMPARE(store().boolNow(QStringLiteral("on")), std::optional(true));
        QCOMPARE(store().boolNow(QStringLiteral("off")), std::optional(false));
        // The string 'true' is not a boolean, so it reads as absent, just like a missing key.
        QCOMPARE(store().boolNow(QStringLiteral("text")), std::optional<bool>());
        QCOMPARE(store().boolNow(QStringLiteral("missing")), std::optional<bool>());
    }

    void fileIsPrivate()
    {
        // An existing folder keeps its mode; the folders the store creates and the file are private.
        QDir().mkpath(m_dataHome);
        // This gives the existing data home mode 0755, which the store must leave as it found it.
        QVERIFY(QFile::setPermissions(m_dataHome, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                       | QFileDevice::ReadOther | QFileDevice::ExeOther));
        await(store().setString(QStringLiteral("access_token"), QStringLiteral("secret")));
        const QString path = PreferencesStore::filePath();
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(m_dataHome + QStringLiteral("/Brantoc")), mode_t(0700));
        QCOMPARE(modeOf(m_dataHome + QStringLiteral("/Brantoc/Zembora")), mode_t(0700));
        QCOMPARE(modeOf(m_dataHome), mode_t(0755));

        // A file left readable by others is replaced by a private one.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        await(store().setString(QStringLiteral("access_token"), QStringLiteral("again")));
        QCOMPARE(modeOf(path), mode_t(0600));
        // No temporary file is left behind.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("zembora_preferences.json")});
    }

    void failedRewriteIsLoggedAndKeepsTheValueInMemory()
    {
        // A file where the product folder should be: no rewrite can succeed.
        writeAll(m_dataHome + QStringLiteral("/Brantoc/Zembora"), "not a folder");
        // The anchored pattern requires the warning to begin with this text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Preferences could not be saved")));
        auto write = await(store().setString(QStringLiteral("access_token"), QStringLiteral("tok-secret")));
        // The failed save is only logged: the set still completes without an error, and the value
        // stays readable from memory.
        QVERIFY(!write->error);
        QCOMPARE(*await(store().getString(QStringLiteral("access_token")))->value, std::optional<QString>("tok-secret"));
    }
};

ZEMBORA_TEST_MAIN(TestPreferencesStore)
#include "test_preferences_store.moc"
