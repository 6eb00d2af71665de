// The box store against SQLite doing the same work on the same records with the same durability
// (WAL, synchronous=FULL: every commit is flushed), measured in the same run.
//
// Each iteration times the box (the reported time) and SQLite back to back, in alternating order, and the
// benchmark reports medians, which a busy machine disturbs least:
//   box_us, sqlite_us   median time of one operation
//   box_vs_sqlite       median of the per-iteration ratios box / SQLite (below 1: the box is faster)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <vector>

#include <unistd.h>

#include "platform/box_frame.h"
#include "platform/box_store.h"

using namespace zembora;

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time since `from` on the monotonic clock, in seconds; callers divide it by a burst size
// or scale it by 1e6 for the counters.
double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A manager's collection record: the 14 keys, in their order.
struct Collection {
    qint64 farmerId, routeId, riderId;
    QString date, session;
    double litres, temperature, density;
    QString farmerName, routeName, centerName, status, uuid, recordedAt;
};

// Every field follows from i except the uuid, which is new on each call, so two calls with the
// same i give different keys. For example, i = 705 gives farmer 1005, route 10, rider 26, date
// 2024-06-06, litres 35.5, temperature 5.0 and density 1.029.
Collection collection(int i)
{
    return {1000 + i % 700,
            1 + i % 12,
            1 + i % 40,
            QStringLiteral("2024-06-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
            QStringLiteral("early_morning"),
            5.0 + (i % 400) / 10.0,
            3.5 + (i % 30) / 10.0,
            1.026 + (i % 9) / 1000.0,
            QStringLiteral("Farmer Wanjiku %1").arg(i),
            QStringLiteral("Route %1").arg(1 + i % 12),
            QStringLiteral("Kiambu Centre %1").arg(1 + i % 30),
            QStringLiteral("pending"),
            QUuid::createUuid().toString(QUuid::WithoutBraces),
            QStringLiteral("2024-06-01T06:%1:00.000").arg(i % 60, 2, 10, QLatin1Char('0'))};
}

// The map keys match the SQLite column names, so both stores hold the same data and loadAll
// rebuilds this same shape from rows.
BoxValue toBox(const Collection &c)
{
    return BoxValue::map({{QStringLiteral("farmer_id"), c.farmerId},
                          {QStringLiteral("route_id"), c.routeId},
                          {QStringLiteral("rider_id"), c.riderId},
                          {QStringLiteral("collection_date"), c.date},
                          {QStringLiteral("session"), c.session},
                          {QStringLiteral("litres"), c.litres},
                          {QStringLiteral("temperature"), c.temperature},
                          {QStringLiteral("density"), c.density},
                          {QStringLiteral("farmer_name"), c.farmerName},
                          {QStringLiteral("route_name"), c.routeName},
                          {QStringLiteral("collection_center_name"), c.centerName},
                          {QStringLiteral("status"), c.status},
                          {QStringLiteral("uuid"), c.uuid},
                          {QStringLiteral("recorded_at"), c.recordedAt}});
}

// Waits for puts, removes or a compaction (the benchmark drives the event loop itself).
QCoro::Task<void> runAndCount(QCoro::Task<void> task, std::shared_ptr<int> left)
{
    // A failed write aborts the process, so the shared counter can only reach zero after every
    // write has succeeded.
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qFatal("box write failed: %s", e.what());
    }
    --*left;
}

