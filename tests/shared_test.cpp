// Two processes that load the built library see one settings block.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string>

#include "vorlinthook.h"
#include "core/shared_settings.h"
#include "library_exports.h"
#include "shared_block.h"
#include "test_support.h"

// The tests read the block from outside through their own view of it
// (shared_block.h, for processes that know only the built DLL): the view must
// lie exactly over the library's SharedSettings, field by field.
#define VORLINT_SAME_FIELD(field)                                                   \
    static_assert(offsetof(SharedBlockView, field) == offsetof(SharedSettings, field) && \
                      sizeof(SharedBlockView::field) == sizeof(SharedSettings::field),  \
                  "the tests' view of the settings block: " #field)
VORLINT_SAME_FIELD(hookMessage);
VORLINT_SAME_FIELD(mainWindow);
VORLINT_SAME_FIELD(shareState);
VORLINT_SAME_FIELD(pauseItemEnabled);
VORLINT_SAME_FIELD(windowToggleDisabled);
VORLINT_SAME_FIELD(captionMessage);
VORLINT_SAME_FIELD(lastHookedWindow);
VORLINT_SAME_FIELD(buttonMargin);
#undef VORLINT_SAME_FIELD
static_assert(sizeof(SharedBlockView) == sizeof(SharedSettings), "the tests' view of the block");

namespace {

class SharedSettingsBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        module_ = LoadLibraryW(LibraryPath().c_str());
        ASSERT_NE(module_, nullptr);
        block_ = SharedBlockOf(module_);
        ASSERT_NE(block_, nullptr);
        const LibraryExports exports = LoadExports(module_);
        ASSERT_TRUE(exports.Complete());
        setShare_ = exports.setGlobalScreenShareState;
        setMain_ = exports.setMainWindow;
    }
    void TearDown() override { FreeLibrary(module_); }

    std::string PeerSettings()
    {
        ChildProcess peer;
        EXPECT_TRUE(peer.Start(PeerCommand(L"settings"), true));
        EXPECT_EQ(peer.Wait(20000), 0);
        return peer.Output();
    }

    HMODULE module_ = nullptr;
    volatile SharedBlockView* block_ = nullptr;
    TalmorSetGlobalScreenShareStateFn setShare_ = nullptr;
    TalmorSetMainWindowFn setMain_ = nullptr;
};

TEST_F(SharedSettingsBlock, NoSharedSectionAndTheBlockHasTheInitialValues)
{
    // No section of the library is shared between processes.
    BYTE* base = (BYTE*)module_;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        EXPECT_FALSE(section->Characteristics & IMAGE_SCN_MEM_SHARED)
            << (const char*)section->Name;
    EXPECT_EQ(SharedBlockTailOf(block_)->state, BLOCK_READY);
    EXPECT_EQ(block_->hookMessage, RegisterWindowMessageW(VORLINT_HOOK_MESSAGE_NAME));
    EXPECT_EQ(block_->mainWindow, nullptr);
    EXPECT_EQ(block_->shareState, 1);
    EXPECT_EQ(block_->pauseItemEnabled, 1);
    EXPECT_EQ(block_->windowToggleDisabled, 0);
    EXPECT_EQ(block_->captionMessage, 0u);
    EXPECT_EQ(block_->lastHookedWindow, nullptr);
    EXPECT_EQ(block_->buttonMargin, 2);
}

TEST_F(SharedSettingsBlock, WritesOfOneProcessAreReadByAnother)
{
    // This process writes; the peer only loads the library and reads.
    HWND main = GetDesktopWindow();
    setShare_(7);
    setMain_(main);
    std::string seen = PeerSettings();
    EXPECT_NE(seen.find("shareState=7 "), std::string::npos) << seen;
    EXPECT_NE(seen.find("mainWindow=" + std::to_string((UINT_PTR)main) + " "), std::string::npos)
        << seen;
    EXPECT_NE(seen.find("buttonMargin=2 "), std::string::npos) << seen;
    // The hook message registered by the first process is the one the peer sees.
    std::string hook = "hookMessage=" + std::to_string(block_->hookMessage) + " ";
    EXPECT_NE(seen.find(hook), std::string::npos) << seen;
    EXPECT_NE(seen.find("registered=" + std::to_string(block_->hookMessage)), std::string::npos);

    // And the other way: the peer writes, this process reads without a call.
    ChildProcess writer;
    ASSERT_TRUE(writer.Start(PeerCommand(L"set-share 2")));
    ASSERT_EQ(writer.Wait(20000), 0);
    EXPECT_EQ(block_->shareState, 2);
    HWND mine = CreateWindowExW(0, L"STATIC", L"main window of this process", 0, 0, 0, 10, 10,
                                nullptr, nullptr, nullptr, nullptr);
    ChildProcess mainWriter;
    ASSERT_TRUE(mainWriter.Start(PeerCommand(L"set-main " + std::to_wstring((UINT_PTR)mine))));
    ASSERT_EQ(mainWriter.Wait(20000), 0);
    EXPECT_EQ(block_->mainWindow, mine);
    DestroyWindow(mine);
    setShare_(1);
    setMain_(nullptr);
}

}  // namespace
