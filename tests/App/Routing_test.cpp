// Who answers a command: given as a menu choice, a key or a toolbar
// button, with a pane focused and a project open or not. Menu choices of
// the editing commands go to the focused pane first, keys of the pane table
// to a window that answers them, else as their menu choice when it is a
// pane, toolbar buttons as their menu choices.
#include "ShellHarness.h"

#include "App/HelpViewer.h"
#include "App/VexalView.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "Platform/Playback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Which window gets the focus before the command is given: the model browser, the message list or
// the main view.
enum class Pane { Browser, Messages, View };

// One case of the table: the command, the route it is given by, the window focused and whether a
// project is open.
struct Row {
    const char* name;
    // The command id for a menu or toolbar row; key rows leave it zero and name the key instead.
    UINT id;
    Via via;
    UINT vk;
    // Modifier flags held with the key, such as MK_CONTROL | MK_SHIFT for Ctrl+Shift+A.
    UINT keys;
    Pane focus;
    // The loop opens or closes the project so that its state matches this flag before the command
    // is given.
    bool project;
    // Checks what the command did, given the messages written by it (the
    // list held "one", "two", "three", all selected, before).
    std::function<void(ShellHarness&, const std::vector<std::string>& lines)> check;
};

using Lines = std::vector<std::string>;
// The list is refilled with these three lines before every row, so each check can tell whether the
// command removed them.
const Lines kUntouched = { "one", "two", "three" };

// Expects the three lines still there, followed by exactly the messages given: the command wrote
// to the list but did not edit it.
auto Said(Lines expected)
{
    return [expected](ShellHarness&, const Lines& lines) {
        Lines all = kUntouched;
        all.insert(all.end(), expected.begin(), expected.end());
        EXPECT_EQ(lines, all);
    };
}

// Expects the list to hold exactly these lines: Left({}) means the command removed every selected
// line, and Left(kUntouched) means it did nothing visible.
auto Left(Lines expected)
{
    return [expected](ShellHarness&, const Lines& lines) { EXPECT_EQ(lines, expected); };
}

// Expects the list untouched and the latest question the shell recorded to be a dialog of this
// kind.
auto Asked(DialogKind kind)
{
    return [kind](ShellHarness& shell, const Lines& lines) {
        EXPECT_EQ(lines, kUntouched);
        ASSERT_FALSE(shell.Questions().empty());
        EXPECT_EQ(shell.Questions().back().kind, kind);
    };
}

// The help viewer shows the program's help file at the topic.
auto Viewed(const std::string& topic)
{
    // The viewer is destroyed after the check so that it does not stay open into the next row.
    return [topic](ShellHarness& shell, const Lines& lines) {
        EXPECT_EQ(lines, kUntouched);
        CHelpViewer* viewer = CHelpViewer::Get();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->HelpFile(), shell.Folder() + "help.chm");
        EXPECT_EQ(viewer->Browser().GetSource().GetString(), topic);
        viewer->DestroyWindow();
    };
}

// Expects the store's modified state to be cleared when saved is true and to remain when it is
// false.
auto Saved(bool saved)
{
    return [saved](ShellHarness&, const Lines& lines) {
        EXPECT_EQ(lines, kUntouched);
        // Each row with a project marks the model root modified first, so a clear state here means
        // the command saved it.
        EXPECT_EQ(ProjectStore::IsModified() == FALSE, saved);
    };
}

const std::string kNoProject = "There is no project opened";
const std::string kNoDiagram = "There is no diagram opened";

} // namespace

