#include "history/latency_histogram.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr std::size_t kPairBytes = 6;  // uint16 bucket + uint32 count

void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t getLe(const std::string& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

constexpr unsigned kVarintBits = 7;
constexpr std::uint8_t kVarintMore = 0x80;
constexpr std::uint8_t kVarintLow = 0x7F;
constexpr int kVarintMaxBytes = 5;  // 32 bits

void putVarint(std::string& out, std::uint32_t value) {
    while (value > kVarintLow) {
        out.push_back(static_cast<char>((value & kVarintLow) | kVarintMore));
        value >>= kVarintBits;
    }
    out.push_back(static_cast<char>(value));
}

// The varint at `at`, which moves past it; empty when cut short or too long.
std::optional<std::uint32_t> getVarint(std::string_view in, std::size_t& at) {
    std::uint64_t value = 0;
    for (int i = 0; i < kVarintMaxBytes && at < in.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(in[at++]);
        value |= static_cast<std::uint64_t>(byte & kVarintLow) << (kVarintBits * i);
        if (!(byte & kVarintMore)) {
            if (value > UINT32_MAX) return std::nullopt;
            return static_cast<std::uint32_t>(value);
        }
    }
    return std::nullopt;
}

}  // namespace

void LatencyHistogram::add(int ms, std::uint32_t cycles) {
    counts_[latencyBucketOf(ms)] += cycles;
    total_ += cycles;
}

void LatencyHistogram::merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
    total_ += other.total_;
}

int LatencyHistogram::percentile(int percent, int lowest, int highest) const {
    if (total_ == 0) return -1;
    // Nearest rank: the smallest value with at least percent% of the cycles
    // at or below it.
    const std::uint64_t rank =
        std::max<std::uint64_t>(1, (static_cast<std::uint64_t>(total_) * percent + 99) / 100);
    std::uint64_t seen = 0;
    std::size_t bucket = 0;
    for (; bucket < counts_.size(); ++bucket) {
        seen += counts_[bucket];
        if (seen >= rank) break;
    }
    const int value = latencyBucketValue(bucket);
    if (value < 0) return highest;
    return std::clamp(value, lowest, std::max(lowest, highest));
}

std::string LatencyHistogram::encode() const {
    std::string out;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (!counts_[i]) continue;
        putLe(out, static_cast<std::uint32_t>(i), 2);
        putLe(out, counts_[i], 4);
    }
    return out;
}

bool LatencyHistogram::decode(const std::string& bytes) {
    if (bytes.size() % kPairBytes) return false;
    LatencyHistogram read;
    for (std::size_t at = 0; at < bytes.size(); at += kPairBytes) {
        const std::uint32_t bucket = getLe(bytes, at, 2);
        if (bucket >= counts_.size()) return false;
        read.counts_[bucket] += getLe(bytes, at + 2, 4);
        read.total_ += getLe(bytes, at + 2, 4);
    }
    *this = read;
    return true;
}

std::string LatencyHistogram::pack() const {
    std::string out;
    std::size_t next = 0;  // the first bucket not yet passed
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (!counts_[i]) continue;
        putVarint(out, static_cast<std::uint32_t>(i - next));
        putVarint(out, counts_[i]);
        next = i + 1;
    }
    return out;
}

bool LatencyHistogram::unpack(std::string_view bytes) {
    LatencyHistogram read;
    std::size_t at = 0, next = 0;
    while (at < bytes.size()) {
        const std::optional<std::uint32_t> skip = getVarint(bytes, at);
        const std::optional<std::uint32_t> count = getVarint(bytes, at);
        if (!skip || !count || *count == 0 || *skip >= counts_.size() - next) return false;
        const std::size_t bucket = next + *skip;
        if (read.total_ + *count < read.total_) return false;  // past 2^32 cycles: not ours
        read.counts_[bucket] = *count;
        read.total_ += *count;
        next = bucket + 1;
    }
    *this = read;
    return true;
}
