// Limits, file names and texts of the stream interpreter, with their units.
#pragma once

#include <cstdint>

namespace trazeline::stream {

/// Timer1's period: the overload count starts again.
constexpr int OverloadPeriodMs = 1000; // milliseconds
/// Lines one Timer1 period may bring before the overload stop.
constexpr std::int16_t OverloadLines = 350; // per OverloadPeriodMs

// The quiet budget and the size limit of a line: core/framing.h.

/// The message list keeps at most this many items.
constexpr int MaxMessages = 500;
/// A row of the message list shows at most this many characters of its message, and its tooltip
/// at most MaxMessageToolTip; the log and the item keep the whole message.
constexpr int MaxShownMessage = 1000;   // characters
constexpr int MaxMessageToolTip = 4000; // characters

/// A log whose writes fail is tried again this often, its records waiting in memory meanwhile.
constexpr long long LogRetryMs = 1000; // milliseconds

/// The two logs, always in the working directory; nothing else is ever written.
constexpr const char* DataLogName = "tarnikdat.txt";
constexpr const char* MessageLogName = "tarnikmsg.txt";

constexpr const char* FileErrorText = "A file error occurred";
constexpr const char* AskDeleteDataText = "Are you sure you wish to delete the date file?";
constexpr const char* AskDeleteMessagesText = "Are you sure you wish to delete the message file?";
constexpr const char* OverloadText = "The program in unable to process the data.\r\n"
                                     "Please reduce the rate the Tarnik is transmitting data";

} // namespace trazeline::stream
