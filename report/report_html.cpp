#include "report/report_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/day_groups.h"
#include "report/report_text.h"

// u8 literals throughout: the build turns plain literals into the
// program's code page, and the file is UTF-8.
namespace {

const char* const kStyle =
    "body{font-family:'Microsoft YaHei','WenQuanYi Micro Hei',sans-serif;margin:24px;color:#222;"
    "background:#fff}"
    "h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 8px;border-bottom:1px solid #ccc;"
    "padding-bottom:4px}h3{font-size:14px;margin:16px 0 4px}"
    "p.meta{color:#555;margin:0}"
    "table{border-collapse:collapse;font-size:13px}"
    "th,td{border:1px solid #ccc;padding:4px 8px;text-align:left;white-space:nowrap}"
    "th{background:#f0f0f0}td.n{text-align:right}"
    "tr.down td.kind{color:#c00}tr.high td.kind{color:#c60}"
    "span.cut{color:#777;font-size:12px}"
    "ul.note{font-size:13px;color:#444;max-width:900px}ul.note li{margin:4px 0}"
    "svg text{font-size:11px;fill:#444}";

// The chart: one bar a day (or week, or month: report/day_groups.h), its
// height the availability.
constexpr int kBarWidth = 34, kBarGap = 6, kChartHeight = 120, kLabelHeight = 16, kTopRoom = 16;
constexpr int kLabelledDays = 31;  // more bars than this: no labels under them
constexpr double kGoodShare = 0.999, kFairShare = 0.99;

std::string cell(const std::string& text, bool number = false) {
    return std::string(number ? "<td class=\"n\">" : "<td>") + escapeHtml(text) + "</td>";
}

// "99.9" over a bar: the bar is narrower than the two decimals of the table.
std::string shortShare(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", std::floor(share * 1000 + 1e-6) / 10);
    return text;
}

std::string barColour(const ReportDay& d) {
    if (!d.fromHistory) return "#9aa7b8";  // from the outage rows alone
    if (*d.availability >= kGoodShare) return "#3a9d4a";
    if (*d.availability >= kFairShare) return "#e0a030";
    return "#d04040";
}

// The label under a bar, and the date its tooltip starts with.
std::string barLabel(const ReportDay& d, DayGrouping grouping) {
    const std::string date = dateTimeText(d.start);
    return grouping == DayGrouping::month ? date.substr(0, 7) : date.substr(5, 5);  // "yyyy-MM", "MM-dd"
}

std::string barTitle(const ReportDay& d, DayGrouping grouping) {
    std::string when = dateTimeText(d.start).substr(0, 10);
    if (grouping != DayGrouping::day)
        when += u8" 至 " + dateTimeText(d.end - 1).substr(0, 10);
    return when + u8" 可用率 " + availabilityText(d.availability) + u8"，中断 " + durationText(d.downtime) +
           u8"，监测 " + durationText(d.monitored) + (d.fromHistory ? "" : u8"（按中断记录估算）");
}

std::string dayChart(const HostFigures& h) {
    const DayGrouping grouping = chartGrouping(h.days);
    const std::vector<ReportDay> bars = groupDays(h.days, grouping);
    const int count = static_cast<int>(bars.size());
    const bool labelled = count <= kLabelledDays;
    const int width = std::max(count * (kBarWidth + kBarGap), 120);
    const int height = kTopRoom + kChartHeight + (labelled ? kLabelHeight : 0);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" role=\"img\">";
    svg += "<rect x=\"0\" y=\"" + std::to_string(kTopRoom) + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(kChartHeight) + "\" fill=\"#f7f7f7\"/>";
    for (int i = 0; i < count; ++i) {
        const ReportDay& d = bars[static_cast<std::size_t>(i)];
        const int x = i * (kBarWidth + kBarGap) + kBarGap / 2;
        if (labelled)
            svg += "<text x=\"" + std::to_string(x + kBarWidth / 2) + "\" y=\"" + std::to_string(height - 3) +
                   "\" text-anchor=\"middle\">" + barLabel(d, grouping) + "</text>";
        if (!d.availability) continue;
        const int bar = std::max(1, static_cast<int>(*d.availability * kChartHeight + 0.5));
        const int y = kTopRoom + kChartHeight - bar;
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(kBarWidth) + "\" height=\"" + std::to_string(bar) + "\" fill=\"" + barColour(d) +
               "\"><title>" + barTitle(d, grouping) + "</title></rect>";
        if (labelled)
            svg += "<text x=\"" + std::to_string(x + kBarWidth / 2) + "\" y=\"" + std::to_string(y - 3) +
                   "\" text-anchor=\"middle\">" + shortShare(*d.availability) + "</text>";
    }
    return svg + "</svg>";
}

// The chart's heading says what a bar stands for: the report's hosts share
// one range, and so one grouping.
std::string chartHeading(const ReportFigures& r) {
    const DayGrouping grouping = r.hosts.empty() ? DayGrouping::day : chartGrouping(r.hosts[0].days);
    switch (grouping) {
    case DayGrouping::week: return u8"每周可用率";
    case DayGrouping::month: return u8"每月可用率";
    case DayGrouping::day: break;
    }
    return u8"每日可用率";
}

std::string hostName(const ReportHost& host) {
    return escapeHtml(host.name) + u8"（" + escapeHtml(host.address) + u8"）";
}

std::string summaryTable(const ReportFigures& r) {
    std::string out = u8"<table><thead><tr><th>主机</th><th>地址</th><th>可用率</th><th>中断次数</th>"
                      u8"<th>中断总时长</th><th>最长中断</th><th>监测时长</th><th>最高延迟</th><th>平均延迟</th>"
                      u8"<th>P50</th><th>P90</th><th>P99</th><th>抖动</th>"
                      u8"<th>丢包率（按次数）</th><th>覆盖率</th><th>延迟过高次数</th></tr></thead><tbody>";
    for (const HostFigures& h : r.hosts) {
        out += "<tr>" + cell(h.host.name) + cell(h.host.address) +
               cell(availabilityText(h.availability) + (h.estimated ? u8" *" : ""), true) +
               cell(std::to_string(h.outages), true) + cell(durationText(h.downtime), true) +
               cell(durationText(h.longest), true) + cell(durationText(h.monitored), true) +
               cell(latencyText(h.worstMs), true) + cell(latencyText(h.averageMs), true) +
               cell(latencyText(h.p50Ms), true) + cell(latencyText(h.p90Ms), true) +
               cell(latencyText(h.p99Ms), true) + cell(latencyText(h.jitterMs), true) +
               cell(lossText(h.loss), true) + cell(availabilityText(h.coverage), true) +
               cell(std::to_string(h.highLatency), true) + "</tr>";
    }
    return out + "</tbody></table>";
}

std::string outageTable(const ReportFigures& r) {
    if (r.outageList.empty()) return u8"<p>所选时段内没有中断或延迟过高的记录。</p>";
    std::string out = u8"<table><thead><tr><th>主机</th><th>类型</th><th>开始</th><th>结束</th>"
                      u8"<th>时长</th><th>最高延迟</th></tr></thead><tbody>";
    for (const ReportOutage& o : r.outageList) {
        const bool down = o.kind == OutageKind::down;
        std::string start = escapeHtml(dateTimeText(o.start));
        if (o.startsBefore) start += u8"<span class=\"cut\">（此前已开始）</span>";
        std::string end = escapeHtml(dateTimeText(o.end));
        if (o.lasting)
            end += u8"<span class=\"cut\">（仍在持续）</span>";
        else if (o.endsAfter)
            end += u8"<span class=\"cut\">（此后才结束）</span>";
        out += std::string("<tr class=\"") + (down ? "down" : "high") + "\">" +
               cell(o.name + u8"（" + o.address + u8"）") + "<td class=\"kind\">" + outageKindText(o.kind) +
               "</td><td>" + start + "</td><td>" + end + "</td>" + "<td class=\"n\" data-seconds=\"" +
               std::to_string(o.duration()) + "\">" + durationText(o.duration()) + "</td>" +
               cell(down ? std::string(kUnknownFigure) : latencyText(o.worst), true) + "</tr>";
    }
    return out + "</tbody></table>";
}

const char* const kNote =
    u8"<ul class=\"note\">"
    u8"<li>可用率：按时间计算，为“1 − 中断总时长 ÷ 监测时长”，与同一行的中断总时长一致。</li>"
    u8"<li>监测时长：程序在运行并检测该主机的时间，按有检测记录的时段（两天内按分钟，更早按 10 分钟或 1 小时）"
    u8"计算；某天的历史记录只覆盖一部分时，这部分以外的中断也计入监测时长。某天没有历史记录而有中断记录时"
    u8"（或该主机在所选时段内完全没有历史记录），按整天计，标有 *。既无历史记录也无中断记录的日子不计入。</li>"
    u8"<li>中断次数、中断总时长、最长中断：来自中断记录（类型“中断”）；所选时段开始前已开始或结束后才结束的中断，"
    u8"只计入时段内的部分；仍在持续的中断计到报告生成时。</li>"
    u8"<li>丢包率（按次数）：丢失次数 ÷ 发出检测次数，按检测次数而不是按时间计算（一次失败的检测约 2 秒，"
    u8"一次应答约 1 秒），因此与可用率不能互相换算。</li>"
    u8"<li>最高延迟、平均延迟：来自历史记录（平均延迟按应答次数加权）；最高延迟也计入“延迟过高”记录中的最高值。"
    u8"P50、P90、P99：所选时段内全部应答的延迟分位数，由每个时段的延迟分布合并而得；"
    u8"较早版本记录的时段只有中位数和 P90，按这两个值计入。抖动：相邻两次应答的延迟差的平均值，按应答次数加权。"
    u8"没有历史记录时，这些数值和丢包率显示“—”。</li>"
    u8"<li>覆盖率：所选时段（截至报告生成时）中有检测记录的时间所占比例；没有历史记录时无法得知，显示“—”。</li>"
    u8"<li>可用率与覆盖率向下截取两位小数，丢包率向上取两位小数。</li>"
    u8"<li>可用率图：柱高为当天可用率（所选时段超过 60 天时每根柱为一周，超过 26 周时为一个月）；"
    u8"绿色 ≥ 99.9%，橙色 ≥ 99%，红色低于 99%，灰蓝色为按中断记录估算。</li>"
    u8"</ul>";

}  // namespace

std::string escapeHtml(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string reportHtml(const ReportFigures& r) {
    const std::string range = dateTimeText(r.from) + u8" 至 " + dateTimeText(r.to);
    std::string out = u8"<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>网络中断报告 " +
                      range + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
    out += u8"<h1>网络中断报告</h1>\n<p class=\"meta\">时段：" + range + u8"</p>\n<p class=\"meta\">生成时间：" +
           dateTimeText(r.made) + "</p>\n";
    if (!r.zone.empty()) out += u8"<p class=\"meta\">时区：" + escapeHtml(r.zone) + u8"（本报告的时间均为本机时间）</p>\n";
    out += u8"<h2>各主机概况</h2>\n" + summaryTable(r) + "\n";
    out += "<h2>" + chartHeading(r) + "</h2>\n";
    for (const HostFigures& h : r.hosts) out += "<h3>" + hostName(h.host) + "</h3>\n" + dayChart(h) + "\n";
    out += u8"<h2>中断记录</h2>\n" + outageTable(r) + "\n";
    out += u8"<h2>计算方法</h2>\n" + std::string(kNote) + "\n</body>\n</html>\n";
    return out;
}
