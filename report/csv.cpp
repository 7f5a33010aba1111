#include "report/csv.h"

namespace {

constexpr std::string_view kCharsNeedingQuotes = ",\"\r\n";
constexpr char kQuote = '"';
constexpr std::string_view kLineEnd = "\r\n";
// A spreadsheet reads a cell beginning with one of these as a formula (a
// host named "=HYPERLINK(...)" would run as one); the apostrophe makes it
// text, and the spreadsheet does not show it.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
constexpr char kFormulaGuard = '\'';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "-5", "+1.25", "-0.5%": a signed number a spreadsheet reads as a number,
// never as a formula; written as it is.
bool isPlainNumber(std::string_view text) {
    if (text.empty() || (text[0] != '-' && text[0] != '+')) return false;
    std::size_t i = 1, digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) ++digits;
        else if (c == '.' && points == 0) ++points;
        else break;
    }
    if (i < text.size() && text[i] == '%') ++i;
    return digits > 0 && i == text.size();
}

bool needsFormulaGuard(std::string_view text) {
    return !text.empty() && kFormulaStarts.find(text[0]) != std::string_view::npos && !isPlainNumber(text);
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
    const bool guard = needsFormulaGuard(utf8);
    if (utf8.find_first_of(kCharsNeedingQuotes) == std::string_view::npos) {
        if (guard) out += kFormulaGuard;
        out += utf8;
        return;
    }
    out += kQuote;
    if (guard) out += kFormulaGuard;
    for (char c : utf8) {
        out += c;
        if (c == kQuote) out += kQuote;
    }
    out += kQuote;
}

void AppendCsvLine(std::string& out, const std::vector<std::string_view>& utf8Fields) {
    for (std::size_t i = 0; i < utf8Fields.size(); ++i) {
        if (i > 0) out += ',';
        AppendCsvField(out, utf8Fields[i]);
    }
    out += kLineEnd;
}

std::string CsvField(std::string_view utf8) {
    std::string out;
    AppendCsvField(out, utf8);
    return out;
}

std::string CsvLine(const std::vector<std::string>& utf8Fields) {
    std::string out;
    AppendCsvLine(out, std::vector<std::string_view>(utf8Fields.begin(), utf8Fields.end()));
    return out;
}
