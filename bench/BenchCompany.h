#pragma once

#include "platform/Firebird.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace qv::bench {

// A demo installation for benchmarks, in a folder of its own, with `documents` bank
// documents of every kind over 50 accounts and the five years 2021-2025, each with its
// posting record and its voucher, and the stored balances rebuilt from them; forced writes
// on, as in an installation in use. A folder that already holds the company is used as it
// is, so that one generated company serves every benchmark and run.
struct BenchCompany {
    QString directory;
    fb::ConnectionParams company;
    int firstAccount = 101; // accounts 101..150
    int accounts = 50;
};

BenchCompany generateCompany(const QString& directory, int documents);
// Turns the triggers of the document tables off, for rows written in bulk, or back on.
void setDocumentTriggers(fb::Database& db, bool active);
// Names the company's installation as the application directory, with the user settings
// kept in `configDirectory`.
void registerDirectory(const BenchCompany& company, const QString& configDirectory);

// The company a benchmark's arguments name, "[documents] [folder]": `documents` (default
// 1,000,000) in `folder` (default a folder in `temp`), generated unless already there and
// named as the application directory with the user settings kept in `temp`.
BenchCompany companyFromArguments(int argc, char** argv, const QTemporaryDir& temp, int& documents);

// Median of a list of durations in milliseconds.
double median(std::vector<double> values);

// Milliseconds since `t` was started.
double msSince(const QElapsedTimer& t);

// The durations of an operation measured run after run, in milliseconds.
struct Times {
    std::vector<double> ms;
    void measure(const std::function<void()>& operation) {
        QElapsedTimer t;
        t.start();
        operation();
        ms.push_back(msSince(t));
    }
    double median() const { return bench::median(ms); }
};

// The raw cursor: the first `rows` rows of the query (every row when `rows` is 0), in a
// read-only transaction of its own; the milliseconds it took. `read`, when given, receives
// how many rows came.
double rawRead(fb::Database& db, const QString& sql, int rows = 0, int* read = nullptr);

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), -1 when it cannot be read.
long statusKb(const char* field);

// What this process has written so far (/proc/self/io): write calls and bytes that reached
// the disk. The embedded engine writes from this process, so the difference between two
// readings is what the database work in between wrote.
struct WriteCount {
    long long calls = 0;
    long long bytes = 0;
};
WriteCount writesSoFar();

} // namespace qv::bench
