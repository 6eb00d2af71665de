// A child process for the box tests.
//   box_writer write <folder> <first> [slow]
//                                      applies crashOp(first), crashOp(first + 1), ... to box "crash", one at a
//                                      time, and prints each operation's number once it has completed; with
//                                      "slow", lingers after each flush of a compaction so kills land in one;
//   box_writer hold <folder> <name>    opens the box, prints "ready" and waits to be killed.
// Both end by themselves after a bounded time.
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

#include "crash_ops.h"
#include "platform/box_io.h"
#include "platform/box_store.h"

using namespace zembora;

namespace {

constexpr int kMaxOperations = 20000;

QCoro::Task<void> writeLoop(Box *box, int first)
{
    try {
        for (int i = first; i < first + kMaxOperations; ++i) {
            test::CrashOp op = test::crashOp(i);
            if (op.removes)
                co_await box->remove(op.key);
            else
                co_await box->put(op.key, op.value);
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5)
        return 2;
    if (args.size() == 5 && args[4] == QLatin1String("slow")) {
        boxio::setSyncObserver([](boxio::FileRole role, const QString &) {
            if (role == boxio::FileRole::Compaction || role == boxio::FileRole::Folder)
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
        });
    }
    BoxStore store(args[2]);
    try {
        if (args[1] == QLatin1String("write")) {
            Box *box = store.openBox(QStringLiteral("crash"));
            writeLoop(box, args[3].toInt());
        } else {
            store.openBox(args[3]);
            std::printf("ready\n");
            std::fflush(stdout);
            QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return app.exec();
}
