// A collection saved offline survives the client being killed right after "Saved Offline": the next
// start finds it in the box and the replay books it exactly once.
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "offline_road.h"

using namespace zembora;
using test::OfflineRoad;

class TestOfflineRestart : public QObject {
    Q_OBJECT

private slots:
    void aRecordSavedOfflineSurvivesAKillAndIsReplayedOnce()
    {
        // The client: its boxes are this test's (same HOME); this process opens them only after the kill.
        QProcess client;
        client.setProgram(QStringLiteral(ZEMBORA_OFFLINE_RECORDER));
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QByteArray output;
        connect(&client, &QProcess::readyReadStandardOutput, this, [&] { output += client.readAllStandardOutput(); });
        client.start();
        QTRY_VERIFY_WITH_TIMEOUT(output.contains('\n'), 60000);
        client.kill();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 20000);
        QCOMPARE(client.exitStatus(), QProcess::CrashExit);
        QVERIFY2(output.startsWith("SAVED "), output.constData());
        const QString uuid = QString::fromLatin1(output.mid(6).trimmed());
        QCOMPARE(uuid.size(), 36);

        // The next start finds the record as it was built.
        OfflineRoad road(false);
        QCOMPARE(OfflineRoad::queuedKeys(), QStringList{uuid});
        const std::optional<OrderedJsonObject> stored = OrderedJsonObject::fromBoxValue(*OfflineRoad::queue()->get(BoxKey(uuid)));
        QVERIFY(stored);
        QCOMPARE(stored->value(QStringLiteral("farmer_id")).toInteger(), 3);
        QCOMPARE(stored->value(QStringLiteral("litres")).toDouble(), 17.5);
        QCOMPARE(stored->value(QStringLiteral("status")).toString(), QStringLiteral("pending"));

        // Signed in and online: replayed and booked once.
        road.signIn();
        road.checker.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(OfflineRoad::queue()->isEmpty() && !road.sync->isSyncing(), 20000);
        QCOMPARE(road.postedUuids(), QStringList{uuid});
        QCOMPARE(road.bookedCount(uuid), 1);
    }
};

ZEMBORA_TEST_MAIN(TestOfflineRestart)
#include "test_offline_restart.moc"
