/*
 * Tests the connectivity checker through its request task, its status signal and its shared
 * instance. The reachable helper runs one isReachable task to completion and reads its answer. The
 * slots cover: the TCP checker against a live development backend, a refused port and an empty
 * URL; the status stream against a server that goes away and comes back; the probe made ahead by
 * checkAhead; and the manual checker with the instance switch. Each TCP case builds its target
 * from its own URL-returning lambda, so no case depends on another's server.
 */
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "dev_server.h"
#include "platform/connectivity_checker.h"
#include "task_outcome.h"
#include "test_support.h"

using namespace zembora;
using namespace std::chrono_literals;
using zembora::test::start;

class TestConnectivityChecker : public QObject {
    Q_OBJECT

    static bool reachable(ConnectivityChecker &checker)
    {
        // start wraps the task in a shared outcome that records done, value and error as the
        // coroutine finishes.
        auto outcome = start(checker.isReachable());
        // The QTRY macro returns void on failure, which cannot compile inside a bool function, so
        // it runs inside an immediately called lambda.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000); }();
        // An outcome that ended in an error, with no value, counts as unreachable.
        return outcome->value.value_or(false);
    }

private slots:
    void probesTheBackendHostAndPort()
    {
        test::DevBackend backend; // points ZEMBORA_API_BASE_URL at itself
        TcpConnectivityChecker checker;
        // DevBackend sets the variable the default target is read from, so the default must equal
        // the backend's own base URL.
        QCOMPARE(TcpConnectivityChecker::defaultTarget(), QUrl(backend.baseUrl()));
        QVERIFY(reachable(checker));
        // A success may be reused briefly, but never after a request has failed.
        for (QTcpServer *listener : backend->servers())
            listener->close();
        // Without dropping the remembered success, the next request could be answered from it and
        // never see the closed listeners.
        checker.forgetLastAnswer();
        QVERIFY(!reachable(checker));

        // Listening and then closing yields a port that was free a moment ago, so connecting to it
        // is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl gone(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        TcpConnectivityChecker refused([gone] { return gone; });
        QVERIFY(!reachable(refused));
        // An empty URL has no host, so the answer is false without a server being involved.
        TcpConnectivityChecker noHost([] { return QUrl(); });
        QVERIFY(!reachable(noHost));
    }

    void streamReportsFirstResultThenChangesOnly()
    {
        QTcpServer backend;
        QVERIFY(backend.listen(QHostAddress::LocalHost));
        const quint16 port = backend.serverPort();
        // The URL says https, yet the server is a plain QTcpServer, so the check passes only
        // because the probe just opens a TCP connection.
        TcpConnectivityChecker checker([port] { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)); });
        // A 50 ms interval makes the 300 ms wait below span several checks, which must all stay
        // silent since nothing changed.
        checker.setInterval(50ms);
        checker.setProbeTimeout(2s);

        QSignalSpy spy(&checker, &ConnectivityChecker::statusChanged);
        // The first result is reported even though there was no earlier status to differ from.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(checker.lastStatus(), std::optional<bool>(true));
        QTest::qWait(300); // several checks, all online
        QCOMPARE(spy.count(), 1);

        backend.close();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
        QCOMPARE(spy.at(1).at(0).toBool(), false);

        // The same port is reused because the checker's lambda captured it; the third signal is
        // the change back to true.
        QVERIFY(backend.listen(QHostAddress::LocalHost, port));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 10000);
        QCOMPARE(spy.at(2).at(0).toBool(), true);
    }

    // The probe made ahead, off the UI thread, answers the first request at once, without a probe of its
    // own; a failed one leaves the request to probe as usual.
    void aProbeMadeAheadAnswersTheFirstRequestAtOnce()
    {
        QTcpServer backend;
        QVERIFY(backend.listen(QHostAddress::LocalHost));
        const quint16 port = backend.serverPort();
        TcpConnectivityChecker checker([port] { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)); });
        checker.checkAhead();
        // A pending connection shows the probe made ahead has reached the server.
        QTRY_VERIFY_WITH_TIMEOUT(backend.hasPendingConnections(), 10000);
        QTest::qWait(100); // the probe's thread records its answer
        auto first = start(checker.isReachable());
        // done holds right after start, so the answer came from the probe made ahead without a
        // turn of the event loop.
        QVERIFY(first->done);
        QVERIFY(*first->value);
        QTest::qWait(100);
        int connections = 0;
        while (QTcpSocket *s = backend.nextPendingConnection()) {
            ++connections;
            delete s;
        }
        // Exactly one connection means the request did not probe again.
        QCOMPARE(connections, 1);

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl gone(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        TcpConnectivityChecker refused([gone] { return gone; });
        refused.checkAhead();
        QTest::qWait(100);
        // The probe made ahead was refused, so the request probes itself and also gets false.
        QVERIFY(!reachable(refused));
    }

    void manualCheckerForTests()
    {
        // The constructor argument sets the answer to requests but reports no status, so
        // lastStatus stays empty.
        ManualConnectivityChecker manual(false);
        QSignalSpy spy(&manual, &ConnectivityChecker::statusChanged);
        QVERIFY(!reachable(manual));
        QCOMPARE(manual.lastStatus(), std::optional<bool>());
        manual.setOnline(false); // the first report
        manual.setOnline(false);
        manual.setOnline(true);
        manual.setOnline(true);
        // Four calls give two signals: the first report, then the one change; repeats of the same
        // value are dropped.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(spy.at(1).at(0).toBool(), true);
        QVERIFY(reachable(manual));
        // checks counts requests answered, here the two reachable calls.
        QCOMPARE(manual.checks(), 2);

        ConnectivityChecker::setInstance(&manual);
        QCOMPARE(&ConnectivityChecker::instance(), &manual);
        // Clearing the instance falls back to a TCP checker rather than leaving none.
        ConnectivityChecker::setInstance(nullptr);
        QVERIFY(dynamic_cast<TcpConnectivityChecker *>(&ConnectivityChecker::instance()));
    }
};

ZEMBORA_TEST_MAIN(TestConnectivityChecker)
#include "test_connectivity_checker.moc"
