/*
 * Covers sharing as the desktop does it: the link goes to the clipboard, the image is saved as a
 * PNG in a share folder, and a completion reports success at the next drain. That folder is
 * emptied for each share, so much of the code guards the recursive delete behind it. The fake at
 * the end keeps requests and completes them on demand.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "platform/share/FakeShareService.h"
#include "platform/share/LocalShareService.h"

#include <gtest/gtest.h>

#include <optional>

namespace pq::platform
{
namespace
{
class LocalShareServiceTest : public ::testing::Test
{
protected:
    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
    test::TempFolder data;
    std::vector<std::string> clipboard;
    // The service is built from the folder and the queue, and its lambda fills clipboard, so these
    // three are declared before it. The lambda stands in for the system clipboard and reports
    // success.
    LocalShareService share{data.Path(), queue, [this](const std::string& text) {
        clipboard.push_back(text);
        return true;
    }};
    LogCapture log;
    void SetUp() override { log.Silence(); }
};
}

TEST_F(LocalShareServiceTest, TheTextGoesToTheClipboardTheImageToTheShareFolderAndTheCompletionWaitsForTheNextFrame)
{
    // A leftover file shows that a new share clears the folder before it saves its own image.
    test::WriteText(data / "share/old.png", "left from the last share");
    std::optional<bool> completed;
    share.Share({Image::Solid(4, 2, Color{255, 0, 0, 255}), "Pennaquil", "https://store.example/store/apps/details?id=games.morvane.pennaquil",
                    "com.whatsapp"},
        [&](bool shared) { completed = shared; });

    // The clipboard and the file are done by the time Share returns. The completion alone waits
    // for the queue, so a caller is not called back in the middle of its own call.
    EXPECT_FALSE(completed);
    EXPECT_EQ(clipboard, (std::vector<std::string>{"https://store.example/store/apps/details?id=games.morvane.pennaquil"}));
    EXPECT_FALSE(std::filesystem::exists(data / "share/old.png"));
    std::shared_ptr<Image> saved = Image::LoadPng((data / "share/share.png").string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Width(), 4);

    queue->Drain();
    EXPECT_EQ(completed, true);
}

TEST_F(LocalShareServiceTest, ATextAloneStillCompletesAndAFailedClipboardCompletesWithFalse)
{
    std::optional<bool> first;
    share.Share({nullptr, "Pennaquil", "link", "com.whatsapp"}, [&](bool shared) { first = shared; });
    // This service shares folder and queue with the fixture's, so a single drain delivers both
    // completions.
    LocalShareService noClipboard(data.Path(), queue, [](const std::string&) { return false; });
    std::optional<bool> second;
    noClipboard.Share({nullptr, "Pennaquil", "link", "com.whatsapp"}, [&](bool shared) { second = shared; });
    queue->Drain();
    // With no image to save, success depends on the clipboard: true for the first service, false
    // for the second.
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, false);
    EXPECT_FALSE(std::filesystem::exists(data / "share/share.png"));
}

TEST_F(LocalShareServiceTest, WithoutVideoTheSdlClipboardFailsHarmlessly)
{
    // The tests start no SDL video, and the clipboard call must then return false and not crash.
    EXPECT_FALSE(LocalShareService::SetSdlClipboard("text"));
}

TEST_F(LocalShareServiceTest, TheRecursiveDeleteRefusesEveryFolderButTheWorkingOne)
{
    test::WriteText(data / "dat/dat.json", "progress");
    test::WriteText(data / "share2/keep", "x");
    // Each path leads somewhere other than the share folder. "share/.." is the data folder itself,
    // "share2" merely begins with the right name, and "dat/../share/../dat" passes through share
    // but ends in dat. A comparison of text prefixes would let some of these through.
    const std::filesystem::path refused[] = {
        data.Path(),
        data / "share/..",
        data / "dat",
        data / "share2",
        data / "dat/../share/../dat",
        "/",
    };
    for (const std::filesystem::path& folder : refused)
    {
        SCOPED_TRACE(folder.string());
        EXPECT_FALSE(ResetShareFolder(data.Path(), folder));
    }
    // The contents are checked too, because a refusal that came after part of the delete would
    // still return false.
    EXPECT_EQ(test::ReadText(data / "dat/dat.json"), "progress");
    EXPECT_TRUE(std::filesystem::exists(data / "share2/keep"));

    // A roundabout spelling with a trailing slash still resolves to share, so it is accepted. The
    // folder did not exist before and is created.
    EXPECT_TRUE(ResetShareFolder(data.Path(), data / "dat/../share/"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "share"));
    // An empty data path gives no folder to work inside, so it is refused as well.
    EXPECT_FALSE(ResetShareFolder({}));
}

TEST_F(LocalShareServiceTest, AShareFolderThatIsALinkIsRemovedWithoutFollowingIt)
{
    test::WriteText(data / "elsewhere/precious", "keep me");
    // Deleting through this link would destroy the file in elsewhere. The link itself must go, and
    // a real folder takes its place.
    std::filesystem::create_directory_symlink(data / "elsewhere", data / "share");
    EXPECT_TRUE(ResetShareFolder(data.Path()));
    EXPECT_FALSE(std::filesystem::is_symlink(data / "share"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "share"));
    EXPECT_EQ(test::ReadText(data / "elsewhere/precious"), "keep me");
}

TEST(FakeShareService, KeepsRequestsAndCompletesWhenTheTestSays)
{
    auto queue = std::make_shared<MainThreadQueue>();
    FakeShareService share(queue);
    share.answerMode = AnswerMode::Manual;
    share.answer = false;
    int completions = 0;
    share.Share({nullptr, "Pennaquil", "link", "com.whatsapp"}, [&](bool shared) {
        EXPECT_FALSE(shared);
        ++completions;
    });
    queue->Drain();
    EXPECT_EQ(completions, 0);
    // Completions run inside this call, without a drain. The second call finds none left, so each
    // request completes once, while the requests themselves stay on record.
    share.CompleteAll();
    share.CompleteAll();
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(share.requests.size(), 1u);
    EXPECT_EQ(share.requests[0].targetApp, "com.whatsapp");
}
}
