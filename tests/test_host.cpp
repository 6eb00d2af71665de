#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "test_support.h"

// Starts copies of the real host program with a probe library in place of the application.
class TestHost : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QByteArray stdErr;
        QList<QByteArray> lines;
    };

    // Lays out <dir>/bin/zembora and, unless withoutLibrary, <dir>/bin/data/libapp.so.
    static QString install(const QTemporaryDir &dir, bool withLibrary = true)
    {
        const QString bin = dir.path() + QStringLiteral("/bin");
        QDir().mkpath(bin + QStringLiteral("/data"));
        QFile::copy(QStringLiteral(ZEMBORA_HOST_BINARY), bin + QStringLiteral("/zembora"));
        QFile::setPermissions(bin + QStringLiteral("/zembora"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (withLibrary)
            QFile::copy(QStringLiteral(ZEMBORA_PROBE_LIBRARY), bin + QStringLiteral("/data/libapp.so"));
        return bin + QStringLiteral("/zembora");
    }

    static Run run(const QString &program, const QStringList &args, const QString &workDir,
                   const QByteArray &fail = {})
    {
        const QString out = workDir + QStringLiteral("/probe.out");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEMBORA_PROBE_OUT"), out);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!fail.isEmpty())
            env.insert(QStringLiteral("ZEMBORA_PROBE_FAIL"), QString::fromLatin1(fail));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir);
        p.start(program, args);
        Run r;
        if (!p.waitForFinished(20000)) {
            p.kill();
            return r;
        }
        r.exitCode = p.exitCode();
        r.stdErr = p.readAllStandardError();
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            r.lines = f.readAll().split('\n');
        r.lines.removeAll(QByteArray());
        return r;
    }

private slots:
    void argumentsArriveInOrderAsUtf8AndWindowAppearsAfterFirstFrame()
    {
        QTemporaryDir dir, elsewhere;
        const QString program = install(dir);
        const QStringList args{QStringLiteral("--first"), QStringLiteral("Zürich ✓"), QStringLiteral("")};
        const Run r = run(program, args, elsewhere.path());
        QCOMPARE(r.exitCode, 0);
        QList<QByteArray> expected;
        for (const QString &a : args)
            expected << "arg:" + a.toUtf8().toHex();
        expected << "first-paint-window-visible:0" << "shown-after-paint:1";
        QCOMPARE(r.lines, expected);
    }

    void missingLibraryExitsOne()
    {
        QTemporaryDir dir, elsewhere;
        const QString program = install(dir, false);
        const Run r = run(program, {}, elsewhere.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.lines.isEmpty());
        QVERIFY(r.stdErr.contains("Cannot load the application library"));
    }

    void failedStartNamesItsCause_data()
    {
        QTest::addColumn<QByteArray>("fail");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("boxes locked") << QByteArray("locked") << QByteArray("Zembora is already running.");
        QTest::newRow("other failure") << QByteArray("error") << QByteArray("probe failure");
    }

    void failedStartNamesItsCause()
    {
        QFETCH(QByteArray, fail);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        const Run r = run(install(dir), {}, dir.path(), fail);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.stdErr.trimmed().split('\n').last(), message); // Qt may warn before it
    }
};

ZEMBORA_TEST_MAIN(TestHost)
#include "test_host.moc"
