#pragma once

// The states a box folder may be found in after a power cut, replayed from the file layer's events.
//
// The model: a file's changes reach the disk with a successful flush of that file, the folder's changes
// (creations, renames, removals) with a successful flush of the folder. A cut keeps what was flushed plus
// any first part of what was not, in order. A failed flush drops what it covered for good: a later flush
// that succeeds writes only what came after the failure.
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/box_io.h"

namespace zembora::test {

class CrashStates {
public:
    using Files = QMap<QString, QByteArray>; // file name -> contents

    // Records from now on the changes to the files of `folder`, whose files as they are count as flushed.
    explicit CrashStates(const QString &folder)
        : m_folder(QDir::cleanPath(folder))
    {
        for (const QFileInfo &info : QDir(m_folder).entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            const int inode = newInode();
            if (file.open(QIODevice::ReadOnly))
                m_inodes[inode].durable = m_inodes[inode].current = file.readAll();
            m_durableNames[info.fileName()] = m_names[info.fileName()] = inode;
        }
        boxio::setFileObserver([this](const boxio::FileEvent &event) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        });
    }

    ~CrashStates() { boxio::setFileObserver({}); }

    CrashStates(const CrashStates &) = delete;
    CrashStates &operator=(const CrashStates &) = delete;

    // The number of events so far: a point that a later cut may come after.
    int point()
    {
        std::lock_guard lock(m_mutex);
        return int(m_events.size());
    }

    std::vector<boxio::FileEvent> events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    struct State {
        Files files;
        QList<int> points; // the points after which a cut may leave it
    };

    // Every distinct state a cut may leave (one that a cut after point p may leave must hold everything
    // completed by p). Recording stops.
    QList<State> states()
    {
        boxio::setFileObserver({});
        QList<State> out;
        QHash<QByteArray, qsizetype> seen;
        const auto collect = [&](int point) {
            for (Files &files : statesNow()) {
                QByteArray key;
                for (auto it = files.cbegin(); it != files.cend(); ++it)
                    key += it.key().toUtf8() + '\0' + QByteArray::number(it.value().size()) + '\0' + it.value();
                if (const auto found = seen.constFind(key); found != seen.cend()) {
                    QList<int> &points = out[*found].points;
                    if (points.last() != point)
                        points.append(point);
                } else {
                    seen.insert(key, out.size());
                    out.append({std::move(files), {point}});
                }
            }
        };
        collect(0);
        const std::vector<boxio::FileEvent> all = events();
        for (size_t i = 0; i < all.size(); ++i) {
            apply(all[i]);
            collect(int(i) + 1);
        }
        return out;
    }

private:
    // A change to a file: bytes written at `offset`, or (no bytes, `truncates`) the file cut to `offset`.
    struct Change {
        qint64 offset = 0;
        QByteArray bytes;
        bool truncates = false;
    };
    struct Inode {
        QByteArray durable;           // as flushed
        QByteArray current;           // as written
        std::vector<Change> pending;  // written since the last flush, not dropped
    };
    // A change to the folder: `inode` under `name` (from `from` for a rename), or `name` removed.
    struct Entry {
        QString name;
        QString from;
        int inode = -1;
        bool removes = false;
    };

    static void change(QByteArray &bytes, const Change &c)
    {
        if (c.truncates) {
            bytes.resize(qsizetype(c.offset), '\0');
            return;
        }
        const qsizetype end = qsizetype(c.offset) + c.bytes.size();
        if (bytes.size() < end)
            bytes.resize(end, '\0');
        bytes.replace(qsizetype(c.offset), c.bytes.size(), c.bytes);
    }

    static void enter(QHash<QString, int> &names, const Entry &e)
    {
        if (e.removes) {
            if (names.value(e.name, -1) == e.inode)
                names.remove(e.name);
            return;
        }
        if (!e.from.isEmpty() && names.value(e.from, -1) == e.inode)
            names.remove(e.from);
        names[e.name] = e.inode;
    }

    int newInode()
    {
        m_inodes.emplace_back();
        return int(m_inodes.size()) - 1;
    }

