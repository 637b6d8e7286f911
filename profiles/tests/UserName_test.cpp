/*
 * Checks the player-name rule case by case: UserNameIsValid is judged for both its answer and its
 * too-long flag, then against every refused character and a null name, and UserNameIsAcceptable
 * adds that the name must also fit a player file.
 */
#include "UserName.h"

#include <gtest/gtest.h>

#include <string>

TEST(UserNameTest, TheNameRule)
{
    // Names of 19 characters pass, while 20 fail with the too-long flag set.
    const std::string nineteen(19, 'a'), twenty(20, 'a');
    const struct
    {
        std::string name;
        bool valid, tooLong;
    } cases[] = {
        {"Tester", true, false},        {"A", true, false},
        {nineteen, true, false},        {twenty, false, true},
        {"", false, false},             {" Ann", false, false},
        {"\tAnn", false, false},        {"Ann ", false, false},
        {"Ann\t", false, false},        {"A.n.n", true, false},
        {"A.n.n.a", false, false},      {"Mary Jo Smith", true, false},
        {"Ma ry Jo Smith", false, false}, {"Jean-Luc-P", true, false},
        {"Jean-Luc-P-Q", false, false}, {"UnSeLeCtEd", false, false},
        {"xxFERNBROOKSxx", false, false}, {"fb monitor", false, false},
        {"Not Selected", false, false}, {"Sunset", false, false}, // "unset" anywhere
        {"O'Neil", false, false},       {"a_b", false, false},
        {"x?", false, false},           {"50%", false, false},
        {"Dave99", true, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE("<" + c.name + ">");
        // The flag starts opposite to the expected value, so the check proves the call writes it
        // rather than leaving it alone.
        bool tooLong = !c.tooLong;
        EXPECT_EQ(UserNameIsValid(c.name.c_str(), USER_NAME_MAX_LENGTH_RULE, &tooLong), c.valid);
        EXPECT_EQ(tooLong, c.tooLong);
    }
    // Every one of the 28 refused characters, between letters.
    for (char c : std::string("\t\"'{}[]|\\/!@#$%^&*()_+:;<>,?"))
    {
        // Letters on both sides keep the leading and trailing blank rule out, so any refusal comes
        // from the character itself.
        std::string name = std::string("Ab") + c + "cd";
        SCOPED_TRACE(name);
        EXPECT_FALSE(UserNameIsValid(name.c_str(), USER_NAME_MAX_LENGTH_RULE, nullptr));
    }
    EXPECT_FALSE(UserNameIsValid(nullptr, USER_NAME_MAX_LENGTH_RULE, nullptr));
    // A name the rule allows but a player file cannot carry (a byte Windows-1252 leaves
    // undefined) is not acceptable; letters beyond ASCII are.
    EXPECT_TRUE(UserNameIsValid("Zo\x81", USER_NAME_MAX_LENGTH_RULE, nullptr));
    EXPECT_FALSE(UserNameIsAcceptable("Zo\x81", nullptr));
    EXPECT_TRUE(UserNameIsAcceptable("Zo\xEB M\xFCller", nullptr));
    EXPECT_TRUE(UserNameIsAcceptable("Mary Jo", nullptr));
}
