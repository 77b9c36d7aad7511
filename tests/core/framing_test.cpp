// Cutting bytes and arrival times into lines: the three line ends, the quiet end, the size limit
// and the drop after a device came back.
#include "core/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trazeline::core {
namespace {

using Lines = std::vector<std::string>;

// The budget as a bare count in microseconds, so that cases can place arrivals right at its edge.
// The deadline is inclusive: text arriving after Quiet - 1 joins the kept line, text arriving
// after Quiet finds that line already ended.
constexpr std::int64_t Quiet = QuietBudget.count();

/// One piece of text and the time it arrives, in microseconds.
struct Piece {
    std::string text;
    // Cases whose text comes in a single read leave the time out and start at 0.
    std::int64_t atUs = 0;
};

/// The lines the pieces give, the quiet being looked at just before each piece arrives and
/// once more long after the last.
Lines Frame(const std::vector<Piece>& pieces, LineFramer framer = {}) {
    Lines lines;
    std::int64_t last = 0;
    for (const Piece& piece : pieces) {
        // The quiet has to be looked at before the new text goes in, because Take moves the quiet
        // end on. With "12" at 0 and "3\r" at Quiet this gives "12" and then "3"; the other order
        // would join them to "123".
        if (std::optional<std::string> quiet = framer.EndIfQuiet(piece.atUs)) {
            lines.push_back(*quiet);
        }
        framer.Take(piece.text, piece.atUs, lines);
        last = piece.atUs;
    }
    // Ten budgets after the last arrival is past the deadline of whatever is still kept, so
    // unfinished text such as the "x" after three limits comes out as a line. When nothing is
    // kept, no line is added.
    if (std::optional<std::string> quiet = framer.EndIfQuiet(last + 10 * Quiet)) {
        lines.push_back(*quiet);
    }
    return lines;
}

/// Pieces of a stream and the lines they give.
struct Case {
    const char* name;
    std::vector<Piece> pieces;
    Lines lines;
};

/// A line of exactly the size limit.
const std::string Limit(LineTextLimit, 'y');

TEST(LineFraming, CrLfAndLfEachEndALineAndTheLineIsTheSameWhicheverEnd) {
    // A CR ends the line at once, and an LF directly after it is swallowed, even five budgets
    // later. So "\r\r\n\n\n\r" splits into CR, CR LF, LF, LF, CR and gives five empty lines. The
    // limit also ends a line at once, and one following line end belongs to it; a second makes an
    // empty line. The quiet counts from the last text, so "Cal" may grow for nearly three budgets.
    // The string holding a zero byte needs its explicit length, or it would stop there.
    const Case cases[] = {
        {"CR", {{"12\r-4.5\r!PLOT ON\r"}}, {"12", "-4.5", "!PLOT ON"}},
        {"CR LF", {{"12\r\n-4.5\r\n!PLOT ON\r\n"}}, {"12", "-4.5", "!PLOT ON"}},
        {"LF", {{"12\n-4.5\n!PLOT ON\n"}}, {"12", "-4.5", "!PLOT ON"}},
        {"mixed", {{"a\rb\nc\r\nd"}}, {"a", "b", "c", "d"}},
        {"empty lines", {{"\r\r\n\n\n\r"}}, {"", "", "", "", ""}},
        {"LF then CR is two ends", {{"a\n\rb\r"}}, {"a", "", "b"}},
        {"CR and LF in separate reads", {{"a\r", 0}, {"\nb\r", 1000}, {"\n", 2000}}, {"a", "b"}},
        {"LF of a CR LF after a long pause",
         {{"a\r", 0}, {"\n", 5 * Quiet}, {"b\r\n", 6 * Quiet}},
         {"a", "b"}},
        {"a line end after a quiet end is an empty line",
         {{"12", 0}, {"\r\n", 2 * Quiet}},
         {"12", ""}},
        {"a pause within the budget joins", {{"12", 0}, {"3\r", Quiet - 1}}, {"123"}},
        {"a pause of the budget ends the line", {{"12", 0}, {"3\r", Quiet}}, {"12", "3"}},
        {"slow text never ages out",
         {{"Cal", 0}, {".", Quiet - 1}, {".", 2 * Quiet - 2}, {" done\n", 3 * Quiet - 3}},
         {"Cal.. done"}},
        {"other control characters are text",
         {{std::string("a\tb\x1b\0c\r", 7)}},
         {std::string("a\tb\x1b\0c", 6)}},
        {"the limit ends a line at once", {{Limit}}, {Limit}},
        {"the limit and CR are one line", {{Limit + "\rz\r"}}, {Limit, "z"}},
        {"the limit and LF are one line", {{Limit + "\nz\r"}}, {Limit, "z"}},
        {"the limit and CR LF are one line", {{Limit + "\r\nz\r"}}, {Limit, "z"}},
        {"the limit's end may come late",
         {{Limit, 0}, {"\r", 3 * Quiet}, {"\n", 4 * Quiet}},
         {Limit}},
        {"a second end after the limit is an empty line", {{Limit + "\r\r"}}, {Limit, ""}},
        {"text beyond the limit starts the next line", {{Limit + "yy\r"}}, {Limit, "yy"}},
        {"three limits in one read", {{Limit + Limit + Limit + "x"}}, {Limit, Limit, Limit, "x"}},
        {"the limit reached over reads",
         {{Limit.substr(0, 10), 0}, {Limit.substr(10) + "\r\n5\r", 10}},
         {Limit, "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines lines = Frame(c.pieces);
        // A fatal check, since the loop below indexes the expected lines by the count of the
        // actual ones.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].size(), c.lines[k].size()) << "line " << k;
            EXPECT_EQ(lines[k], c.lines[k]) << "line " << k;
        }
    }
}

TEST(LineFraming, KeepsTheUnfinishedLineWithTheTimeItsLastTextCame) {
    LineFramer framer;
    Lines lines;
    framer.Take("5\r1", 1000, lines);
    EXPECT_EQ(lines, Lines{"5"});
    EXPECT_TRUE(framer.Holding());
    EXPECT_EQ(framer.Kept(), "1");
    framer.Take("2", 5000, lines);
    // The deadline follows the text that came at 5000, not the "1" that began the line at 1000.
    EXPECT_EQ(framer.QuietEndUs(), 5000 + Quiet);
    EXPECT_EQ(framer.EndIfQuiet(5000 + Quiet - 1), std::nullopt);
    EXPECT_EQ(framer.EndIfQuiet(5000 + Quiet), "12");
    EXPECT_FALSE(framer.Holding());
    EXPECT_EQ(framer.EndIfQuiet(100 * Quiet), std::nullopt) << "nothing kept, no line";
    EXPECT_EQ(framer.EndNow(), std::nullopt);
    // An empty read must not count as text: the later quiet check would otherwise give an empty
    // line.
    framer.Take("", 200 * Quiet, lines);
    EXPECT_EQ(framer.EndIfQuiet(300 * Quiet), std::nullopt) << "no text, no empty line";
    EXPECT_EQ(lines, Lines{"5"});
}

TEST(LineFraming, FirstLineAfterADropIsDroppedHoweverItEnds) {
    // In "an LF first" the setup's line ended in a CR. If that were still remembered, the LF would
    // be swallowed and "5" would be the dropped line; instead the LF ends an empty first line and
    // "5" survives. In "CR, its LF later" the LF belongs to the dropped line's own CR and adds
    // nothing.
    const Case cases[] = {
        {"CR", {{"0001\r2\r"}}, {"2"}},
        {"CR LF", {{"01\r\n3\r\n"}}, {"3"}},
        {"CR, its LF later", {{"01\r", 0}, {"\n3\n", 5 * Quiet}}, {"3"}},
        {"LF", {{"1\n4\n"}}, {"4"}},
        {"a line end first", {{"\r\n5\r"}}, {"5"}},
        {"an LF first", {{"\n5\r"}}, {"5"}},
        {"quiet", {{"00", 0}, {"6\r", 2 * Quiet}}, {"6"}},
        {"the limit", {{Limit + "\r7\r"}}, {"7"}},
        {"only the first line", {{"x\ry\rz\r"}}, {"y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFramer framer;
        Lines before;
        framer.Take("1000001\r", 0, before); // its last end was a CR: the drop ignores that
        framer.DropFirstLine();
        std::vector<Piece> pieces = c.pieces;
        // Frame takes the framer by value, so it goes on from a copy that carries the pending
        // drop.
        EXPECT_EQ(Frame(pieces, framer), c.lines);
    }
}

TEST(LineFraming, ResetForgetsTheKeptTextAndTheLastEnd) {
    LineFramer framer;
    Lines lines;
    framer.Take("12\r", 0, lines);
    framer.Take("3", 10, lines);
    framer.Reset();
    // Had "3" survived the reset, this LF would end it and give "3". With nothing kept and no CR
    // before it, the LF ends an empty line.
    framer.Take("\n4\r", 20, lines);
    EXPECT_EQ(lines, (Lines{"12", "", "4"})) << "the LF no longer follows a CR";
}

TEST(LineFraming, CutLinesEndsTheLastLineWithoutAnEnd) {
    // Text left at the end becomes a line, but a final line end does not open another: "1\r" is
    // one line and "" is none. The extra parentheses keep the commas in the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(CutLines("1\r2\r\n3"), (Lines{"1", "2", "3"}));
    EXPECT_EQ(CutLines("1\r"), Lines{"1"});
    EXPECT_EQ(CutLines("\r"), Lines{""});
    EXPECT_EQ(CutLines(""), Lines{});
}

} // namespace
} // namespace trazeline::core
