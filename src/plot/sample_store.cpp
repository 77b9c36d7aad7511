// The sample store's sizing, cell writes and block summaries.
#include "plot/sample_store.h"

#include "platform/memory.h"
#include "text/failure.h"
#include "text/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace trazeline {

// Character k of the text sets bit k in exactly one of the two masks, and the last character
// counts only towards the length: "10x" gives ones 1, zeros 2 and length 3. The size test comes
// first so that size() - 1 cannot wrap for an empty text.
BitLevels BitLevels::of(const std::string& text) {
    BitLevels levels;
    if (text.size() < 2 || text.size() - 1 > TrackedBits) {
        return levels;
    }
    for (std::size_t k = 0; k + 1 < text.size(); ++k) {
        if (text[k] == '0') {
            levels.zeros |= std::uint16_t(1u << k);
        } else if (text[k] == '1') {
            levels.ones |= std::uint16_t(1u << k);
        } else {
            return {};
        }
    }
    levels.length = std::uint8_t(text.size());
    return levels;
}

// Swapping with an empty vector gives the memory back, which clear() would not.
void TimeBreaks::reset(std::size_t cells) {
    std::vector<std::size_t>().swap(starts);
    tooMany = false;
    max_ = MaxFor(cells);
}

void TimeBreaks::add(std::size_t i) {
    // A series of 1001 cells keeps at most 1001 / 256 + 64 = 67 breaks; the 68th empties the list
    // and sets tooMany, after which note() adds nothing until the next reset.
    if (starts.size() >= max_) {
        std::vector<std::size_t>().swap(starts);
        tooMany = true;
        return;
    }
    starts.push_back(i);
}

namespace {
double assumedMemory = 0; // bytes; 0 for the physical memory
} // namespace

void SampleStore::AssumeMemory(double bytes) {
    // NaN also fails the comparison and selects the physical memory.
    assumedMemory = bytes > 0 ? bytes : 0;
}

std::size_t SampleStore::MaxCells() {
    double memory = assumedMemory > 0 ? assumedMemory : PhysicalMemoryBytes();
    if (memory <= 0) {
        memory = 1e9; // the system does not tell
    }
    // With a 32-byte std::string a cell takes 57 bytes, so 1e9 bytes of memory allow 4385964
    // cells.
    return static_cast<std::size_t>(memory / 4 / double(BytesPerCell));
}

void SampleStore::Recreate(double maxSamples) {
    const double n = RoundHalfEven(maxSamples);
    // Written as a negation so that NaN is refused too.
    if (!(n >= 0)) {
        throw Failure("the number of data points cannot be negative", {"txtMaxSamples"});
    }
    // Compared as doubles before the cast below, because converting a double too large for
    // std::size_t is undefined. Infinity is refused here as well.
    if (n + 1 > double(MaxCells())) {
        throw Failure("the number of data points is larger than this computer can store",
                      {"txtMaxSamples"});
    }
    // Cell 0 counts too: 2.5 rounds to 2 and gives 3 cells.
    const auto cells = static_cast<std::size_t>(n) + 1;
    if (cells == cells_ && cells <= ClearedInPlace) {
        // A small store of the same size is emptied where it is: setting one aside and making
        // room for the next costs more than clearing it, for a plot that restarts often.
        analogVal_.clear();
        analogTime_.clear();
        binBits_.clear();
        binTime_.clear();
        analogSummary_.clear();
        binSummary_.clear();
    } else {
        MakeRoom(cells);
    }
    // Whatever can throw has run by now, and resetting the breaks allocates nothing, so a failed
    // Recreate leaves breaks and cell count matching the old arrays.
    analogBreaks_.reset(cells);
    binBreaks_.reset(cells);
    cells_ = cells;
}

// Everything is reserved in local vectors first, and the members are replaced only once all of it
// has succeeded. Old and new arrays therefore exist side by side until the function returns, when
// the locals release the old ones.
void SampleStore::MakeRoom(std::size_t cells) {
    std::vector<double> analogVal, analogTime, binTime;
    std::vector<std::string> binBits;
    try {
        analogVal.reserve(cells);
        analogTime.reserve(cells);
        binBits.reserve(cells);
        binTime.reserve(cells);
    } catch (const std::bad_alloc&) {
        throw Failure("not enough memory for the number of data points", {"txtMaxSamples"});
    } catch (const std::length_error&) {
        throw Failure("not enough memory for the number of data points", {"txtMaxSamples"});
    }
    decltype(analogSummary_) analogSummary;
    decltype(binSummary_) binSummary;
    try {
        analogSummary.reset(cells);
        binSummary.reset(cells);
    } catch (const std::bad_alloc&) {
        throw Failure("not enough memory for the number of data points", {"txtMaxSamples"});
    }
    analogVal_.swap(analogVal);
    analogTime_.swap(analogTime);
    binBits_.swap(binBits);
    binTime_.swap(binTime);
    analogSummary_ = std::move(analogSummary);
    binSummary_ = std::move(binSummary);
}

