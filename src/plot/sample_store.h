// The sample store: two independent series, analog and binary, sized once per plot reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trazeline {

/// Four arrays with cells 0 .. N, re-created together by the plot reset. Cells are appended in
/// index order and never changed; a write beyond the last cell stores nothing. Capacity is
/// reserved up front, so appending never reallocates and untouched cells cost no memory.
class SampleStore {
public:
    /// Bytes one index of the store takes: value and time of an analog sample, time of a binary
    /// sample and its text (held inline, without an allocation of its own, up to 15 characters).
    static constexpr std::size_t BytesPerCell = 3 * sizeof(double) + sizeof(std::string);

    /// The largest number of cells per array a store may have on this machine: as many as fit in
    /// a quarter of the physical memory at BytesPerCell each (1e9 bytes of memory are assumed
    /// when the system does not tell). A point count beyond it (1e12, 1e308) is refused up front
    /// rather than left to exhaust the memory while samples arrive.
    static std::size_t MaxCells();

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

private:
    template <typename T> void Set(std::vector<T>& cells, std::int64_t index, T value);

    std::size_t cells_ = 0;
    std::vector<double> analogVal_;
    std::vector<double> analogTime_;
    std::vector<std::string> binBits_;
    std::vector<double> binTime_;
};

} // namespace trazeline
