// qerno-report: writes the outage report of every host of a database.db, as
// the program's "生成" does, for a range of local date texts.
//   qerno-report DATABASE "yyyy-MM-dd HH:mm:ss" "yyyy-MM-dd HH:mm:ss" OUT.html [--csv OUT.csv]
// --csv also writes the hosts' table as CSV (report/report_csv.h): shares,
// durations and latencies as plain numbers, for a program to check.
// Exit code 0 when written, 1 when the file cannot be read or written or the
// range holds nothing, 2 for a usage error.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "report/report_csv.h"
#include "report/report_html.h"
#include "report/report_job.h"
#include "runtime/codepage.h"
#include "store/host_record.h"
#include "store/sqlite_db.h"
#include "store/sqlite_table.h"

namespace {

constexpr const char* kCsvOption = "--csv";

std::vector<ReportHost> hostsOf(const Text& path) {
    std::vector<ReportHost> hosts;
    SqliteDB db;
    SqliteTable table;
    if (!db.open(path) || !openHostTable(table, db)) return hosts;
    const int count = table.recordCount();
    table.moveFirst();
    for (int i = 0; i < count; ++i, table.skip(1)) {
        HostRecord host;
        readHostRecord(table, host, {HostField::id, HostField::name, HostField::address});
        hosts.push_back({host.id, gbkToUtf8(host.name), gbkToUtf8(host.address)});
    }
    return hosts;
}

struct Arguments {
    std::vector<std::string> positional;  // DATABASE FROM TO OUT.html
    std::string csv;                      // --csv OUT.csv; empty: none
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == kCsvOption) {
            if (++i >= argc || !a.csv.empty()) return std::nullopt;
            a.csv = argv[i];
        } else {
            a.positional.push_back(arg);
        }
    }
    if (a.positional.size() != 4) return std::nullopt;
    return a;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    return out.good();
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> args = parse(argc, argv);
    if (!args) {
        std::fprintf(stderr, "usage: qerno-report DATABASE FROM TO OUT.html [--csv OUT.csv]\n");
        return 2;
    }
    const std::vector<std::string>& p = args->positional;
    const LocalClock clock = machineLocalClock();
    ReportRequest request;
    const std::optional<LocalSeconds> from = utcFromText(p[1]), to = utcFromText(p[2]);
    if (!from || !to || *from >= *to) {
        std::fprintf(stderr, "qerno-report: FROM and TO are date texts, FROM before TO\n");
        return 2;
    }
    request.from = *from;
    request.to = *to;
    request.now = clock.toLocal(utcNow());
    const Text path(p[0].c_str());
    request.hosts = hostsOf(path);
    const ReportJobResult made = request.hosts.empty() ? ReportJobResult{} : makeReportFigures(path, request, clock);
    if (!made.read) {
        std::fprintf(stderr, "qerno-report: cannot read %s\n", p[0].c_str());
        return 1;
    }
    if (!made.figures->hasData()) {
        std::fprintf(stderr, "qerno-report: nothing in that range\n");
        return 1;
    }
    if (!writeFile(p[3], reportHtml(*made.figures))) return 1;
    if (!args->csv.empty() && !writeFile(args->csv, reportHostsCsv(*made.figures))) return 1;
    return 0;
}