template <typename T> void SampleStore::Set(std::vector<T>& series, std::int64_t index, T value) {
    // The sign is tested before the conversion, which would turn a negative index into a huge one.
    // With 1001 cells the last valid index is 1000.
    if (index < 0 || std::size_t(index) >= cells_) {
        throw Failure("sample index beyond the store");
    }
    const auto i = std::size_t(index);
    if (i < series.size()) {
        series[i] = std::move(value);
        // Cells are never rewritten by the program; should one be, the summaries start afresh.
        RebuildSummaries();
    } else {
        // Cells are written in index order; a skipped cell stays empty.
        series.resize(i);
        // Writing index 5 to a series of 3 fills cells 3 and 4 with 0 or an empty text. As i is
        // below cells_, this stays within the reserved capacity.
        series.push_back(std::move(value));
        Summarise();
    }
}

// Runs after each appended cell, but a series advances only when the shorter of its two arrays
// grows, so value and time may arrive in either order. The summary's own size marks where to
// resume. Times 5 then 3 at indices 0 and 1 note a break at 1.
void SampleStore::Summarise() {
    const std::size_t analog = std::min(analogVal_.size(), analogTime_.size());
    for (std::size_t i = analogSummary_.size(); i < analog; ++i) {
        analogSummary_.append({analogVal_[i], analogVal_[i]});
        if (i > 0) {
            analogBreaks_.note(i, analogTime_[i - 1], analogTime_[i]);
        }
    }
    const std::size_t binary = std::min(binBits_.size(), binTime_.size());
    for (std::size_t i = binSummary_.size(); i < binary; ++i) {
        binSummary_.append(BitLevels::of(binBits_[i]));
        if (i > 0) {
            binBreaks_.note(i, binTime_[i - 1], binTime_[i]);
        }
    }
}

// A combined block entry cannot have one sample taken out again, so an overwritten cell means
// resetting all four and letting Summarise() start from index 0. The cost grows with all the
// samples stored.
void SampleStore::RebuildSummaries() {
    analogSummary_.reset(cells_);
    binSummary_.reset(cells_);
    analogBreaks_.reset(cells_);
    binBreaks_.reset(cells_);
    Summarise();
}

// The lambda reads only the partial blocks at the ends. For [10, 200) it scans 10 to 63 and 192 to
// 199, while blocks 1 and 2 come from the summary. It reads analogVal_[a] unconditionally, hence
// the need for from < to.
ValueRange SampleStore::AnalogRange(std::size_t from, std::size_t to) const {
    return analogSummary_.query(from, to, [this](std::size_t a, std::size_t b) {
        // A plain loop over the values (the edges of a pixel column's stretch): NaN is noted
        // apart, so that the lowest and highest are plain comparisons.
        double low = analogVal_[a];
        double high = low;
        bool nan = false;
        for (std::size_t i = a; i < b; ++i) {
            const double v = analogVal_[i];
            nan |= v != v;
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        const double NaN = std::numeric_limits<double>::quiet_NaN();
        return nan ? ValueRange{NaN, NaN} : ValueRange{low, high};
    });
}

BitLevels SampleStore::BinLevels(std::size_t from, std::size_t to) const {
    return binSummary_.query(from, to, [this](std::size_t a, std::size_t b) {
        // Seeded from the first text, because a default BitLevels has length 0 and combining with
        // it would make the whole stretch irregular.
        BitLevels levels = BitLevels::of(binBits_[a]);
        for (std::size_t i = a + 1; i < b; ++i) {
            levels = BitLevels::combine(levels, BitLevels::of(binBits_[i]));
        }
        return levels;
    });
}

void SampleStore::SetAnalogVal(std::int64_t index, double value) {
    Set(analogVal_, index, value);
}
void SampleStore::SetAnalogTime(std::int64_t index, double time) {
    Set(analogTime_, index, time);
}
void SampleStore::SetBinBits(std::int64_t index, std::string bits) {
    Set(binBits_, index, std::move(bits));
}
void SampleStore::SetBinTime(std::int64_t index, double time) {
    Set(binTime_, index, time);
}

} // namespace trazeline
