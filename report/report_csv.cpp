#include "report/report_csv.h"

#include "report/csv.h"
#include "report/report_text.h"

// u8 literals: the build turns plain literals into the program's code page.
namespace {

std::string number(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); }

// What a cut row's times mean, as the report says it.
std::string cutNote(const ReportOutage& o) {
    std::string note;
    if (o.startsBefore) note += u8"此前已开始";
    if (o.lasting) note += std::string(note.empty() ? "" : u8"；") + u8"仍在持续";
    else if (o.endsAfter) note += std::string(note.empty() ? "" : u8"；") + u8"此后才结束";
    return note;
}

}  // namespace

std::string reportHostsCsv(const ReportFigures& r) {
    std::string out(kUtf8Bom);
    out += CsvLine({u8"主机", u8"地址", u8"可用率(%)", u8"中断次数", u8"中断总时长(秒)", u8"最长中断(秒)",
                    u8"监测时长(秒)", u8"最高延迟(ms)", u8"平均延迟(ms)", u8"P50(ms)", u8"P90(ms)", u8"P99(ms)",
                    u8"抖动(ms)", u8"按次数丢包率(%)", u8"覆盖率(%)", u8"延迟过高次数"});
    for (const HostFigures& h : r.hosts)
        out += CsvLine({h.host.name, h.host.address, availabilityNumber(h.availability), std::to_string(h.outages),
                        std::to_string(h.downtime), std::to_string(h.longest), std::to_string(h.monitored),
                        number(h.worstMs), number(h.averageMs), number(h.p50Ms), number(h.p90Ms), number(h.p99Ms),
                        number(h.jitterMs), lossNumber(h.loss), availabilityNumber(h.coverage),
                        std::to_string(h.highLatency)});
    return out;
}

std::string reportOutagesCsv(const ReportFigures& r) {
    std::string out(kUtf8Bom);
    out += CsvLine({u8"主机", u8"地址", u8"类型", u8"开始", u8"结束", u8"时长(秒)", u8"最高延迟(ms)", u8"说明"});
    for (const ReportOutage& o : r.outageList)
        out += CsvLine({o.name, o.address, outageKindText(o.kind), dateTimeText(o.start), dateTimeText(o.end),
                        std::to_string(o.duration()), o.kind == OutageKind::down ? std::string() : std::to_string(o.worst),
                        cutNote(o)});
    return out;
}
