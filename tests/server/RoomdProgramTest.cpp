/*
 * Starts the built pennaquil-roomd as a child process and checks its first line of output and its
 * exit code.
 */
#include "tests/support/SpawnedProgram.h"

#include <gtest/gtest.h>

namespace
{
using pq::testing::SpawnedProgram;

TEST(RoomdProgram, PrintsItsAddressAndASecondOneOnThatPortExitsQuietly)
{
    SpawnedProgram first(SpawnedProgram::Roomd(), {"--port", "0"});
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_TRUE(first.firstLine.starts_with(prefix)) << first.firstLine;
    const std::string port = first.firstLine.substr(prefix.size(), first.firstLine.size() - prefix.size() - 1);

    // The true merges stderr into the captured output, so firstLine can hold the complaint.
    SpawnedProgram second(SpawnedProgram::Roomd(), {"--port", port, "--idle-exit", "120"}, true);
    EXPECT_NE(second.firstLine.find("cannot listen"), std::string::npos) << second.firstLine;
    EXPECT_EQ(second.ExitCode(), 0);
}

TEST(RoomdProgram, RefusesOptionsItDoesNotKnow)
{
    // A value that is no number, an unknown option and a missing value.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--port", "x"}, std::vector<std::string>{"--bogus", "1"},
                                                  std::vector<std::string>{"--port"}})
    {
        SpawnedProgram roomd(SpawnedProgram::Roomd(), args, true);
        EXPECT_EQ(roomd.ExitCode(), 2) << roomd.firstLine;
    }
}
}
