/*
 * Checks that CException builds its what() text as message(location:line) and that the text
 * survives copying and catching as std::exception.
 */
#include "CException.h"

#include <gtest/gtest.h>

using Norvane::CException;

TEST(CException, TextJoinsMessageLocationAndLine)
{
    struct Case
    {
        std::string message;
        const char* location;
        int line;
        std::string expected;
    };
    // An empty message, a zero line and a negative line are formatted like any other.
    const Case cases[] = {
        {"[ModMatrixManager] must declare at least one gui_amounts node", "Create", 299,
         "[ModMatrixManager] must declare at least one gui_amounts node(Create:299)"},
        {"", "f.cpp", 1, "(f.cpp:1)"},
        {"m", "loc", 0, "m(loc:0)"},
        {"m", "loc", -12, "m(loc:-12)"},
        {"m", "/src/a/b.cpp", 7, "m(/src/a/b.cpp:7)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CException(c.message, c.location, c.line).what(), c.expected);
}

TEST(CException, CopiesKeepTextAndCatchAsStdException)
{
    try
    {
        NORVANE_THROW("bad");
    }
    catch (const std::exception& e)
    {
        const std::string text = e.what();
        // Only the start and the file name are compared, because NORVANE_THROW supplies the
        // location itself and the line number shifts with edits.
        EXPECT_EQ(text.rfind("bad(", 0), 0u);
        EXPECT_NE(text.find("CExceptionTest.cpp:"), std::string::npos);
    }
    CException original("x", "y", 3);
    CException copy = original;
    EXPECT_STREQ(copy.what(), "x(y:3)");
}