void finishAll(std::vector<QCoro::Task<void>> tasks)
{
    auto left = std::make_shared<int>(int(tasks.size()));
    // Wrappers are started without being awaited; finishAll sees them complete only through the
    // shared counter.
    for (auto &task : tasks)
        runAndCount(std::move(task), left);
    // Sleeps in the event loop until every wrapper has decremented the counter; an empty vector
    // starts at zero and returns at once.
    while (*left > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Drives a single task to completion through finishAll.
void finish(QCoro::Task<void> task)
{
    std::vector<QCoro::Task<void>> tasks;
    tasks.push_back(std::move(task));
    finishAll(std::move(tasks));
}

// ----- SQLite, the same records in 14 columns --------------------------------------------------------------

void check(int rc, sqlite3 *db, const char *what)
{
    // SQLITE_DONE and SQLITE_ROW are normal step results, so only other codes abort, with the
    // connection's error message.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("%s: %s", what, sqlite3_errmsg(db));
}

sqlite3 *openDb(const QString &path)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db, "open");
    // WAL with synchronous=FULL syncs on every commit: the durability the box puts are measured
    // against.
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr), db, "pragma");
    // IF NOT EXISTS lets later benchmarks reopen a file that makeFixture filled. Because uuid is
    // the primary key, writing the same uuid again replaces its row.
    check(sqlite3_exec(db,
                       "CREATE TABLE IF NOT EXISTS collections (uuid TEXT PRIMARY KEY, farmer_id INTEGER, route_id INTEGER,"
                       " rider_id INTEGER, collection_date TEXT, session TEXT, litres REAL, temperature REAL,"
                       " density REAL, farmer_name TEXT, route_name TEXT, collection_center_name TEXT, status TEXT,"
                       " recorded_at TEXT)",
                       nullptr, nullptr, nullptr),
          db, "create");
    return db;
}

// Reuses one prepared statement for every insert; without an explicit transaction, each step
// commits on its own.
struct Inserter {
    sqlite3 *db;
    sqlite3_stmt *stmt = nullptr;

    explicit Inserter(sqlite3 *d) : db(d)
    {
        check(sqlite3_prepare_v2(db,
                                 "INSERT OR REPLACE INTO collections VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
                                 " ?12, ?13, ?14)",
                                 -1, &stmt, nullptr),
              db, "prepare");
    }
    // Frees the statement; the connection stays open for its owner to close.
    ~Inserter() { sqlite3_finalize(stmt); }

    void insert(const Collection &c)
    {
        const auto text = [this](int i, const QString &s) {
            const QByteArray u = s.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `u` is
            // destroyed when the lambda returns.
            sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        };
        // Parameters follow the table's column order, with uuid first, not the struct's order.
        text(1, c.uuid);
        sqlite3_bind_int64(stmt, 2, c.farmerId);
        sqlite3_bind_int64(stmt, 3, c.routeId);
        sqlite3_bind_int64(stmt, 4, c.riderId);
        text(5, c.date);
        text(6, c.session);
        sqlite3_bind_double(stmt, 7, c.litres);
        sqlite3_bind_double(stmt, 8, c.temperature);
        sqlite3_bind_double(stmt, 9, c.density);
        text(10, c.farmerName);
        text(11, c.routeName);
        text(12, c.centerName);
        text(13, c.status);
        text(14, c.recordedAt);
        check(sqlite3_step(stmt), db, "insert");
        // Resetting readies the statement for the next insert; the next call overwrites every
        // binding.
        sqlite3_reset(stmt);
    }
};

// Reads every row into memory as the box holds it: a map of 14-entry maps keyed by uuid.
std::map<QString, BoxValue> loadAll(sqlite3 *db)
{
    std::map<QString, BoxValue> out;
    sqlite3_stmt *stmt = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM collections", -1, &stmt, nullptr), db, "select");
    const auto text = [stmt](int i) {
        // The length comes from sqlite3_column_bytes, called after column_text, so it is the byte
        // count of the UTF-8 text.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Columns are read by position, with uuid at 0 and recorded_at at 13, and put back into
        // the struct's field order.
        Collection c{sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2), sqlite3_column_int64(stmt, 3),
                     text(4), text(5), sqlite3_column_double(stmt, 6), sqlite3_column_double(stmt, 7),
                     sqlite3_column_double(stmt, 8), text(9), text(10), text(11), text(12), text(0), text(13)};
        // Keyed by uuid; the primary key already rules out duplicate rows.
        out.emplace(c.uuid, toBox(c));
    }
    sqlite3_finalize(stmt);
    return out;
}

