// The sample store: two independent series, analog and binary, sized once per plot reset, with a
// summary over blocks of samples that lets the full redraw skip dense stretches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trazeline {

/// A summary of a series over blocks: one entry per block of BlockSize samples, and above it
/// coarser levels of Fanout entries each, so that the combined entry of any index range costs a
/// few dozen entries per level. Entries are appended as the samples arrive (constant amortised
/// work each); only whole blocks are summarised, the open block's samples are read one by one.
///
/// `Entry` is a plain value with a static `Entry::combine(a, b)` that is associative.
template <typename Entry, std::size_t BlockSize> class BlockSummary {
public:
    static constexpr std::size_t Fanout = 16;

    /// Forgets everything and makes room for `samples` samples, so appending never reallocates.
    void reset(std::size_t samples);
    /// Forgets everything and keeps the room made by the last reset.
    void clear();
    /// Adds the entry of the next sample.
    void append(const Entry& e);
    /// Samples appended so far.
    std::size_t size() const { return size_; }
    /// The combined entry of samples [from, to) (from < to <= size()); `samples(a, b)` gives the
    /// combined entry of the samples [a, b) (a < b) read one by one, for the parts not covered by
    /// whole blocks.
    template <typename SamplesEntry>
    Entry query(std::size_t from, std::size_t to, const SamplesEntry& samples) const;

private:
    struct Level {
        std::vector<Entry> entries; ///< whole groups only
        Entry open{};               ///< the group being filled
        std::size_t openCount = 0;  ///< its members so far
    };
    void add(std::size_t level, const Entry& e, std::size_t groupSize);

    std::size_t size_ = 0;
    std::vector<Level> levels_; ///< levels_[0] over blocks of samples, levels_[k] over Fanout
};

template <typename Entry, std::size_t BlockSize>
void BlockSummary<Entry, BlockSize>::reset(std::size_t samples) {
    std::vector<Level> levels;
    for (std::size_t groups = samples / BlockSize; groups > 0; groups /= Fanout) {
        levels.emplace_back();
        levels.back().entries.reserve(groups);
    }
    levels_.swap(levels);
    size_ = 0;
}

template <typename Entry, std::size_t BlockSize> void BlockSummary<Entry, BlockSize>::clear() {
    for (Level& level : levels_) {
        level.entries.clear();
        level.open = Entry{};
        level.openCount = 0;
    }
    size_ = 0;
}

template <typename Entry, std::size_t BlockSize>
void BlockSummary<Entry, BlockSize>::append(const Entry& e) {
    ++size_;
    if (!levels_.empty()) {
        add(0, e, BlockSize);
    }
}

template <typename Entry, std::size_t BlockSize>
void BlockSummary<Entry, BlockSize>::add(std::size_t level, const Entry& e, std::size_t groupSize) {
    Level& l = levels_[level];
    l.open = l.openCount == 0 ? e : Entry::combine(l.open, e);
    if (++l.openCount < groupSize) {
        return;
    }
    l.entries.push_back(l.open);
    l.openCount = 0;
    if (level + 1 < levels_.size()) {
        add(level + 1, l.entries.back(), Fanout);
    }
}

template <typename Entry, std::size_t BlockSize>
template <typename SamplesEntry>
Entry BlockSummary<Entry, BlockSize>::query(std::size_t from, std::size_t to,
                                            const SamplesEntry& samples) const {
    Entry result{};
    bool any = false;
    const auto take = [&](const Entry& e) {
        result = any ? Entry::combine(result, e) : e;
        any = true;
    };
    // Samples up to the first whole block and after the last one, one by one.
    if (from % BlockSize != 0) {
        const std::size_t end = std::min(to, (from / BlockSize + 1) * BlockSize);
        take(samples(from, end));
        from = end;
    }
    if (to > from && to % BlockSize != 0) {
        const std::size_t start = std::max(from, to / BlockSize * BlockSize);
        take(samples(start, to));
        to = start;
    }
    from /= BlockSize;
    to /= BlockSize;
    for (std::size_t level = 0; from < to; ++level) {
        const std::vector<Entry>& entries = levels_[level].entries;
        const bool top = level + 1 == levels_.size();
        while (from < to && (top || from % Fanout != 0)) {
            take(entries[from++]);
        }
        while (to > from && to % Fanout != 0) {
            take(entries[--to]);
        }
        from /= Fanout;
        to /= Fanout;
    }
    return result;
}

/// Lowest and highest analog value of a stretch; both NaN when a value in it is NaN.
struct ValueRange {
    double low = 0, high = 0;
    static ValueRange combine(const ValueRange& a, const ValueRange& b) {
        if (a.hasNaN() || b.hasNaN()) {
            return a.hasNaN() ? a : b;
        }
        return {a.low < b.low ? a.low : b.low, a.high > b.high ? a.high : b.high};
    }
    bool hasNaN() const { return low != low; }
};

/// What the binary texts of a stretch look like, enough to know each bit's lowest and highest
/// level: whether every text has the same length with only "0" and "1" as its bits (every
/// character but the last, at most TrackedBits of them), and for each bit which levels occur.
struct BitLevels {
    static constexpr std::size_t TrackedBits = 10;
    std::uint8_t length = 0; ///< the common length of the texts, 0 when they are not all alike
    std::uint16_t zeros = 0; ///< bit k - 1 set: some text has "0" as bit k
    std::uint16_t ones = 0;  ///< bit k - 1 set: some text has "1" as bit k
    /// The levels of one text; a text that is not plain bits gets length 0.
    static BitLevels of(const std::string& text);
    static BitLevels combine(const BitLevels& a, const BitLevels& b) {
        if (a.length != b.length || !a.regular()) {
            return {};
        }
        return {a.length, std::uint16_t(a.zeros | b.zeros), std::uint16_t(a.ones | b.ones)};
    }
    /// Every text of the stretch has `length` characters and plain bits.
    bool regular() const { return length != 0; }
};

