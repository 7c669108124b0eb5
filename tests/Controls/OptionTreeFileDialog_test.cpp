// The file dialog wrapper through the dialog hook: the filter it gives the
// dialog, the pieces of the chosen path and a multiple selection.
#include "FileAnswer.h"

#include "Controls/OptionTreeFileDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FileDialog, TheFilterBecomesDescriptionAndPatternPairs)
{
    FileAnswer answer("/work/model.fup");
    COptionTreeFileDialog dialog;
    // The filter is given |-separated and the hook rejoins it with |, so an equal string means
    // each piece reached the dialog as its own NUL-ended entry.
    dialog.Setup(TRUE, "fup", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "Projects (*.fup)|*.fup|", nullptr);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(DialogKind::FileOpen, answer.kind);
    EXPECT_EQ("Projects (*.fup)|*.fup|", answer.filter);
    // The wrapper adds OFN_EXPLORER to the flags it is given.
    EXPECT_EQ(DWORD(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER), answer.flags);
    EXPECT_STREQ("fup", dialog.GetRecord().lpstrDefExt);
}

TEST(FileDialog, TheChosenPathAnswersInPieces)
{
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
        const char* folder;
    };
    // The extension is taken only after the last slash, so the dot in "ann.v2" gives none;
    // multi-byte names split like any other, and none of these paths yields a drive.
    const Case cases[] = {
        { "/home/ann/model.fup", "model", "fup", "/home/ann/" },
        { "/home/ann/README", "README", "", "/home/ann/" },
        { "/home/ann.v2/notes", "notes", "", "/home/ann.v2/" },
        { "/data/größe.xml", "größe", "xml", "/data/" },
    };
    for (const Case& c : cases) {
        FileAnswer answer(c.path);
        COptionTreeFileDialog dialog(FALSE, "fup", nullptr, OFN_OVERWRITEPROMPT, nullptr, nullptr);
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_EQ(DialogKind::FileSave, answer.kind);
        EXPECT_EQ(CString(c.path), dialog.GetPathName());
        EXPECT_EQ(CString(c.name), dialog.GetFileName());
        EXPECT_EQ(CString(c.ext), dialog.GetFileExt());
        EXPECT_EQ(CString(c.folder), dialog.GetFolder());
        EXPECT_EQ(CString(), dialog.GetDrive());
    }
    // A dialog that was never shown answers with empty strings.
    COptionTreeFileDialog none;
    EXPECT_EQ(CString(), none.GetFileName());
    EXPECT_EQ(CString(), none.GetFileExt());
}

TEST(FileDialog, AMultipleSelectionGivesEachFullPathThenEnds)
{
    // The count 20 takes in the literal's own terminator, so the list is the folder, then the
    // names, then a double NUL.
    FileAnswer answer(std::string("/tmp/d\0a.fup\0b.fup\0", 20));
    COptionTreeFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, nullptr, nullptr);
    ASSERT_EQ(IDOK, dialog.DoModal());
    // The walk starts at the file buffer; each call joins the folder, "/" and the next name, and
    // sets pos to null after the last one.
    POSITION pos = reinterpret_cast<POSITION>(const_cast<char*>(dialog.GetFileBuffer()));
    EXPECT_EQ(CString("/tmp/d/a.fup"), dialog.GetNextPathName(pos));
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(CString("/tmp/d/b.fup"), dialog.GetNextPathName(pos));
    EXPECT_EQ(nullptr, pos);
}

TEST(FileDialog, ASingleFileOfAMultipleSelectionIsTheWholeBuffer)
{
    // A buffer holding one whole path is given back unsplit, with or without OFN_ALLOWMULTISELECT.
    for (DWORD flags : { DWORD(OFN_ALLOWMULTISELECT), DWORD(0) }) {
        FileAnswer answer("/tmp/d/a.fup");
        COptionTreeFileDialog dialog(TRUE, nullptr, nullptr, flags, nullptr, nullptr);
        ASSERT_EQ(IDOK, dialog.DoModal());
        POSITION pos = reinterpret_cast<POSITION>(const_cast<char*>(dialog.GetFileBuffer()));
        EXPECT_EQ(CString("/tmp/d/a.fup"), dialog.GetNextPathName(pos));
        EXPECT_EQ(nullptr, pos);
    }
}

TEST(FileDialog, AnInitialNameOfAnyLengthReachesTheDialogWhole)
{
    // 5 + 400 + 4 = 409 bytes, so for IDOK the dialog's buffer must take 410 with the NUL.
    const std::string name = "/tmp/" + std::string(400, 'n') + ".fup";
    FileAnswer answer(name);
    COptionTreeFileDialog dialog(TRUE, "fup", name.c_str(), 0, nullptr, nullptr);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(name, answer.initial);
    EXPECT_EQ(CString(name.c_str()), dialog.GetPathName());
}

// A path as long as the system allows, nested folders of 255-byte names,
// comes back whole from every dialog; none of them treats it as a cancel.
TEST(FileDialog, APathAtTheSystemsLimitComesBackWhole)
{
    // Fifteen "/"-plus-255-byte folders make 3840 bytes, since a sixteenth would reach 4096; the
    // file name then takes 254 bytes to end at 4095.
    std::string path;
    while (path.size() + 256 <= 4095)
        path += "/" + std::string(255, 'd');
    path += "/" + std::string(4095 - path.size() - 1, 'f');
    ASSERT_EQ(4095u, path.size());
    // Open and save alike; FileAnswer answers IDOK only when the buffer takes all 4096 bytes with
    // the NUL.
    for (BOOL open : { TRUE, FALSE }) {
        FileAnswer answer(path);
        COptionTreeFileDialog dialog(open, "uml", nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(IDOK, dialog.DoModal()) << open;
        EXPECT_EQ(CString(path.c_str()), dialog.GetPathName()) << open;
    }
    FileAnswer answer(path);
    COptionTreeFileDialog dialog;
    // The folder browser's buffer must hold the same 4096 bytes.
    ASSERT_EQ(IDOK, dialog.BrowseForFolder("Folder", "/", BIF_RETURNONLYFSDIRS, nullptr));
    EXPECT_EQ(CString(path.c_str()), dialog.GetFolderPath());
}

TEST(FileDialog, CancelAndTheFolderBrowserAnswerThroughTheHook)
{
    {
        // The button answered by the hook passes straight through as DoModal's result.
        FileAnswer answer("/x.fup", IDCANCEL);
        COptionTreeFileDialog dialog(TRUE, nullptr, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
    }
    FileAnswer answer("/srv/help");
    COptionTreeFileDialog dialog;
    EXPECT_EQ(IDOK, dialog.BrowseForFolder("Folder", "/srv", BIF_RETURNONLYFSDIRS, nullptr));
    EXPECT_EQ(DialogKind::Folder, answer.kind);
    // The starting folder reaches the browser as its initial folder.
    EXPECT_EQ("/srv", answer.initial);
    EXPECT_EQ(CString("/srv/help"), dialog.GetFolderPath());
}

} // namespace