QString workFolder()
{
    // Static, so the process uses one temporary folder under the home directory, which every
    // benchmark shares.
    static QTemporaryDir dir(QDir::homePath() + QStringLiteral("/bench-box-XXXXXX"));
    return dir.path();
}

// The paired times of a benchmark's iterations.
struct Pairs {
    std::vector<double> box, sqlite;

    void add(double b, double q)
    {
        box.push_back(b);
        sqlite.push_back(q);
    }

    // Returns the upper median for even counts: with four values, the third smallest. Taking the
    // vector by value lets nth_element reorder the copy, not the stored times.
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }

    void report(benchmark::State &state) const
    {
        std::vector<double> ratios;
        // Ratios are taken per iteration before the median; a zero SQLite time gives 0 instead of
        // a division by zero.
        for (size_t i = 0; i < box.size(); ++i)
            ratios.push_back(sqlite[i] > 0 ? box[i] / sqlite[i] : 0);
        // Seconds are scaled to microseconds.
        state.counters["box_us"] = median(box) * 1e6;
        state.counters["sqlite_us"] = median(sqlite) * 1e6;
        state.counters["box_vs_sqlite"] = median(ratios);
    }
};

// Fixture: a box and a database holding `count` records, and `replaced` of them written again.
void makeFixture(const QString &folder, int count, int replaced)
{
    // Starts from an empty folder so files from earlier runs add no records.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::vector<Collection> records;
    // Records are generated once, so the box and the database receive the same uuids and values.
    for (int i = 0; i < count; ++i)
        records.push_back(collection(i));
    {
        BoxStore store(folder);
        Box *box = store.openBox(QStringLiteral("offline_collections"));
        // These puts are not awaited one by one; only the last put below is driven to completion
        // through finish, before the store goes out of scope.
        for (int i = 0; i < count; ++i)
            box->put(records[size_t(i)].uuid, toBox(records[size_t(i)]));
        for (int i = 0; i < replaced; ++i)
            box->put(records[size_t(i * 7 % count)].uuid, toBox(records[size_t(i * 7 % count)]));
        // Record 0 is written again, so in the box it is superseded one more time than in the
        // database.
        finish(box->put(records[0].uuid, toBox(records[0])));
    }
    sqlite3 *db = openDb(folder + QStringLiteral("/collections.db"));
    {
        Inserter ins(db);
        // One transaction around every insert, so building the fixture does not sync once per row.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Collection &c : records)
            ins.insert(c);
        for (int i = 0; i < replaced; ++i)
            ins.insert(records[size_t(i * 7 % count)]);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // TRUNCATE moves the WAL contents into collections.db and empties it, so the data copyFolder
    // copies sits in the main file.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    // Copies only top-level files and skips names ending in .lock.
    for (const QString &name : QDir(from).entryList(QDir::Files))
        if (!name.endsWith(QLatin1String(".lock")))
            QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}

} // namespace

