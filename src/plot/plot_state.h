// The main window's plot state, grouped in small plain structs with their start values.
#pragma once

#include "core/framing.h"
#include "plot/sample_store.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace trazeline {

/// Axis limits and acquisition settings. Changed only through the apply operations of the entry
/// fields (and AMUL / PNTS directives for AMul and MaxSamples).
struct PlotLimits {
    double AMin = 0;         ///< analog value at the bottom edge
    double AMax = 250;       ///< analog value at the top edge
    double TMin = 0;         ///< seconds since the reset at the left edge
    double TMax = 100;       ///< seconds since the reset at the right edge (a time, not a span)
    double AMul = 1;         ///< factor applied to each incoming analog value
    double MaxSamples = 200; ///< number of data points to collect; kept unrounded
};

/// The sample store with its two counts (counts may run past the store's last cell).
struct PlotSamples {
    SampleStore store;
    std::int64_t AnalogCount = 0; ///< analog samples since the reset = next analog index
    std::int64_t BinCount = 0;    ///< binary samples since the reset = next binary index
};

/// The latest samples, for the data log and the incremental binary trace.
struct LastSamples {
    std::optional<double> LastValue;     ///< last analog value (after the multiplier)
    std::optional<std::string> LastBits; ///< last binary text with its CR; "0" after a reset
    std::optional<double> BinPrevTime;   ///< time of the previous binary sample; empty = none
};

/// The numbers the readouts txtMaxVal, txtMinVal and TxtCurrentSample show, kept beside their
/// texts so that a sample is compared with a number rather than with text read back. Each is
/// what the leading-number reading gives for its field's text; empty while that text is empty.
/// A user who types into a readout sets its number too (Readout_Edited).
struct ReadoutNumbers {
    std::optional<double> Max;
    std::optional<double> Min;
    std::optional<double> Count = 0.0; ///< the point count shown: "0" at the start
};

/// Hand-over from the full redraw to the incremental analog drawing.
struct RedrawHandOver {
    std::optional<double> RedrawLastX; ///< time of the last stored analog sample redrawn
    std::optional<double> RedrawLastY; ///< its canvas y
    bool ResumeFromRedraw = false;     ///< the next analog piece starts at RedrawLastX/Y
    /// The redraw's own previous analog point, kept between redraws.
    std::optional<double> PrevPointX, PrevPointY;
};

/// What the full redraw holds back and remembers between calls (plot/redraw.cpp).
struct RedrawState {
    /// The range a held redraw is to draw.
    struct Held {
        bool pending = false;
        PlotLimits limits;
        float left = 0, top = 0, width = 1, height = 1; ///< the canvas's scale
    };
    /// The limits (low, high) the redraw last wrote all tick labels for.
    struct LabelsShown {
        std::optional<std::array<double, 2>> values, times;
    };

    /// A row of range directives redraws once: each redraw wipes out the one before it, and
    /// nothing else draws or reads the canvas in between (DispatchLines flushes the held redraw
    /// before any other line; the reset, which wipes the canvas, drops it).
    bool hold = false;
    Held held;
    LabelsShown labelsShown;
};

/// State of the receive handler kept for the whole run; the plot reset leaves it alone.
struct ReceiveState {
    std::optional<double> PrevX; ///< time of the analog point drawn last (empty reads as 0)
    std::optional<double> PrevY; ///< canvas y of that point
    std::string PrevBits;        ///< text of the previous binary sample; empty = none yet
    bool InComm = false;         ///< a receive run is active; no second run nests in it
    /// Cuts what the port delivers into lines; keeps an unfinished line between runs.
    core::LineFramer Framer;
    bool QuietEndArmed = false; ///< a run is due when the kept line's quiet budget is used up
};

/// Clock values and the overload counter.
struct TimeBase {
    /// Steady-clock reading at the last reset, microseconds: time zero of the plot.
    std::optional<std::int64_t> StartTime;
    std::int16_t LineCount = 0; ///< lines taken since the last one-second tick
};

/// How the time scroll bar's positions map onto seconds (core/time_base.h).
struct TimeScroll {
    std::int64_t SecondsPerStep = 1; ///< position p is the window starting at p × this
};

/// Flags shared between handlers.
struct ViewFlags {
    bool SpanListBusy = false;       ///< the SPAN directive is walking the preset list
    std::optional<float> ZoomStartX; ///< where the last Shift-press on the plot began
    std::optional<float> ZoomStartY;
};

} // namespace trazeline
