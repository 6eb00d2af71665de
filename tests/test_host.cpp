/*
 * Starts the built host program as a child process inside a temporary installation and reads back
 * the lines its probe library writes to the file named by ZEMBORA_PROBE_OUT. install lays out the
 * folder, and withApplication swaps in the real application library and its modules. run sets the
 * environment, starts the program directly or through a shell, and collects exit code, crash flag,
 * standard error and the probe's lines. withPrefix picks the lines of one kind in their order. Two
 * tests call the header check and the assets lookup directly instead of starting a process.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>

#include "library_file.h"
#include "platform/box_store.h"
#include "platform/package_info.h"
#include "test_support.h"

// Starts copies of the real host program with a probe library in place of the application.
class TestHost : public QObject {
    Q_OBJECT

    struct Run {
        // If the program does not finish within the 20-second wait, this stays false and exitCode
        // stays -1, so a hung start fails every exit-code comparison.
        bool crashed = false;
        int exitCode = -1;
        QByteArray stdErr;
        // Holds the probe's non-empty output lines in the order written. It is empty when the
        // probe never wrote its file.
        QList<QByteArray> lines;
    };

    // An aggregate that failing, scaled and throughShell fill by position, leaving env empty.
    struct Options {
        QByteArray fail;     // the probe's start fails: "locked" or any other text
        QString scaleFactor; // QT_SCALE_FACTOR
        QString shellTail;   // started through sh -c 'exec program args <shellTail>'
        // Applied after the fixed variables in run, so an entry here can override or remove even
        // QT_QPA_PLATFORM.
        QList<QPair<QString, QString>> env; // set, or removed when the value is null
    };
    static Options failing(const QByteArray &fail) { return {fail, {}, {}}; }
    static Options scaled(const QString &factor) { return {{}, factor, {}}; }
    static Options throughShell(const QString &tail) { return {{}, {}, tail}; }

    // Lays out <dir>/bin/zembora and, unless told otherwise, <dir>/bin/data/app.so and the assets.
    static QString install(const QTemporaryDir &dir, bool withLibrary = true, bool withAssets = true)
    {
        const QString bin = dir.path() + QStringLiteral("/bin");
        QDir().mkpath(bin + QStringLiteral("/data"));
        // The copy is made executable for the owner on the next line so that run can start it.
        QFile::copy(QStringLiteral(ZEMBORA_HOST_BINARY), bin + QStringLiteral("/zembora"));
        QFile::setPermissions(bin + QStringLiteral("/zembora"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Without the library, bin/data still exists but holds no app.so. The missing-library test
        // and the bad-start rows build on that.
        if (withLibrary)
            QFile::copy(QStringLiteral(ZEMBORA_PROBE_LIBRARY), bin + QStringLiteral("/data/app.so"));
        // Returning here leaves no assets folder at all, not even an empty one.
        if (!withAssets)
            return bin + QStringLiteral("/zembora");
        QDir().mkpath(bin + QStringLiteral("/data/assets/images"));
        // A 512 × 512 solid icon saved as PNG at data/assets/images/app_icon.png. The first test
        // expects the window icon at 256.
        QImage icon(512, 512, QImage::Format_ARGB32);
        icon.fill(Qt::darkBlue);
        icon.save(bin + QStringLiteral("/data/assets/images/app_icon.png"));
        return bin + QStringLiteral("/zembora");
    }

    // The real application library and its modules, in place of the probe.
    static bool withApplication(const QTemporaryDir &dir)
    {
        const QString data = dir.path() + QStringLiteral("/bin/data/");
        for (const char *name : {"app.so", "network.so", "charts.so"}) {
            // QFile::copy does not overwrite an existing file, so each one is removed first.
            // Removing app.so also drops a probe that install may have put there.
            QFile::remove(data + QLatin1String(name));
            // Stops at the first file that cannot be copied from the build folder; files copied
            // before it stay in place.
            if (!QFile::copy(QStringLiteral(ZEMBORA_BIN_DIR) + QStringLiteral("/data/") + QLatin1String(name), data + QLatin1String(name)))
                return false;
        }
        return true;
    }

    static Run run(const QString &program, const QStringList &args, const QString &workDir, const Options &options = {})
    {
        // The probe writes here. The old file is removed so that a run which writes nothing cannot
        // be read as the output of an earlier run in the same folder.
        const QString out = workDir + QStringLiteral("/probe.out");
        QFile::remove(out);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEMBORA_PROBE_OUT"), out);
        // The offscreen platform needs no display, so the host can show its window on a machine
        // without a screen.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!options.fail.isEmpty())
            env.insert(QStringLiteral("ZEMBORA_PROBE_FAIL"), QString::fromLatin1(options.fail));
        if (!options.scaleFactor.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), options.scaleFactor);
        for (const auto &[name, value] : options.env) {
            if (value.isNull())
                env.remove(name);
            else
                env.insert(name, value);
        }
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir);
        // Under sh -c, the script's $0 is the program and "$@" the arguments, so both pass through
        // unchanged. shellTail is spliced in as shell text and can add redirections or computed
        // arguments. exec makes the program replace the shell, so the exit code and any crash are
        // the program's own.
        if (options.shellTail.isEmpty())
            p.start(program, args);
        else
            p.start(QStringLiteral("/bin/sh"),
                    QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" ") + options.shellTail, program} + args);
        Run r;
        // After 20 seconds the child is killed and the default Run is returned, with exitCode -1
        // and no lines.
        if (!p.waitForFinished(20000)) {
            p.kill();
            return r;
        }
        r.crashed = p.exitStatus() == QProcess::CrashExit;
        r.exitCode = p.exitCode();
        r.stdErr = p.readAllStandardError();
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            r.lines = f.readAll().split('\n');
        // Splitting on newlines leaves an empty piece after the final newline, and every empty
        // piece is dropped. A line that is exactly "arg:" survives because it is not empty.
        r.lines.removeAll(QByteArray());
        return r;
    }

    // Keeps the probe's order, so comparing with a list also checks the order and that no line
    // repeats.
    static QList<QByteArray> withPrefix(const Run &r, const QByteArray &prefix)
    {
        QList<QByteArray> out;
        for (const QByteArray &line : r.lines)
            if (line.startsWith(prefix))
                out << line;
        return out;
    }

private slots:
    void runsTheApplicationAndPaintsItsFirstFrameOnceOnScreen()
    {
        // The program runs with elsewhere as its working folder, so it must find its library from
        // its own location, not from the current folder.
        QTemporaryDir dir, elsewhere;
        const QString program = install(dir);
        // The empty third argument checks that an empty argument keeps its place among the others.
        const QStringList args{QStringLiteral("--first"), QStringLiteral("Zürich ✓"), QStringLiteral("")};
        // A last argument that is not UTF-8 (the byte 0xff) arrives as "" in its place.
        const Run r = run(program, args, elsewhere.path(), throughShell(QStringLiteral("\"$(printf '\\377')\" last")));
        QCOMPARE(r.exitCode, 0);
        QList<QByteArray> expected;
        // Arguments are compared as hex, so an empty one appears as the bare prefix "arg:" and
        // characters such as ü or ✓ are compared byte for byte.
        for (const QString &a : args)
            expected << "arg:" + a.toUtf8().toHex();
        // The shell tail adds two arguments after the three given: the unreadable byte, which
        // arrives empty, then "last".
        expected << "arg:" << "arg:" + QByteArray("last").toHex();
        QCOMPARE(withPrefix(r, "arg:"), expected);
        // The view is made inside the window. Its first frame is painted in the shown window: nothing renders
        // the hidden view beforehand, and nothing that showing queued paints it a second time.
        QCOMPARE(withPrefix(r, "made-in-window:"), QList<QByteArray>{"made-in-window:1"});
        QCOMPARE(withPrefix(r, "first-paint-window-visible:"), QList<QByteArray>{"first-paint-window-visible:1"});
        QCOMPARE(withPrefix(r, "paints:"), QList<QByteArray>{"paints:1"});
        QCOMPARE(withPrefix(r, "shown-after-paint:"), QList<QByteArray>{"shown-after-paint:0"});
        // The icon, read in the background, reaches the window at the size it is kept at.
        QCOMPARE(withPrefix(r, "window-icon:"), QList<QByteArray>{"window-icon:256"});
        QCOMPARE(withPrefix(r, "view-covers-window:"), QList<QByteArray>{"view-covers-window:1"});
        // Closing the window releases the view once and ends the program with 0.
        QCOMPARE(withPrefix(r, "view-released"), QList<QByteArray>{"view-released"});
        // The release line must be the very last line written, so nothing of the probe runs after
        // the view is released.
        QCOMPARE(r.lines.last(), QByteArray("view-released"));
    }

    void pluginsAnswerOnTheirChannels()
    {
        QTemporaryDir dir;
        const Run r = run(install(dir), {}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(withPrefix(r, "plugins:"),
                 QList<QByteArray>{"plugins:audio_playback,file_saving,permissions,sharing,url_launcher"});
        // The file address is still answered on the channel, with a different code from the web
        // address.
        QCOMPARE(withPrefix(r, "launch:"), (QList<QByteArray>{"launch:https://example.com/download:0",
                                                              "launch:file:///etc/passwd:2"}));
        // Only the web address reached the desktop.
        QCOMPARE(withPrefix(r, "url-opened:"), QList<QByteArray>{"url-opened:https://example.com/download"});
        QCOMPARE(withPrefix(r, "sharing:"), QList<QByteArray>{"sharing:1"});
    }

    void windowIsScaledForTheScreen_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QByteArray>("physical");
        // Both rows keep the logical geometry 10,10,1280,720. Only the physical one scales by the
        // factor: 1.5 × 10 = 15 and 1.5 × 1280 = 1920.
        QTest::newRow("1") << "1" << QByteArray("physical:10,10,1280,720");
        QTest::newRow("1.5") << "1.5" << QByteArray("physical:15,15,1920,1080");
    }
    void windowIsScaledForTheScreen()
    {
        QFETCH(QString, scale);
        QFETCH(QByteArray, physical);
        QTemporaryDir dir;
        const Run r = run(install(dir), {}, dir.path(), scaled(scale));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(withPrefix(r, "geometry:"), QList<QByteArray>{"geometry:10,10,1280,720"});
        QCOMPARE(withPrefix(r, "physical:"), QList<QByteArray>{physical});
        // The library is told the logical size its view will get before it builds the view.
        QCOMPARE(withPrefix(r, "initial-size:"), QList<QByteArray>{"initial-size:1280x720"});
        QCOMPARE(withPrefix(r, "view-covers-window:"), QList<QByteArray>{"view-covers-window:1"});
    }

    void closedStandardErrorIsNotReusedForFiles()
    {
        QTemporaryDir dir;
        // "2>&-" makes the shell close descriptor 2 before exec, so the host starts with no
        // standard error. The probe must then find standard error on /dev/null and the first
        // descriptor handed out above 2.
        const Run r = run(install(dir), {}, dir.path(), throughShell(QStringLiteral("2>&-")));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(withPrefix(r, "stderr-target:"), QList<QByteArray>{"stderr-target:/dev/null"});
        QCOMPARE(withPrefix(r, "first-fd-above-2:"), QList<QByteArray>{"first-fd-above-2:1"});
    }

    void missingLibraryExitsOne()
    {
        QTemporaryDir dir, elsewhere;
        const QString program = install(dir, false);
        const Run r = run(program, {}, elsewhere.path());
        QCOMPARE(r.exitCode, 1);
        // Without a library nothing writes the probe's file, yet the host still reports on
        // standard error.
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
        // ZEMBORA_PROBE_FAIL makes the probe's start fail. "locked" must produce the
        // already-running message; any other text produces the probe's own message.
        const Run r = run(install(dir), {}, dir.path(), failing(fail));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.stdErr.trimmed().split('\n').last(), message); // Qt may warn before it
        // No shown-after-paint line may appear when the start fails.
        QVERIFY(withPrefix(r, "shown-after-paint:").isEmpty());
    }

    // The toolkit's own options are arguments of the application like any other: none of them mirrors,
    // renames, moves or hides the window, or changes the platform.
    void toolkitOptionsReachOnlyTheApplication()
    {
        QTemporaryDir dir;
        // Each of these options, with its value, must reach the probe as an ordinary argument, in
        // the order given, while the window keeps its default layout, title, geometry and
        // platform.
        const QStringList args{QStringLiteral("-reverse"), QStringLiteral("-qwindowtitle"), QStringLiteral("X"),
                               QStringLiteral("-qwindowgeometry"), QStringLiteral("500x300+200+200"),
                               QStringLiteral("-platform"), QStringLiteral("minimal")};
        const Run r = run(install(dir), args, dir.path());
        QCOMPARE(r.exitCode, 0);
        QList<QByteArray> expected;
        for (const QString &a : args)
            expected << "arg:" + a.toUtf8().toHex();
        QCOMPARE(withPrefix(r, "arg:"), expected);
        // The layout stays left to right despite -reverse, and the platform stays the offscreen
        // one that run sets, despite -platform minimal.
        QCOMPARE(withPrefix(r, "layout:"), QList<QByteArray>{"layout:ltr"});
        QCOMPARE(withPrefix(r, "title:"), QList<QByteArray>{"title:Zembora"});
        QCOMPARE(withPrefix(r, "geometry:"), QList<QByteArray>{"geometry:10,10,1280,720"});
        QCOMPARE(withPrefix(r, "platform:"), QList<QByteArray>{"platform:offscreen"});
    }

    // A field keeps the keyboard focus across the window's activations: a click into it while the window is
    // inactive focuses it, and switching to another window and back leaves it focused.
    void focusedFieldReceivesTypingAfterActivation()
    {
        QTemporaryDir dir;
        Options focus;
        // Set for this run only. The probe then reports the field's text after the click and after
        // the switch.
        focus.env = {{QStringLiteral("ZEMBORA_PROBE_FOCUS"), QStringLiteral("1")}};
        const Run r = run(install(dir), {}, dir.path(), focus);
        QCOMPARE(r.exitCode, 0);
        // "ab" after the click and "abcd" after the switch, so typing after the switch adds to the
        // same field.
        QCOMPARE(withPrefix(r, "field-after-click:"), QList<QByteArray>{"field-after-click:ab"});
        QCOMPARE(withPrefix(r, "field-after-switch:"), QList<QByteArray>{"field-after-switch:abcd"});
    }

    // An installation without its assets folder is broken: the start ends with 1 and names the folder.
    void missingAssetsEndTheStart()
    {
        QTemporaryDir dir;
        const QString program = install(dir, true, false);
        Options options;
        // A null value removes the variable, so an inherited ZEMBORA_ASSETS_DIR cannot name
        // another folder, and the lookup uses the one beside the program.
        options.env = {{QStringLiteral("ZEMBORA_ASSETS_DIR"), QString()}};
        const Run r = run(program, {}, dir.path(), options);
        QCOMPARE(r.exitCode, 1);
        // The message must name the absolute path under bin/data.
        const QString assets = dir.path() + QStringLiteral("/bin/data/assets");
        QVERIFY2(r.stdErr.contains("The assets folder " + assets.toUtf8() + " is missing"), r.stdErr.constData());
        QVERIFY(r.lines.isEmpty()); // no library ran
    }

    // The real application with its modules beside it: a module that is missing, cut short or not a library,
    // or fonts missing from the assets, end the start with 1 before anything is loaded or shown, naming the
    // file and the cause.
    void brokenInstallationEndsTheStart_data()
    {
        QTest::addColumn<QString>("file");  // under bin/data
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message"); // %1: the file's path
        // Both cut sizes share this text. %1 is filled with the damaged file's path in the test.
        const QString cut = QStringLiteral("Cannot load the module %1: the file is cut short");
        // "cut 1024" keeps the first 1024 bytes; "cut -100" keeps all but the last 100.
        QTest::newRow("network.so cut at 1 KB") << "network.so" << "cut 1024" << cut;
        QTest::newRow("network.so cut short of its end") << "network.so" << "cut -100" << cut;
        QTest::newRow("network.so missing") << "network.so" << "missing" << "Cannot load the module %1: the file does not exist";
        QTest::newRow("network.so a text file")
            << "network.so" << "text" << "Cannot load the module %1: it is not a shared library (no ELF header)";
        QTest::newRow("charts.so cut at 1 KB") << "charts.so" << "cut 1024" << cut;
        QTest::newRow("charts.so cut short of its end") << "charts.so" << "cut -100" << cut;
        QTest::newRow("charts.so missing") << "charts.so" << "missing" << "Cannot load the module %1: the file does not exist";
        QTest::newRow("charts.so a text file")
            << "charts.so" << "text" << "Cannot load the module %1: it is not a shared library (no ELF header)";
        // This row's text has no %1 and is searched for as it stands.
        QTest::newRow("a font missing") << "assets/fonts/Poppins_600SemiBold.ttf" << "missing"
                                        << "lacks the font files Poppins_600SemiBold.ttf.";
    }
    void brokenInstallationEndsTheStart()
    {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Installed without the probe; withApplication then puts the real application and both
        // modules in place.
        const QString program = install(dir, false);
        const QString data = dir.path() + QStringLiteral("/bin/data/");
        const QString built = QStringLiteral(ZEMBORA_BIN_DIR) + QStringLiteral("/data/");
        QVERIFY(withApplication(dir));
        // The typeface beside the program, where the application reads it when no folder is named.
        QVERIFY(QDir().mkpath(data + QStringLiteral("assets/fonts")));
        // Every font from the build's assets is copied, so the only damage is the one the row
        // makes.
        for (const QString &font : QDir(built + QStringLiteral("assets/fonts")).entryList(QDir::Files))
            QVERIFY(QFile::copy(built + QStringLiteral("assets/fonts/") + font, data + QStringLiteral("assets/fonts/") + font));
        Options options;
        options.env = {{QStringLiteral("ZEMBORA_ASSETS_DIR"), QString()}};

        const QString path = data + file;
        QFile whole(built + file);
        // The file must exist before it is damaged. For "missing" rows the removal is the whole
        // damage.
        QVERIFY(QFile::remove(path));
        if (damage.startsWith(QLatin1String("cut "))) {
            QVERIFY(whole.open(QIODevice::ReadOnly));
            const qint64 length = damage.mid(4).toLongLong();
            QFile cut(path);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            // A negative length counts back from the end: for a 200,000-byte module, "cut -100"
            // writes 199,900 bytes. A positive length keeps that many bytes from the start.
            cut.write(whole.read(length > 0 ? length : whole.size() + length));
        } else if (damage == QLatin1String("text")) {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("This is not a library.\n");
        }
        const Run r = run(program, {}, dir.path(), options);
        // A crash would end with a signal instead of 1. Standard error is shown if this check
        // fails.
        QVERIFY2(!r.crashed, r.stdErr.constData());
        QCOMPARE(r.exitCode, 1);
        // Only the module rows carry %1.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(path);
        QVERIFY2(r.stdErr.contains(message.toUtf8()), r.stdErr.constData());
    }

    // The file check reads the headers as this machine would load them.
    void libraryFileIsJudgedFromItsHeaders_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem");
        QTest::newRow("whole") << "" << "";
        QTest::newRow("the other byte order") << "byte order" << "it is built for another kind of machine";
        QTest::newRow("a segment without file content past the end") << "empty segment" << "";
        QTest::newRow("a segment's content past the end") << "segment past the end" << "the file is cut short";
    }
    void libraryFileIsJudgedFromItsHeaders()
    {
        QFETCH(QString, change);
        QFETCH(QString, problem);
        // The probe library is the sample; the casts below take it as a 64-bit ELF file in this
        // machine's byte order.
        QFile library(QStringLiteral(ZEMBORA_PROBE_LIBRARY));
        QVERIFY(library.open(QIODevice::ReadOnly));
        QByteArray bytes = library.readAll();
        auto *header = reinterpret_cast<Elf64_Ehdr *>(bytes.data());
        auto *segments = reinterpret_cast<Elf64_Phdr *>(bytes.data() + header->e_phoff);
        const auto stack = std::find_if(segments, segments + header->e_phnum, [](const Elf64_Phdr &p) { return p.p_type == PT_GNU_STACK; });
        // Precondition: a PT_GNU_STACK entry exists and has no file content, so moving its offset
        // alone adds no bytes that must be read.
        QVERIFY(stack != segments + header->e_phnum && stack->p_filesz == 0);
        if (change == QLatin1String("byte order")) {
            // Flipping EI_DATA between little- and big-endian makes the headers claim the other
            // byte order, which the check must report as another kind of machine.
            header->e_ident[EI_DATA] = header->e_ident[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;
        } else if (change == QLatin1String("empty segment")) {
            // The offset is moved 4096 bytes past the end while the file size stays 0. Nothing
            // needs reading there, so no problem is expected.
            stack->p_offset = Elf64_Off(bytes.size()) + 4096;
        } else if (change == QLatin1String("segment past the end")) {
            stack->p_offset = Elf64_Off(bytes.size()) + 4096;
            // With 16 bytes of content at that offset, the segment's bytes lie outside the file,
            // which must be reported as cut short.
            stack->p_filesz = 16;
        }
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/changed.so");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // The path is encoded with the local file-name encoding. An empty result means no problem
        // was found.
        const QString found = QString::fromStdString(zembora::host::libraryFileProblem(QFile::encodeName(path).toStdString()));
        // Only the start is compared, so the check may add details after the cause.
        if (problem.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.startsWith(problem), qPrintable(found));
    }

    // The application reads its assets beside its own file only, never from the folder it was built in.
    void assetsAreLookedUpBesideTheProgram_data()
    {
        QTest::addColumn<QString>("layout"); // the folders that exist under the program's folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("library in data") << "assets" << "assets";
        QTest::newRow("program beside data") << "data/assets" << "data/assets";
        QTest::newRow("neither") << "" << "assets";
    }
    void assetsAreLookedUpBesideTheProgram()
    {
        QFETCH(QString, layout);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        if (!layout.isEmpty())
            QVERIFY(QDir(dir.path()).mkpath(layout));
        // The argument is a file path and its folder is searched. When only data/assets exists,
        // the result is that folder. With only assets, or with nothing at all, the result is
        // assets beside the file.
        QCOMPARE(zembora::PackageInfo::assetsDirBeside(dir.path() + QStringLiteral("/module.so")),
                 dir.path() + QLatin1Char('/') + expected);
    }

    // A start that cannot succeed ends with 1, never a signal, and says why on standard error, naming the
    // display or the application library's file.
    void badStartEndsWithOneAndNamesItsCause_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message"); // %1: the application library's path
        QTest::newRow("no display") << "no display" << "Cannot open a display: DISPLAY is not set.";
        QTest::newRow("display nowhere") << "display nowhere"
                                         << "Cannot open a display: no X server answers at DISPLAY \":4711\".";
        QTest::newRow("library cut at 1 KB") << "cut 1024" << "Cannot load the application library %1: the file is cut short";
        QTest::newRow("library cut at 64 KB") << "cut 65536" << "Cannot load the application library %1: the file is cut short";
        QTest::newRow("folder") << "folder" << "Cannot load the application library %1: it is a folder, not a file";
        QTest::newRow("text file") << "text"
                                   << "Cannot load the application library %1: it is not a shared library (no ELF header)";
        QTest::newRow("other library") << "other library" << "The application library %1 has no entry point";
        QTest::newRow("libapp.so only") << "libapp.so only"
                                        << "Cannot load the application library %1: the file does not exist";
    }
    void badStartEndsWithOneAndNamesItsCause()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString program = install(dir, false);
        const QString library = dir.path() + QStringLiteral("/bin/data/app.so");
        Options options;
        if (setup.contains(QLatin1String("display"))) {
            QVERIFY(QFile::copy(QStringLiteral(ZEMBORA_PROBE_LIBRARY), library));
            // The probe is in place, so the failure must come from the display. The variables that
            // could pick another platform or session are removed. DISPLAY is either removed or set
            // to ":4711", where the expected message says no X server answers.
            options.env = {{QStringLiteral("QT_QPA_PLATFORM"), QString()}, {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                           {QStringLiteral("XDG_SESSION_TYPE"), QString()},
                           {QStringLiteral("DISPLAY"), setup == QLatin1String("no display") ? QString() : QStringLiteral(":4711")}};
        } else if (setup.startsWith(QLatin1String("cut "))) {
            QFile whole(QStringLiteral(ZEMBORA_APP_LIBRARY));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            QFile cut(library);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            // Writes the first 1024 or 65536 bytes of the real application library, taken from the
            // digits after "cut ".
            cut.write(whole.read(setup.mid(4).toInt()));
        } else if (setup == QLatin1String("folder")) {
            // mkpath makes app.so itself a folder.
            QVERIFY(QDir().mkpath(library));
        } else if (setup == QLatin1String("text")) {
            QFile text(library);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("This is not a library.\n");
        } else if (setup == QLatin1String("other library")) {
            // The maths library: whole, loadable, without the entry point.
            Dl_info info{};
            // dladdr on the address of cos gives the file of the library that provides it in this
            // process.
            QVERIFY(dladdr(dlsym(RTLD_DEFAULT, "cos"), &info) && info.dli_fname);
            QVERIFY(QFile::copy(QString::fromLocal8Bit(info.dli_fname), library));
        } else if (setup == QLatin1String("libapp.so only")) {
            // The probe exists only as libapp.so. The expected message still names app.so as
            // missing, so the host does not take libapp.so in its place.
            QVERIFY(QFile::copy(QStringLiteral(ZEMBORA_PROBE_LIBRARY), dir.path() + QStringLiteral("/bin/data/libapp.so")));
        }
        const Run r = run(program, {}, dir.path(), options);
        QVERIFY2(!r.crashed, r.stdErr.constData());
        QCOMPARE(r.exitCode, 1);
        if (message.contains(QLatin1String("%1")))
            message = message.arg(library);
        QVERIFY2(r.stdErr.contains(message.toUtf8()), r.stdErr.constData());
        // Every row fails before any library code writes the probe's file.
        QVERIFY(r.lines.isEmpty()); // no library ran
    }

    // The real application, started while another copy holds the boxes: it says so and exits with 1 (the
    // work it had started on helper threads ends before the application object goes).
    void aSecondCopyOfTheApplicationSaysItIsRunning()
    {
        QTemporaryDir dir;
        const QString program = install(dir, false);
        QVERIFY(withApplication(dir));
        // This process opens the store in the documents folder and its "lookups" box, and keeps
        // both for the whole test, so every copy started below finds them held.
        zembora::BoxStore otherCopy(zembora::BoxStore::documentsFolder());
        otherCopy.openBox(QStringLiteral("lookups"));
        // Three starts in a row, each ending with 1 and the same last line on standard error.
        for (int i = 0; i < 3; ++i) {
            const Run r = run(program, {}, dir.path());
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.stdErr.trimmed().split('\n').last(), QByteArray("Zembora is already running."));
        }
    }
};

ZEMBORA_TEST_MAIN(TestHost)
#include "test_host.moc"
