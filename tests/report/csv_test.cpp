// CSV fields and lines, and their round trip through a reader that parses
// as a spreadsheet does: what the export writes must come back field for
// field, whatever a host's name holds.
#include <gtest/gtest.h>

#include "report/csv.h"
#include "report/file_name.h"
#include "tests/report/csv_reader.h"

namespace {

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* field;
        const char* written;
        const char* why;
    } cases[] = {
        {"web", "web", "plain text as it is"},
        {"", "", "an empty field stays empty, unquoted"},
        {"10.0.0.5", "10.0.0.5", "an address"},
        {"2016-12-23 09:05:07", "2016-12-23 09:05:07", "a space needs no quotes"},
        {"a,b", "\"a,b\"", "a comma"},
        {"a\"b", "\"a\"\"b\"", "a quote, doubled"},
        {"a,\"b\"", "\"a,\"\"b\"\"\"", "a comma and quotes"},
        {"\"", "\"\"\"\"", "a lone quote"},
        {"line\nbreak", "\"line\nbreak\"", "an LF"},
        {"line\r\nbreak", "\"line\r\nbreak\"", "a CR LF"},
        {"cr\r", "\"cr\r\"", "a lone CR"},
        {" lead", " lead", "a leading space is kept as it is"},
        {"\xE7\xBD\x91\xE7\xBB\x9C", "\xE7\xBD\x91\xE7\xBB\x9C", "UTF-8 Chinese passes untouched"},
        {"\xF0\x9F\x98\x80,", "\"\xF0\x9F\x98\x80,\"", "a character outside GBK stays, never a ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CsvField(c.field), c.written);
    }
}

// A field a spreadsheet would run as a formula becomes text; a number stays
// a number.
TEST(Csv, FormulaLikeTextIsGuardedNumbersAreNot) {
    const struct {
        const char* field;
        const char* written;
        const char* why;
    } cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "= and quotes: guarded inside the quotes"},
        {"=1+2", "'=1+2", "a formula"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0", "a leading plus"},
        {"-2+3", "'-2+3", "a minus that is no number"},
        {"@SUM(A1)", "'@SUM(A1)", "an at sign"},
        {"\tx", "'\tx", "a leading tab"},
        {"\rx", "\"'\rx\"", "a leading CR: guarded and quoted"},
        {"=a,b", "\"'=a,b\"", "guarded and quoted for the comma"},
        {"-", "'-", "a lone minus"},
        {"-5", "-5", "a negative number as it is"},
        {"+1.25", "+1.25", "a signed decimal as it is"},
        {"-0.50%", "-0.50%", "a signed percentage as it is"},
        {"-1.2.3", "'-1.2.3", "two points: not a number"},
        {"a=b", "a=b", "= further in is harmless"},
        {"'=x", "'=x", "an apostrophe already first is left alone"},
        {"99.50%", "99.50%", "a share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CsvField(c.field), c.written);
    }
    EXPECT_EQ(CsvLine({"=x", "-7", "@y"}), "'=x,-7,'@y\r\n");
}

TEST(Csv, LineJoinsWithCommasAndEndsWithCrLf) {
    EXPECT_EQ(CsvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
    EXPECT_EQ(CsvLine({}), "\r\n");
    std::string appended = "x\r\n";
    AppendCsvLine(appended, {"1", "\"q\""});
    EXPECT_EQ(appended, "x\r\n1,\"\"\"q\"\"\"\r\n");
    EXPECT_EQ(kUtf8Bom, std::string_view("\xEF\xBB\xBF", 3));
}

// The names a user may give a host come back intact, in their columns.
TEST(Csv, AwkwardFieldsRoundTripThroughAReader) {
    const std::vector<std::vector<std::string>> table = {
        {"time", "name", "ip"},
        {"2024-01-02 03:04:05", "a,\"b\"", "10.0.0.5"},
        {"2024-01-02 03:04:06", "two\r\nlines", ""},
        {"", "only\nLF", "\"\""},
        {",", ",,", "\xF0\x9F\x98\x80"},
    };
    std::string text;
    for (const auto& row : table) text += CsvLine(row);
    const CsvTable read = ReadCsv(text);
    EXPECT_FALSE(read.malformed);
    EXPECT_EQ(read.rows, table);
}

// The reader itself must catch a writer that forgets quotes, or this test
// above could not fail.
TEST(Csv, ReaderRejectsUnquotedBreaksAndOpenQuotes) {
    EXPECT_TRUE(ReadCsv("a\nb,c\r\n").malformed);
    EXPECT_TRUE(ReadCsv("a,\"b\r\n").malformed);
    EXPECT_TRUE(ReadCsv("a,b").malformed);
    EXPECT_EQ(ReadCsv("a,b,c\r\n").rows.at(0).size(), 3u);
}

}  // namespace

namespace {

// The save dialog's default names: every part two digits, so names sort by time.
TEST(FileName, PrefixStampAndExtension) {
    EXPECT_EQ(TimestampedFileName("日志", dateTimeFromCivil({2024, 1, 2, 3, 4, 5}), "csv"),
              Text("日志_20240102_030405.csv"));
    EXPECT_EQ(TimestampedFileName("报告", dateTimeFromCivil({2016, 12, 23, 23, 59, 59}), "html"),
              Text("报告_20161223_235959.html"));
}

}  // namespace