    // The name of `path` when it lies directly in the folder, else empty.
    QString nameIn(const QString &path) const
    {
        const QFileInfo info(path);
        return QDir::cleanPath(info.path()) == m_folder ? info.fileName() : QString();
    }

    void write(int fd, const Change &c)
    {
        auto it = m_fds.find(fd);
        if (it == m_fds.end())
            return;
        Inode &inode = m_inodes[size_t(it->second)];
        change(inode.current, c);
        inode.pending.push_back(c);
    }

    void apply(const boxio::FileEvent &e)
    {
        using Kind = boxio::FileEvent::Kind;
        switch (e.kind) {
        case Kind::Open: {
            const QString name = nameIn(e.path);
            if (name.isEmpty() || (e.flags & O_DIRECTORY))
                break;
            if (!m_names.contains(name)) {
                const int inode = newInode();
                m_names[name] = inode;
                m_pendingNames.push_back({name, QString(), inode, false});
            }
            m_fds[e.fd] = m_names.value(name);
            if (e.flags & O_TRUNC)
                write(e.fd, {0, QByteArray(), true});
            break;
        }
        case Kind::Write:
            write(e.fd, {e.offset, e.bytes, false});
            break;
        case Kind::Truncate:
            write(e.fd, {e.offset, QByteArray(), true});
            break;
        case Kind::Sync: {
            auto it = m_fds.find(e.fd);
            if (it == m_fds.end())
                break;
            Inode &inode = m_inodes[size_t(it->second)];
            if (e.ok) {
                for (const Change &c : inode.pending)
                    change(inode.durable, c);
            }
            inode.pending.clear();
            break;
        }
        case Kind::SyncFolder:
            if (QDir::cleanPath(e.path) != m_folder)
                break;
            if (e.ok) {
                for (const Entry &entry : m_pendingNames)
                    enter(m_durableNames, entry);
            }
            m_pendingNames.clear();
            break;
        case Kind::Rename: {
            const QString from = nameIn(e.path);
            const QString to = nameIn(e.target);
            if (from.isEmpty() || to.isEmpty() || !m_names.contains(from))
                break;
            const int inode = m_names.take(from);
            m_names[to] = inode;
            m_pendingNames.push_back({to, from, inode, false});
            break;
        }
        case Kind::Remove: {
            const QString name = nameIn(e.path);
            if (!m_names.contains(name))
                break;
            m_pendingNames.push_back({name, QString(), m_names.take(name), true});
            break;
        }
        }
    }

    // The states a cut right now may leave: the flushed folder plus a first part of its pending changes,
    // each file in it flushed plus a first part of its pending changes.
    QList<Files> statesNow() const
    {
        QList<Files> out;
        for (size_t kept = 0; kept <= m_pendingNames.size(); ++kept) {
            QHash<QString, int> names = m_durableNames;
            for (size_t i = 0; i < kept; ++i)
                enter(names, m_pendingNames[i]);
            QList<Files> partial{Files()};
            for (auto it = names.cbegin(); it != names.cend(); ++it) {
                const Inode &inode = m_inodes[size_t(it.value())];
                QList<Files> next;
                QByteArray bytes = inode.durable;
                for (size_t c = 0; c <= inode.pending.size(); ++c) {
                    if (c > 0)
                        change(bytes, inode.pending[c - 1]);
                    for (Files files : partial) {
                        files.insert(it.key(), bytes);
                        next.append(std::move(files));
                    }
                }
                partial = std::move(next);
            }
            out += partial;
        }
        return out;
    }

    const QString m_folder;
    std::mutex m_mutex;
    std::vector<boxio::FileEvent> m_events;

    std::vector<Inode> m_inodes;
    QHash<QString, int> m_names;        // the folder as the running system sees it
    QHash<QString, int> m_durableNames; // the folder as flushed
    std::vector<Entry> m_pendingNames;  // its changes since the last flush, not dropped
    std::map<int, int> m_fds;           // open descriptor -> inode
};

} // namespace zembora::test