// The rows run in order against one shell, so project state and the message list carry from row to
// row unless the loop resets them.
TEST(Routing, EachCommandReachesItsAnswerer)
{
    ShellHarness shell;
    const std::string project = shell.MakeProject("Route");
    ASSERT_TRUE(shell.Start());
    CMainFrame* frame = shell.Frame();

    const Row rows[] = {
        { "menu Delete, browser, no project", 32773, Via::Menu, 0, 0, Pane::Browser, false, Said({ kNoProject }) },
        { "menu Delete, Messages", 32773, Via::Menu, 0, 0, Pane::Messages, false, Left({}) },
        { "menu Cut, Messages", 57635, Via::Menu, 0, 0, Pane::Messages, true, Left({}) },
        { "menu Paste, Messages: not the list's", 57637, Via::Menu, 0, 0, Pane::Messages, false, Left(kUntouched) },
        { "menu Move Up, view, project", 32790, Via::Menu, 0, 0, Pane::View, true, Left(kUntouched) },
        { "menu Zoom In, view, no project", 32787, Via::Menu, 0, 0, Pane::View, false, Said({ kNoProject }) },
        { "key Delete, browser, no project: only the browser", 0, Via::Key, VK_DELETE, 0, Pane::Browser, false,
          Said({ "Please select an item" }) },
        { "key Delete, Messages", 0, Via::Key, VK_DELETE, 0, Pane::Messages, false, Left({}) },
        { "key Ctrl+Z, Messages: the list has no Undo", 0, Via::Key, 'Z', MK_CONTROL, Pane::Messages, true,
          Left(kUntouched) },
        { "toolbar Cut, Messages: the list's, as the menu's", 57635, Via::ToolBar, 0, 0, Pane::Messages, true,
          Left({}) },
        { "toolbar Undo, Messages", 57643, Via::ToolBar, 0, 0, Pane::Messages, true, Left(kUntouched) },
        { "key Alt+F5, browser", 0, Via::Key, VK_F5, MK_ALT, Pane::Browser, true, Said({ kNoDiagram }) },
        { "key Alt+F6, Messages", 0, Via::Key, VK_F6, MK_ALT, Pane::Messages, false, Said({ kNoDiagram }) },
        { "menu Window Close", 32785, Via::Menu, 0, 0, Pane::Browser, true, Said({ kNoDiagram }) },
        { "menu Close All", 32786, Via::Menu, 0, 0, Pane::Messages, false, Said({ kNoDiagram }) },
        { "key F7 Search, no project", 0, Via::Key, VK_F7, 0, Pane::Messages, false, Said({ kNoProject }) },
        { "key Ctrl+W Close, no project", 0, Via::Key, 'W', MK_CONTROL, Pane::View, false, Said({ kNoProject }) },
        { "key Ctrl+N New, Messages", 0, Via::Key, 'N', MK_CONTROL, Pane::Messages, false, Asked(DialogKind::FileSave) },
        { "toolbar Open", 57601, Via::ToolBar, 0, 0, Pane::Browser, false, Asked(DialogKind::FileOpen) },
        { "key Ctrl+Shift+A, browser", 0, Via::Key, 'A', MK_CONTROL | MK_SHIFT, Pane::Browser, true, Saved(true) },
        { "key Ctrl+Shift+A, view", 0, Via::Key, 'A', MK_CONTROL | MK_SHIFT, Pane::View, true, Saved(true) },
        { "key Ctrl+A, browser: the pane's Select All, no save", 0, Via::Key, 'A', MK_CONTROL, Pane::Browser, true,
          Saved(false) },
        { "menu Save All", 32783, Via::Menu, 0, 0, Pane::Browser, true, Saved(true) },
        { "toolbar Save All", 32783, Via::ToolBar, 0, 0, Pane::Messages, true, Saved(true) },
        { "key F1 Help, Messages: the help viewer", 0, Via::Key, VK_F1, 0, Pane::Messages, false, Viewed("/Index.htm") },
        { "key F1 Help, browser: the browser's topic", 0, Via::Key, VK_F1, 0, Pane::Browser, false,
          Viewed("/Index.htm") },
        { "menu Search, project", 32799, Via::Menu, 0, 0, Pane::Messages, true, Left(kUntouched) },
        { "menu Options, no project", 32798, Via::Menu, 0, 0, Pane::Messages, false, Left(kUntouched) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The project is opened or closed only when its state differs from the row's, so
        // consecutive rows share one open project.
        if (row.project && ProjectStore::IsClosed()) {
            frame->OpenProject(project, false);
            ASSERT_FALSE(ProjectStore::IsClosed());
        } else if (!row.project && !ProjectStore::IsClosed()) {
            ASSERT_TRUE(frame->CloseProject());
        }
        if (row.project)
            ModifiedUnits::Mark(theModelRootId, 1);
        CMsgListBox& list = frame->GetMessageList();
        // The lines are reset and all selected, so that Delete and Cut on the list have a
        // selection to remove.
        list.ResetContent();
        for (const std::string& line : kUntouched)
            list.AddString(line.c_str());
        list.SelectAll();
        // Pane::View falls through to the main view, because the chain tests only Browser and
        // Messages.
        CWnd* focus = row.focus == Pane::Browser    ? static_cast<CWnd*>(&frame->GetModelBrowser())
                      : row.focus == Pane::Messages ? static_cast<CWnd*>(&list)
                                                    : static_cast<CWnd*>(frame->GetVexalView());
        focus->SetFocus();
        // If focus did not land on the chosen window, the row would test a different route, so the
        // row stops here.
        ASSERT_EQ(CWnd::GetFocus(), focus);
        shell.Give(row.id, row.via, row.vk, row.keys);
        row.check(shell, shell.Messages());
        // Clears the mark so that a row that did not save leaves no modified unit behind for the
        // next row.
        ModifiedUnits::Mark(theModelRootId, 0);
    }
}
