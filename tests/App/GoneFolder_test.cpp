// A package stored in its own file, holding a unit of its own, moved into a
// unit whose folder another program removed while the project was open: by
// a drag in the browser, by Cut and Paste, and by a script's owner change.
// Save All makes the folder again and a fresh open loads every element;
// where the folder cannot be made, no unit that traded rows with it is written,
// the Messages pane says so for each, a close asks, and the files on disk
// still hold every element.
#include "BrowserDriver.h"

#include "File/ProjectStore.h"
#include "MemDB/EachRow.h"
#include "MemDB/UndoLog.h"
#include "Platform/CommandIds.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Text(const char* text) { return text ? text : ""; }

// Every element of the model's units by GUID, with its owner's.
std::set<std::string> Model()
{
    std::map<int, std::string> guidOf{{theModelRootId, "model"}};
    EachRow<ModelT>("ID>0", [&](const ModelT& e) {
        if (e.ID != theModelRootId)
            guidOf[e.ID] = Text(e.GUID);
    });
    std::set<std::string> lines;
    EachRow<ModelT>("ID>0", [&](const ModelT& e) {
        if (!(e.ItemState & ITEM_FIXED))
            lines.insert(Text(e.GUID) + " in " + guidOf[e.FID] + " " + Text(e.Name) + " use=" + Text(e.Use));
    });
    return lines;
}

enum class Way { Drag, CutAndPaste, Script };

class GoneFolder : public ::testing::TestWithParam<Way> {
protected:
    // Gone/Gone.fup: the model unit names UA ("units a/UA.uml", holding A
    // and the unit UN beside it, holding N) and G ("g/G.uml"). Then g/ is
    // removed.
    void SetUp() override
    {
        project = shell.MakeProject("Gone", "<Package Name=\"UA\" File=\"units a/UA.uml\" GUID=\"GUA\"/>\r\n"
                                            "<Package Name=\"G\" File=\"g/G.uml\" GUID=\"GG\"/>\r\n"
                                            "<Class Name=\"User\" GUID=\"GU\">\r\n"
                                            "<Attribute Name=\"a\" GUID=\"GAT\" Use=\"GA\"/>\r\n"
                                            "</Class>\r\n");
        dir = fs::path(project).parent_path().string() + "/";
        shell.WriteFile("Gone/units a/UA.uml", UnitFile("<Class Name=\"A\" GUID=\"GA\"/>\r\n"
                                                    "<Package Name=\"UN\" File=\"UN.uml\" GUID=\"GUN\"/>\r\n"));
        shell.WriteFile("Gone/units a/UN.uml", UnitFile("<Class Name=\"N\" GUID=\"GN\"/>\r\n"));
        shell.WriteFile("Gone/g/G.uml", UnitFile("<Class Name=\"GC\" GUID=\"GGC\"/>\r\n"));
        ASSERT_TRUE(shell.Start({project}));
        ASSERT_EQ(Model().size(), 8u) << ::testing::PrintToString(shell.Messages());
        fs::remove_all(dir + "g");
    }