// Collections recorded offline, `burst` at a time (1: one after the other; more: puts issued together, as
// when a sync pass queues several), per record: box puts completed on disk vs committed SQLite inserts, and
// vs the bare floor: the same frames appended with one pwrite and one fdatasync each on the calling thread.
static void PutCollection(benchmark::State &state)
{
    const int burst = int(state.range(0));
    // One folder per burst size, cleared first; records accumulate in it across iterations.
    const QString folder = workFolder() + QStringLiteral("/put-%1").arg(burst);
    QDir(folder).removeRecursively();
    BoxStore store(folder);
    Box *box = store.openBox(QStringLiteral("offline_collections"));
    sqlite3 *db = openDb(folder + QStringLiteral("/collections.db"));
    Inserter ins(db);
    // Opened without O_APPEND; each pwrite places a frame at bareEnd explicitly.
    const int bare = ::open(QFile::encodeName(folder + QStringLiteral("/bare.box")).constData(),
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    qint64 bareEnd = 0;
    Pairs pairs;
    std::vector<double> bareTimes, bareRatios, boxTimes;
    int i = 0;
    for (auto _ : state) {
        std::vector<Collection> records;
        std::vector<BoxValue> values;
        std::vector<QByteArray> frames;
        for (int n = 0; n < burst; ++n) {
            // Each iteration gets consecutive indices: with burst 16, iteration 2 uses 32 to 47.
            // The frames are encoded here, before timing, so the bare leg measures only the write
            // and the sync.
            records.push_back(collection(i * burst + n));
            values.push_back(toBox(records.back()));
            frames.push_back(boxformat::encodeFrame(BoxKey(records.back().uuid), &values.back()));
        }
        double b = 0, q = 0, f = 0;
        for (int turn = 0; turn < 3; ++turn) {
            const auto t = Clock::now();
            // Rotates which leg runs first: iteration 0 runs box, SQLite, bare; iteration 1 runs
            // SQLite, bare, box; so no leg always leads.
            switch ((turn + i) % 3) {
            case 0: {
                std::vector<QCoro::Task<void>> puts;
                for (int n = 0; n < burst; ++n)
                    puts.push_back(box->put(records[size_t(n)].uuid, values[size_t(n)]));
                // The burst's puts are in flight together; the time covers them all completing,
                // divided by burst for a per-record figure.
                finishAll(std::move(puts));
                b = seconds(t) / burst;
                break;
            }
            case 1:
                // Outside a transaction, each insert commits and syncs by itself, even inside a
                // burst.
                for (const Collection &c : records)
                    ins.insert(c);
                q = seconds(t) / burst;
                break;
            default:
                for (const QByteArray &frame : frames) {
                    // A short write or a failed sync aborts the run; bareEnd advances by each
                    // frame, so the frames sit end to end.
                    if (::pwrite(bare, frame.constData(), size_t(frame.size()), bareEnd) != frame.size() || ::fdatasync(bare) != 0)
                        qFatal("bare append failed");
                    bareEnd += frame.size();
                }
                f = seconds(t) / burst;
                break;
            }
        }
        ++i;
        pairs.add(b, q);
        bareTimes.push_back(f);
        // A zero bare time gives a ratio of 0.
        bareRatios.push_back(f > 0 ? b / f : 0);
        boxTimes.push_back(b);
        // The manual time is the box leg's whole burst (b × burst); the counters report per-record
        // figures.
        state.SetIterationTime(b * burst);
    }
    pairs.report(state);
    state.counters["bare_us"] = Pairs::median(bareTimes) * 1e6;
    state.counters["box_vs_bare"] = Pairs::median(bareRatios);
    std::sort(boxTimes.begin(), boxTimes.end());
    if (!boxTimes.empty())
        state.counters["box_p99_us"] = boxTimes[std::min(boxTimes.size() - 1, size_t(0.99 * double(boxTimes.size())))] * 1e6;
    ::close(bare);
    sqlite3_close(db);
}
// UseManualTime makes SetIterationTime the reported time; each burst size runs for at least two
// seconds.
BENCHMARK(PutCollection)->Arg(1)->Arg(16)->ArgName("burst")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Start-up with 10,000 queued collections: open the box vs open the database and load every record.
static void Open10000(benchmark::State &state)
{
    const QString folder = workFolder() + QStringLiteral("/open");
    // The fixture is built once in the measured folder itself, and opening it changes no records.
    makeFixture(folder, 10000, 0);
    Pairs pairs;
    int i = 0;
    for (auto _ : state) {
        double b = 0, q = 0;
        for (int turn = 0; turn < 2; ++turn) {
            // The order alternates each iteration, so neither store always opens first.
            if ((turn + i) % 2 == 0) {
                const auto t = Clock::now();
                auto store = std::make_unique<BoxStore>(folder);
                Box *box = store->openBox(QStringLiteral("offline_collections"));
                // Only constructing the store and opening the box are timed; the store is
                // destroyed at the end of the branch, after the clock stops.
                b = seconds(t);
                if (box->length() != 10000)
                    qFatal("box holds %d records", box->length());
            } else {
                const auto t = Clock::now();
                sqlite3 *db = openDb(folder + QStringLiteral("/collections.db"));
                // The SQLite side also reads every row into maps, matching the box holding its
                // records in memory.
                std::map<QString, BoxValue> rows = loadAll(db);
                q = seconds(t);
                // Counts are checked after timing, so a short fixture aborts instead of reporting
                // a fast open.
                if (rows.size() != 10000)
                    qFatal("database holds %zu records", rows.size());
                sqlite3_close(db);
            }
        }
        ++i;
        pairs.add(b, q);
        state.SetIterationTime(b);
    }
    pairs.report(state);
}
BENCHMARK(Open10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first collection recorded in a run, into a box that holds `records` from earlier runs: open the box
// and complete one put vs open the database and commit one insert.
static void FirstPutOfARun(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QString fixture = workFolder() + QStringLiteral("/first-fixture-%1").arg(records);
    const QString folder = workFolder() + QStringLiteral("/first-%1").arg(records);
    makeFixture(fixture, records, 0);
    Pairs pairs;
    int i = 0;
    for (auto _ : state) {
        // A fresh, untimed copy each iteration, so each put lands on exactly `records` entries.
        // The two legs write to separate files in the folder.
        copyFolder(fixture, folder);
        // The index lies past the fixture and the uuid is new, so the insert adds a row instead of
        // replacing one.
        const Collection c = collection(records + i);
        double b = 0, q = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + i) % 2 == 0) {
                const auto t = Clock::now();
                // Timed: opening the store, opening the box, and one put completed on disk;
                // destroying the store is not timed.
                BoxStore store(folder);
                Box *box = store.openBox(QStringLiteral("offline_collections"));
                finish(box->put(c.uuid, toBox(c)));
                b = seconds(t);
            } else {
                const auto t = Clock::now();
                sqlite3 *db = openDb(folder + QStringLiteral("/collections.db"));
                {
                    Inserter ins(db);
                    ins.insert(c);
                }
                q = seconds(t);
                sqlite3_close(db);
            }
        }
        ++i;
        pairs.add(b, q);
        state.SetIterationTime(b);
    }
    pairs.report(state);
}
BENCHMARK(FirstPutOfARun)->Arg(20)->Arg(1000)->Arg(10000)->ArgName("records")->UseManualTime()->Unit(benchmark::kMillisecond);

