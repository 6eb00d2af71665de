// The start's installation check, which runs on a helper thread while the boxes open: whatever it throws
// ends the start with the answer read from it (the host prints that and ends with 1), never with the
// exception crossing the start, also when another copy holds the boxes meanwhile. (A process of its own:
// the start opens the boxes of this process for the rest of it.)
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <new>
#include <stdexcept>

#include "app_start.h"
#include "platform/box_store.h"
#include "test_support.h"

using namespace zembora;

namespace {

using Check = std::function<QString()>;

Check checkOf(const QString &kind)
{
    if (kind == QLatin1String("bad_alloc"))
        return []() -> QString { throw std::bad_alloc(); };
    if (kind == QLatin1String("runtime_error"))
        return []() -> QString { throw std::runtime_error("the assets folder went away"); };
    if (kind == QLatin1String("int"))
        return []() -> QString { throw 42; };
    return [kind] { return kind; }; // a problem found, or none
}

} // namespace

Q_DECLARE_METATYPE(Check)

class TestInstallationCheck : public QObject {
    Q_OBJECT

private slots:
    // Runs first, before this process holds the boxes itself: a store of this process stands in for the
    // other copy.
    void aThrowingCheckWhileAnotherCopyHoldsTheBoxesSaysItIsRunning()
    {
        BoxStore otherCopy(BoxStore::documentsFolder());
        otherCopy.openBox(QStringLiteral("lookups"));
        ZemboraStart out{};
        startApplication(nullptr, &out, checkOf(QStringLiteral("bad_alloc")));
        QCOMPARE(out.status, int(ZEMBORA_START_LOCKED));
        QVERIFY(!out.view);
    }

    void theCheckEndsTheStartWithItsAnswer_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("answer");
        QTest::newRow("out of memory") << "bad_alloc" << "The installation could not be checked: std::bad_alloc";
        QTest::newRow("another exception") << "runtime_error"
                                           << "The installation could not be checked: the assets folder went away";
        QTest::newRow("no exception class") << "int" << "The installation could not be checked: unknown error";
        QTest::newRow("a problem found") << "The assets folder /x lacks the font files a.ttf."
                                         << "The assets folder /x lacks the font files a.ttf.";
    }
    void theCheckEndsTheStartWithItsAnswer()
    {
        QFETCH(QString, check);
        QFETCH(QString, answer);
        QFuture<QString> future = QtConcurrent::run(checkOf(check));
        QCOMPARE(installationAnswer(future), answer);

        ZemboraStart out{};
        startApplication(nullptr, &out, checkOf(check));
        QCOMPARE(out.status, int(ZEMBORA_START_FAILED));
        QVERIFY(!out.view);
        QCOMPARE(QString::fromUtf8(out.error), answer);
    }

    void aPassingCheckAnswersNothing()
    {
        QFuture<QString> future = QtConcurrent::run(checkOf(QString()));
        QCOMPARE(installationAnswer(future), QString());
    }
};

ZEMBORA_TEST_MAIN(TestInstallationCheck)
#include "test_installation_check.moc"
