#pragma once

// Helpers shared by the box store tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>

#include "platform/box_frame.h"
#include "platform/box_value.h"

namespace zembora::test {

// The outcome of a task that the test does not await: poll `done` with QTRY_*.
struct TaskOutcome {
    bool done = false;
    QString error; // empty when it succeeded
};

inline QCoro::Task<void> runTracked(QCoro::Task<void> task, std::shared_ptr<TaskOutcome> outcome)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        outcome->error = QString::fromUtf8(e.what());
        if (outcome->error.isEmpty())
            outcome->error = QStringLiteral("failed");
    }
    outcome->done = true;
}

inline std::shared_ptr<TaskOutcome> track(QCoro::Task<void> task)
{
    auto outcome = std::make_shared<TaskOutcome>();
    runTracked(std::move(task), outcome);
    return outcome;
}

inline QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

inline QByteArray frameBytes(const BoxKey &key, const BoxValue &value)
{
    return boxformat::encodeFrame(key, &value);
}

inline QByteArray deleteFrameBytes(const BoxKey &key)
{
    return boxformat::encodeFrame(key, nullptr);
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The side files kept next to a data file, sorted by name.
inline QStringList sideFiles(const QString &folder, const QString &dataFileName)
{
    return QDir(folder).entryList({dataFileName + QStringLiteral(".damaged-*")}, QDir::Files, QDir::Name);
}

} // namespace zembora::test
