/*
 * Launches the screenshot tool, whose path comes from ZEMBORA_SCREENSHOTS, as a separate process
 * on Qt's offscreen platform, giving it an output folder and a group name. Each test checks the
 * exit code, the lines printed to standard output and the text on standard error. The first test
 * keeps the reports group's file names in m_reportsShots. The second test skips unless at least
 * two names were kept, so these slots rely on running in the order they are declared.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the screenshot tool as a user would: it must end by itself, with 0 once its pictures are written and
// with 1 and a message naming the shot when one cannot be taken.
class TestScreenshotsTool : public QObject {
    Q_OBJECT

    struct Run {
        bool ended = false;
        int exitCode = -1;
        QStringList printed;
        QString stdErr;
    };

    // Waits up to 400 s. If the tool has not ended by then, it is killed, and `ended` stays false
    // to report the hang. exitCode is -1 whenever the process did not exit normally. Output is
    // read only after the process has stopped, and stdout is split into non-empty lines.
    static Run run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZEMBORA_SCREENSHOTS), args);
        Run r;
        r.ended = p.waitForFinished(400'000);
        if (!r.ended) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.printed = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QStringList m_reportsShots; // file names of the reports group, in order

private slots:
    void groupEndsByItselfOnceItsPicturesAreWritten()
    {
        QTemporaryDir dir;
        const QString out = dir.path() + QStringLiteral("/shots");
        const Run r = run({out, QStringLiteral("reports")});
        QVERIFY2(r.ended, "the tool did not end by itself");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!r.printed.isEmpty());
        // Every printed path must be a non-empty file, and its file name is kept for the next
        // test.
        for (const QString &path : r.printed) {
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
            m_reportsShots << QFileInfo(path).fileName();
        }
        // The set of PNG files in the folder must equal the set of printed names. Both lists are
        // sorted so order does not matter.
        QStringList written = QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files);
        QStringList printed = m_reportsShots;
        written.sort();
        printed.sort();
        QCOMPARE(written, printed);
    }

    void shotThatCannotBeWrittenEndsTheRunAndIsNamed()
    {
        if (m_reportsShots.size() < 2)
            QSKIP("needs the pictures of the first run");
        // A folder standing where the second picture goes makes that shot fail.
        QTemporaryDir dir;
        const QString out = dir.path() + QStringLiteral("/shots");
        // Takes the name of the second picture, and a directory of that name makes the tool's
        // second write fail. The single printed line is the first picture, written before the
        // failure.
        const QString blocked = m_reportsShots.at(1);
        QVERIFY(QDir().mkpath(out + QLatin1Char('/') + blocked));
        const Run r = run({out, QStringLiteral("reports")});
        QVERIFY2(r.ended, "the tool did not end by itself");
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.printed.size(), 1);
        QVERIFY2(r.stdErr.contains(QFileInfo(blocked).completeBaseName() + QStringLiteral(" could not be written")),
                 qPrintable(r.stdErr));
    }

    void unknownGroupIsRefused()
    {
        QTemporaryDir dir;
        const Run r = run({dir.path(), QStringLiteral("no-such-group")});
        // An unknown group exits with 2, reports "unknown group", and leaves the output folder
        // empty.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.stdErr.contains(QStringLiteral("unknown group")));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestScreenshotsTool)
#include "test_screenshots_tool.moc"
