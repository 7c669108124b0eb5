// The shipped Tools scripts, run from their menu items on the fixture.
#include "ScriptFixture.h"

#include "File/ChmArchive.h"
#include "MemDB/dbCursor.h"
#include "Platform/CommonDialogs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Copies every shipped script into the shell's Script folder before ScriptFixture::SetUp runs, so
// they are in place by the time it does.
class MenuScripts : public ScriptFixture {
protected:
    void SetUp() override
    {
        fs::create_directories(shell.Folder() + "Script");
        for (const auto& entry : fs::directory_iterator(fs::path(VEXAL_SOURCE_DIR) / "Script"))
            fs::copy(entry.path(), fs::path(shell.Folder()) / "Script" / entry.path().filename());
        ScriptFixture::SetUp();
    }

    // Chooses the Tools item with the text; the Messages lines it added.
    Lines Choose(const std::string& text)
    {
        // Counts the lines first so that only those the chosen item added are returned; every item
        // with that text in menu 3 is run, and with no match the result is empty.
        const size_t before = shell.Messages().size();
        for (const MenuItemState& item : shell.MenuItems({ 3 })) {
            if (item.text == text)
                shell.Command(item.id);
        }
        Lines lines = shell.Messages();
        lines.erase(lines.begin(), lines.begin() + before);
        return lines;
    }
};

TEST_F(MenuScripts, ModelStatisticsCountsTheModelsElementsPerMetaclass)
{
    // Six elements in all, then one line per metaclass in name order.
    EXPECT_EQ(Choose("Model statistics"), (Lines{ "Model statistics: 6 elements", "Attribute: 1", "Class: 2", "Comment: 1",
                                                  "Operation: 1", "Package: 1" }));
    // After this command the same item finds no project and answers with one line instead of
    // counts.
    shell.Command(57602);
    EXPECT_EQ(Choose("Model statistics"), Lines{ "There is no project opened" });
}

TEST_F(MenuScripts, ExportHtmlCompilesTheCheckedElement)
{
    EXPECT_EQ(Choose("Export HTML"), Lines{ "Check the element to export in the model browser" });
    shell.Frame()->LocateElement(ElementId("Core"));
    const Lines lines = Choose("Export HTML");
    ASSERT_FALSE(lines.empty());
    // The last line names the checked element by its ID; the archive then holds one page per
    // element, named by its metaclass and ID, plus the contents file Core.hhc.
    EXPECT_EQ(lines.back(), "Exported the help of element " + std::to_string(ElementId("Core")));
    ChmArchive archive;
    ASSERT_TRUE(archive.Open(shell.Folder() + "Demo/Core.chm"));
    // For a Class whose ID is 7 this gives "/Class7.htm".
    const auto page = [&](const char* meta, const char* name) {
        return "/" + std::string(meta) + std::to_string(ElementId(name)) + ".htm";
    };
    for (const std::string& topic : { page("Package", "Core"), page("Class", "Alpha"), page("Attribute", "count"),
                                      page("Operation", "run"), page("Class", "Beta"), page("Comment", "note"),
                                      std::string("/Core.hhc") })
        EXPECT_TRUE(archive.Contains(topic)) << topic;
}

// The list is UTF-8 in the model's order, owners first; a cancelled
// dialog writes nothing.
TEST_F(MenuScripts, ExportElementListWritesTheModelAsUtf8Lines)
{
    {
        // Beta is renamed straight in the database to a name with a two-byte UTF-8 character and
        // committed, so the script reads the new name.
        dbTypedCursor<ModelT> cursor(&ModelT::TableInfo, dbCursorForUpdate);
        ASSERT_EQ(cursor.SelectByKey("Name", "Beta"), 1);
        ModelT row = *cursor.GetRecord();
        row.Name = "B\xC3\xA9ta";
        theModelDb.UpdateRecord(cursor.GetCurrentOid(), &ModelT::TableInfo, &row);
        theModelDb.Commit();
    }
    const std::string path = shell.Folder() + "list.txt";
    // The first export is cancelled and must add no line.
    shell.Queue({ DialogKind::FileSave, IDCANCEL, nullptr });
    EXPECT_EQ(Choose("Export element list"), Lines{});
    // The second answer writes the path into the dialog's file buffer, cut to nMaxFile.
    shell.Queue({ DialogKind::FileSave, IDOK, [&](DialogRequest& request) {
                     auto* ofn = static_cast<OPENFILENAME*>(request.data);
                     std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", path.c_str());
                 } });
    EXPECT_EQ(Choose("Export element list"), Lines{ "Exported 6 elements to " + path });
    // Read in binary so the bytes, multi-byte characters and line ends alike, are compared as
    // written.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each line is ID, tab, metaclass, tab, name and a line feed; the expected order puts each
    // owner before the elements it holds.
    auto line = [](const char* name, const char* type, const std::string& text) {
        return std::to_string(ElementId(name)) + "\t" + type + "\t" + text + "\n";
    };
    EXPECT_EQ(bytes, line("Core", "Package", "Core") + line("Alpha", "Class", "Alpha") +
                         line("count", "Attribute", "count") + line("run", "Operation", "run") +
                         line("B\xC3\xA9ta", "Class", "B\xC3\xA9ta") + line("note", "Comment", "note"));
}

} // namespace