// 10,000 records of which 1,400 were written twice: a box compaction vs VACUUM.
static void Compact10000(benchmark::State &state)
{
    const QString fixture = workFolder() + QStringLiteral("/compact-fixture");
    const QString folder = workFolder() + QStringLiteral("/compact");
    // The copied box holds 1,401 superseded writes: the 1,400 rewrites plus record 0's extra put.
    makeFixture(fixture, 10000, 1400);
    Pairs pairs;
    int i = 0;
    for (auto _ : state) {
        copyFolder(fixture, folder);
        double b = 0, q = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + i) % 2 == 0) {
                // Opening the box is outside the timed span here; only the compaction is measured.
                BoxStore store(folder);
                Box *box = store.openBox(QStringLiteral("offline_collections"));
                const auto t = Clock::now();
                finish(box->compact());
                b = seconds(t);
                // A compaction that leaves superseded records aborts the run.
                if (box->supersededCount() != 0)
                    qFatal("the box was not compacted");
            } else {
                sqlite3 *db = openDb(folder + QStringLiteral("/collections.db"));
                const auto t = Clock::now();
                // Only VACUUM is timed; opening and closing the database are not.
                check(sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr), db, "vacuum");
                q = seconds(t);
                sqlite3_close(db);
            }
        }
        ++i;
        pairs.add(b, q);
        state.SetIterationTime(b);
    }
    pairs.report(state);
}
BENCHMARK(Compact10000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Provides the event loop that finishAll pumps; it must exist before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
