// Reading a directive's keyword and argument, and an on/off argument.
#include "core/directive_text.h"

#include <gtest/gtest.h>

#include <string>

namespace trazeline::core {
namespace {

TEST(DirectiveText, KeywordIsTheFourCharactersAfterTheMarkInUpperCase) {
    struct Case {
        std::string line;
        std::string keyword;
        std::string argument;
    };
    // The keyword has a fixed length, so "!span0,5000" needs no blank before its argument. A
    // closing carriage return is dropped from the argument, but in "!AM\r" it falls within the
    // four characters and stays in the keyword. The byte \xe9 passes through unchanged.
    const Case cases[] = {
        {"!SPAN 0,200\r", "SPAN", " 0,200"},
        {"!span0,5000\r", "SPAN", "0,5000"},
        {"!TITL  Two  Blanks \r", "TITL", "  Two  Blanks "},
        {"!PlOt on", "PLOT", " on"},
        {"!RSET\r", "RSET", ""},
        {"!RSET", "RSET", ""},
        {"!AM\r", "AM\r", ""},
        {"!", "", ""},
        {"", "", ""},
        {"!b\xe9ll x\r", "B\xe9LL", " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        EXPECT_EQ(DirectiveKeyword(c.line), c.keyword);
        EXPECT_EQ(DirectiveArgument(c.line), c.argument);
    }
}

// The letters count even inside a word, as in "Cotton", but they must be adjacent, and a zero does
// not pass for an O.
TEST(DirectiveText, OnWhereverTheTwoLettersStandInAnyCase) {
    for (const char* on : {" ON", "on", "oN", "Cotton", "xxONxx"}) {
        EXPECT_TRUE(ArgumentIsOn(on)) << on;
    }
    for (const char* off : {" OFF", "", "O N", "0N", " of"}) {
        EXPECT_FALSE(ArgumentIsOn(off)) << off;
    }
}

} // namespace
} // namespace trazeline::core