/// Where a series' times turn back: the indices (after 0) at which a new stretch of samples whose
/// times never decrease begins, because the time there is lower than the one before or either
/// of the two is NaN (so a NaN time is a stretch of its own). A series whose times turn back more
/// often than a stretch-by-stretch walk is worth gives up the list.
struct TimeBreaks {
    std::vector<std::size_t> starts; ///< in increasing order
    bool tooMany = false;            ///< the list was given up; `starts` is then empty

    /// Forgets the breaks; a series of `cells` samples keeps at most MaxFor(cells) of them.
    void reset(std::size_t cells);
    /// Notes sample i (i > 0) with time t after one with time `before`.
    void note(std::size_t i, double before, double t) {
        if (!(t >= before) && !tooMany) {
            add(i);
        }
    }
    /// At most one break per 256 samples, and at least 64: memory a small fraction of the store's.
    static std::size_t MaxFor(std::size_t cells) { return cells / 256 + 64; }

private:
    void add(std::size_t i);
    std::size_t max_ = 0;
};

/// Four arrays with cells 0 .. N, re-created together by the plot reset. Cells are appended in
/// index order and never changed; a write beyond the last cell stores nothing. Capacity is
/// reserved up front, so appending never reallocates and untouched cells cost no memory.
///
/// Beside the arrays the store keeps, for each series, a block summary (the analog values' range,
/// the binary texts' bit levels) and where its times turn back (TimeBreaks), over the samples
/// whose value (text) and time are both stored. The full redraw reads them to draw a stretch of
/// samples that falls in one pixel column without walking it.
class SampleStore {
public:
    /// Bytes one index of the store takes: value and time of an analog sample, time of a binary
    /// sample and its text (held inline, without an allocation of its own, up to 15 characters),
    /// and the share of the summaries.
    static constexpr std::size_t BytesPerCell = 3 * sizeof(double) + sizeof(std::string) + 1;

    /// The largest number of cells per array a store may have on this machine: as many as fit in
    /// a quarter of the physical memory at BytesPerCell each (1e9 bytes of memory are assumed
    /// when the system does not tell). A point count beyond it (1e12, 1e308) is refused up front
    /// rather than left to exhaust the memory while samples arrive.
    static std::size_t MaxCells();
    /// Makes MaxCells() count on this many bytes of memory instead of the physical memory, for
    /// the whole process (0 or less: the physical memory again). Tests and the fuzzer model a
    /// smaller computer with it.
    static void AssumeMemory(double bytes);

    /// Discards the old contents and makes room for N + 1 cells per array, where N is maxSamples
    /// rounded half to even. Throws Failure, changing nothing, when N is negative, not a number,
    /// or larger than MaxCells() allows (or the memory cannot be had).
    void Recreate(double maxSamples);

    /// Number of cells per array (N + 1); 0 before the first Recreate.
    std::size_t cells() const { return cells_; }

    /// Writes one cell; throws Failure when index lies beyond the last cell.
    void SetAnalogVal(std::int64_t index, double value);
    void SetAnalogTime(std::int64_t index, double time);
    void SetBinBits(std::int64_t index, std::string bits);
    void SetBinTime(std::int64_t index, double time);

    /// Stored cells, in index order (a series may hold fewer cells than its count).
    const std::vector<double>& AnalogVal() const { return analogVal_; }
    const std::vector<double>& AnalogTime() const { return analogTime_; }
    const std::vector<std::string>& BinBits() const { return binBits_; }
    const std::vector<double>& BinTime() const { return binTime_; }

    /// Where the analog (binary) times of the stored samples turn back.
    const TimeBreaks& AnalogBreaks() const { return analogBreaks_; }
    const TimeBreaks& BinBreaks() const { return binBreaks_; }
    /// The range of the analog values [from, to), from < to <= the stored samples of the series.
    ValueRange AnalogRange(std::size_t from, std::size_t to) const;
    /// The bit levels of the binary texts [from, to), from < to <= the stored samples.
    BitLevels BinLevels(std::size_t from, std::size_t to) const;

private:
    /// Cells per array up to which a Recreate of the same size empties the arrays in place.
    static constexpr std::size_t ClearedInPlace = std::size_t(1) << 16;

    /// Replaces the arrays and summaries with empty ones with room for `cells` cells; Failure
    /// when there is not enough memory (the store is then unchanged).
    void MakeRoom(std::size_t cells);
    template <typename T> void Set(std::vector<T>& cells, std::int64_t index, T value);
    /// Brings the summaries up to the samples that have both their cells.
    void Summarise();
    void RebuildSummaries();

    std::size_t cells_ = 0;
    std::vector<double> analogVal_;
    std::vector<double> analogTime_;
    std::vector<std::string> binBits_;
    std::vector<double> binTime_;

    /// 64 values a block add a quarter of a byte to the 16 of an analog sample; binary samples
    /// take 40 bytes and their texts are slower to read one by one, so their blocks are shorter.
    BlockSummary<ValueRange, 64> analogSummary_;
    BlockSummary<BitLevels, 16> binSummary_;
    TimeBreaks analogBreaks_;
    TimeBreaks binBreaks_;
};

} // namespace trazeline