    // Moves the element named so under the one named into, the chosen way.
    void Move(const char* name, const char* into)
    {
        const int element = BrowserDriver::Id(name), owner = BrowserDriver::Id(into);
        ui.Paint();
        switch (GetParam()) {
        case Way::Drag:
            shell.Frame()->MoveWindow(0, 0, 1000, 800);
            shell.Pump();
            for (const int shown : {theProjectRootId, theModelRootId, BrowserDriver::Id("UA"), BrowserDriver::Id("G")})
                ui.Expand(shown);
            ui.Drag(element, owner);
            break;
        case Way::CutAndPaste:
            ui.Browser().Select(0, 0);
            ui.Browser().Select(element, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
            ui.Command(ID_EDIT_CUT);
            ui.Browser().Select(0, 0);
            ui.Browser().Select(owner, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
            ui.Command(ID_EDIT_PASTE);
            break;
        case Way::Script: {
            CSymbol* prototype = nullptr;
            ASSERT_TRUE(FindMetaclass(Text(BrowserDriver::Element(element).Type).c_str(), prototype));
            const std::string fid = std::to_string(owner);
            const UndoLog::Quiet quiet;
            ASSERT_TRUE(prototype->UpdateElementFields(element, {"FID", fid.c_str()}));
            break;
        }
        }
        ASSERT_EQ(BrowserDriver::Element(BrowserDriver::Id(name)).FID, BrowserDriver::Id(into))
            << ::testing::PrintToString(shell.Messages());
    }
    void MoveUAIntoG() { Move("UA", "G"); }
    bool Said(const std::string& part) const
    {
        for (const std::string& m : shell.Messages())
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }

    ShellHarness shell;
    BrowserDriver ui{shell};
    std::string project, dir;
};

TEST_P(GoneFolder, SaveAllMakesTheFolderAgainAndAFreshOpenLoadsEveryElement)
{
    MoveUAIntoG();
    const std::set<std::string> model = Model();
    shell.Command(ID_FILE_SAVE_ALL);
    EXPECT_FALSE(ProjectStore::IsModified()) << ::testing::PrintToString(shell.Messages());
    EXPECT_TRUE(fs::is_regular_file(dir + "g/G.uml"));
    ASSERT_TRUE(shell.Frame()->OpenProject(project, false));
    EXPECT_EQ(Model(), model);
    EXPECT_FALSE(Said("Fail")) << ::testing::PrintToString(shell.Messages());
}

// A file named g stands where the folder was.
TEST_P(GoneFolder, WhereTheFolderCannotBeMadeNoUnitThatGaveItRowsIsWritten)
{
    const std::set<std::string> before = Model();
    std::ofstream(dir + "g") << "in the way";
    MoveUAIntoG();
    shell.Command(ID_FILE_SAVE_ALL);
    EXPECT_TRUE(ProjectStore::IsModified());
    EXPECT_TRUE(Said("Fail to save " + dir + "g/G.uml: its folder " + dir + "g could not be made again"))
        << ::testing::PrintToString(shell.Messages());
    EXPECT_TRUE(Said("Not saved " + dir + "Gone.uml: units that traded elements are written together, and " + dir +
                     "g/G.uml was not written"))
        << ::testing::PrintToString(shell.Messages());
    // UA's unit moved whole, or (by Cut and Paste) its root went with the
    // Cut: no unit of UA's gave rows.
    EXPECT_FALSE(Said("Not saved " + dir + "units a/")) << ::testing::PrintToString(shell.Messages());
    // Reopening closes the project: the close asks, as for any unsaved change.
    shell.Queue({DialogKind::MessageBox, IDNO, {}});
    ASSERT_TRUE(shell.Frame()->OpenProject(project, false));
    EXPECT_EQ(shell.Unanswered(), 0u);
    // Only what was removed outside the program is missing, and G, whose
    // file did not load, is read-only.
    std::set<std::string> loaded = before;
    loaded.erase("GGC in GG GC use=");
    loaded.erase("GG in model G use=");
    EXPECT_EQ(Model(), loaded);
}

// UA and G trade classes (A into G, GC into UA) while a file stands where
// UA's folder was: neither Save All nor the toolbar's Save of G writes G,
// which would leave A in two files and GC in none; Messages names both
// files, and with the folder back every element loads once.
TEST_P(GoneFolder, UnitsThatTradedClassesAreNotWrittenWithoutEachOther)
{
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string folder = dir + "units a", unitFile = dir + "g/G.uml";
    for (const bool saveAll : {true, false}) {
        SCOPED_TRACE(saveAll ? "Save All" : "Save of G");
        shell.WriteFile("Gone/g/G.uml", UnitFile("<Class Name=\"GC\" GUID=\"GGC\"/>\r\n"));
        ASSERT_TRUE(shell.Frame()->OpenProject(project, false));
        const std::set<std::string> before = Model();
        Move("A", "G");
        Move("GC", "UA");
        fs::rename(folder, folder + " aside");
        std::ofstream(folder) << "in the way";
        size_t seen = shell.Messages().size();
        const auto said = [&](const std::string& part) {
            const std::vector<std::string> all = shell.Messages();
            return std::any_of(all.begin() + std::ptrdiff_t(seen), all.end(),
                               [&](const std::string& m) { return m.find(part) != std::string::npos; });
        };
        if (saveAll) {
            shell.Command(ID_FILE_SAVE_ALL);
        } else {
            ui.Browser().Select(0, 0);
            ui.Browser().Select(BrowserDriver::Id("G"), CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
            shell.Command(ID_FILE_SAVE);
        }
        EXPECT_TRUE(ProjectStore::IsModified());
        EXPECT_TRUE(said("Fail to save " + folder + "/UA.uml: its folder " + folder + " could not be made again"))
            << ::testing::PrintToString(shell.Messages());
        EXPECT_TRUE(said("Not saved " + unitFile + ": units that traded elements are written together, and " +
                         folder + "/UA.uml was not written"))
            << ::testing::PrintToString(shell.Messages());
        EXPECT_EQ(read(unitFile), UnitFile("<Class Name=\"GC\" GUID=\"GGC\"/>\r\n"));
        fs::remove(folder);
        fs::rename(folder + " aside", folder);
        seen = shell.Messages().size();
        shell.Queue({DialogKind::MessageBox, IDNO, {}});
        ASSERT_TRUE(shell.Frame()->OpenProject(project, false));
        EXPECT_EQ(shell.Unanswered(), 0u);
        EXPECT_EQ(Model(), before);
        EXPECT_FALSE(said("Fail")) << ::testing::PrintToString(shell.Messages());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, GoneFolder, ::testing::Values(Way::Drag, Way::CutAndPaste, Way::Script));

} // namespace
