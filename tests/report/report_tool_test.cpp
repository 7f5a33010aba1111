// qerno-report on a real file, as a program checking its figures runs it:
// a day of minute history and an outage row, the page and --csv written,
// and the CSV's availability, downtime and monitored seconds agreeing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "history/history_store.h"
#include "store/sqlite_db.h"
#include "tests/fixtures/temp_db.h"
#include "tests/report/csv_reader.h"

namespace {

std::string contentOf(const Text& path) {
    std::ifstream in(path.str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The tool's exit code, run in UTC so local and stored times are the same.
int runTool(const std::string& arguments) {
    const std::string command = std::string("TZ=UTC ") + QERNO_REPORT_TOOL + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReportTool, CsvFiguresAgreeWithEachOther) {
    TempDbFile file;
    SqliteDB db;
    ASSERT_TRUE(openWithSchema(db, file));
    ASSERT_TRUE(db.execute("INSERT INTO serverlist (id, servername, serverip) VALUES (1, '=网关', '198.18.1.1')"));
    // 2024-03-10, 2 h down from 08:00: 30 lost cycles a minute then, 60 answered otherwise.
    std::vector<PeriodRow> rows;
    const UtcSeconds day = *utcFromText("2024-03-10 00:00:00");
    for (UtcSeconds t = day; t < day + 86400; t += 60) {
        PeriodAggregate minute;
        const bool down = t >= day + 8 * 3600 && t < day + 10 * 3600;
        for (int i = 0; i < (down ? 30 : 60); ++i) down ? minute.addLost() : minute.addAnswered(20 + i % 3);
        rows.push_back({1, 60, t, minute.figures()});
    }
    HistoryStore store;
    ASSERT_TRUE(store.open(file.path()));
    ASSERT_TRUE(store.writeRows(rows));
    ASSERT_TRUE(db.execute("INSERT INTO outage (list_id, name, ip, kind, start, end, worst) VALUES (1, '=网关',"
                           " '198.18.1.1', 1, '2024-03-10 08:00:00', '2024-03-10 10:00:00', 0)"));

    const TempDbFile html(".html"), csv(".csv");
    const std::string range = "'" + file.path().str() + "' '2024-03-10 00:00:00' '2024-03-11 00:00:00' '" +
                              html.path().str() + "'";
    ASSERT_EQ(runTool(range + " --csv '" + csv.path().str() + "'"), 0);
    EXPECT_NE(contentOf(html.path()).find(u8"时区：UTC+00:00"), std::string::npos);
    const std::string text = contentOf(csv.path());
    const CsvTable table = ReadCsv(std::string_view(text).substr(3));  // past the byte-order mark
    ASSERT_FALSE(table.malformed);
    ASSERT_EQ(table.rows.size(), 2u);
    const std::vector<std::string>& head = table.rows[0];
    const std::vector<std::string>& host = table.rows[1];
    const auto column = [&head, &host](const char* name) {
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] == name) return host.at(i);
        ADD_FAILURE() << "no column " << name;
        return std::string();
    };
    EXPECT_EQ(column(u8"主机"), u8"'=网关") << "a formula-like name is text";
    const double availability = std::stod(column(u8"可用率(%)")) / 100;
    const double downtime = std::stod(column(u8"中断总时长(秒)")), monitored = std::stod(column(u8"监测时长(秒)"));
    EXPECT_EQ(downtime, 7200);
    EXPECT_EQ(monitored, 86400);
    EXPECT_NEAR(availability * monitored + downtime, monitored, 1.0);
    EXPECT_EQ(column(u8"按次数丢包率(%)"), "4.347827") << "3,600 of 82,800 cycles, rounded up";
    EXPECT_EQ(column(u8"P50(ms)"), "21");

    EXPECT_EQ(runTool("'" + file.path().str() + "' x"), 2) << "a usage error";
    EXPECT_EQ(runTool(range + " --csv"), 2) << "--csv without its file";
}

}  // namespace
