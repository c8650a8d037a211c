/*
 * Drives the built game through two scripted runs and judges them from outside, by exit status,
 * log, screenshots and the saved avatar file. RunProgram launches the binary in a folder and
 * returns its status with its log, which the later checks print when they fail. Both runs share
 * one data folder, so the order matters: the first creates the avatar that the second repaints.
 * The test ends by comparing the avatar file's text before and after the editor run.
 */
#include "tests/support/GameHarness.h"

#include "engine/assets/Image.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace pq
{
namespace
{
// A file that can't be opened reads as an empty string, not as an error.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs the program offscreen on the folder's data with a script; the exit status and its output.
std::pair<int, std::string> RunProgram(const std::filesystem::path& folder, const std::string& scriptName, const std::string& arguments)
{
    const std::filesystem::path binary = BuildFolder() / "pennaquil";
    // The cd makes the data folder, the script, the screenshots and the log relative to this
    // folder. The log is named after the script, so the second run leaves first-run.script.log in
    // place.
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + binary.string() +
        "' --data-dir data --seed 5 --offscreen " + arguments + " --script " + scriptName + " > " + scriptName + ".log 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a packed wait status, so an exit code has to be unpacked before it is
    // compared. Anything but a normal exit becomes -1, which can't be mistaken for success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(folder / (scriptName + ".log"))};
}

// A failed ASSERT leaves only this helper: the remaining pictures go unchecked, but the calling
// test carries on.
void ExpectPictures(const std::filesystem::path& folder, std::initializer_list<const char*> shots, const std::string& output)
{
    for (const char* shot : shots)
    {
        const auto image = Image::LoadPng((folder / shot).string());
        ASSERT_TRUE(image != nullptr) << shot << " was written\n" << output;
        EXPECT_GT(image->Width(), 0);
    }
}
}

TEST(EndToEnd, AFreshPlayerGetsAFirstAvatarOnceThenRepaintsItInTheEditor)
{
    if (!std::filesystem::exists(BuildFolder() / "pennaquil"))
    {
        GTEST_SKIP() << "the game's program is not built";
    }
    const std::filesystem::path folder = BuildFolder() / "e2e-avatars";
    // Data left from an earlier run would make the player no longer new, and old pictures could
    // satisfy the checks.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // The inner block closes the stream, so the script is fully on disk before the program
        // reads it.
        std::ofstream out(folder / "first-run.script");
        out << "# consent, the first-run avatar, home\n"
               "wait-for PrivacyPopup(Clone)/ButtonsGroup/ContinueButton 15\n"
               "tap PrivacyPopup(Clone)/ButtonsGroup/ContinueButton\n"
               "wait-for AvatarPanel/ButtonsGroup/ContinueButton 15\n"
               "wait 0.5\n"
               "screenshot random-avatar.png\n"
               "tap AvatarPanel/ButtonsGroup/ChangeButton\n"
               "wait 1\n"
               "tap AvatarPanel/ButtonsGroup/ContinueButton\n"
               "wait-for SettingsButton 15\n"
               "expect SettingsButton\n"
               "quit\n";
    }
    const auto [firstStatus, firstOutput] = RunProgram(folder, "first-run.script", "");
    ASSERT_EQ(firstStatus, 0) << firstOutput;
    ExpectPictures(folder, {"random-avatar.png"}, firstOutput);
    const std::filesystem::path avatarFile = folder / "data" / "dat" / "dat1.json";
    ASSERT_TRUE(std::filesystem::exists(avatarFile)) << "the first avatar is saved\n" << firstOutput;
    // Read now because the editor run writes to the same file.
    const std::string firstAvatar = ReadFile(avatarFile);

    {
        std::ofstream out(folder / "editor.script");
        out << "# swipe away and back, paint, Back, Continue\n"
               "wait-for FlagCountText 10\n"
               "wait 1\n"
               "screenshot editor-start.png\n"
               "swipe 900 740 200 740 0.4\n"
               "wait 3\n"
               "swipe 200 740 900 740 0.4\n"
               "wait 3\n"
               "tap ColorButton4\n"
               "touch 540 740\n"
               "tap ColorButton15\n"
               "touch 380 640\n"
               "wait 1\n"
               "screenshot editor-painted.png\n"
               "tap BackButton\n"
               "wait-for ChangeAvatarPopup(Clone) 3\n"
               "wait 0.5\n"
               "screenshot change-popup.png\n"
               "tap ChangeAvatarPopup(Clone)/ButtonsGroup/ContinueButton\n"
               "wait-for loadingPopup(Clone) 3\n"
               "wait 2\n"
               "quit\n";
    }
    // Starts directly in the editor scene on the data the first run left, so this script has no
    // consent or first-avatar steps.
    const auto [editorStatus, editorOutput] = RunProgram(folder, "editor.script", "--scene CustomFlagScene");
    ASSERT_EQ(editorStatus, 0) << editorOutput;
    ExpectPictures(folder, {"editor-start.png", "editor-painted.png", "change-popup.png"}, editorOutput);
    EXPECT_NE(ReadFile(avatarFile), firstAvatar) << "the avatar file was rewritten\n" << editorOutput;
}
}
