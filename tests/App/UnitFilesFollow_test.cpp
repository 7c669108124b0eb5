// Units keep their files whatever moves: on random trees of packages, some
// saved as units in nested folders (Save As in random order, so that owners
// are saved after the units they hold as often as before), random drags,
// script owner changes, Undo, Redo, Save As and Save All, then a last Save
// All and a fresh open give the model the session had, every unit loaded.
#include "BrowserDriver.h"

#include "App/UndoReplay.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbQueryText.h"
#include "Platform/CommandIds.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Maps a null text to an empty string, so the concatenations and the GUID prefix test in Model()
// never read through a null pointer.
std::string Text(const char* text) { return text ? text : ""; }

// Packages K0..Kn nested at random, each holding a class whose attribute is
// typed by a random class.
std::string RandomTree(std::mt19937& random, size_t& packageCount)
{
    // Draws uniformly from 0 to n-1, so n must be at least 1.
    auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    // Gives between 5 and 10 packages.
    packageCount = 5 + pick(6);
    std::vector<int> parent;
    std::vector<std::string> body(packageCount);
    for (size_t i = 0; i < packageCount; ++i) {
        // Package 0 is top level; package i draws from -1 to i-1, so it is either top level or
        // inside an earlier package. For example, i=3 draws 0..3, giving top, K0, K1 or K2, which
        // rules out cycles.
        parent.push_back(i == 0 ? -1 : int(pick(i + 1)) - 1);
        const std::string n = std::to_string(i);
        // The attribute is typed by the class of any package, its own included.
        body[i] = "<Class Name=\"C" + n + "\" GUID=\"GC" + n + "\">\r\n<Attribute Name=\"a" + n + "\" GUID=\"GA" + n +
                  "\" Use=\"GC" + std::to_string(pick(packageCount)) + "\"/>\r\n</Class>\r\n";
    }
    std::string top;
    // Indexes run downward: since children always have larger indexes than their parent, each body
    // is complete before it is appended to its parent's.
    for (size_t i = packageCount; i-- > 0;) {
        const std::string xml = "<Package Name=\"K" + std::to_string(i) + "\" GUID=\"GK" + std::to_string(i) +
                                "\">\r\n" + body[i] + "</Package>\r\n";
        (parent[i] < 0 ? top : body[size_t(parent[i])]) += xml;
    }
    return top;
}

// Every element of the model by GUID: owner, name, type, use and File.
std::multiset<std::string> Model()
{
    // The root is named "model" rather than by its row, and the first pass gathers all GUIDs
    // before any line is built, because an owner's row may come after the element's.
    std::map<int, std::string> guidOf{{theModelRootId, "model"}};
    std::vector<ModelT> rows;
    dbQueryText q;
    q.Append(dbFragText, "ID>0");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do {
            if (c->ID != theModelRootId)
                guidOf[c->ID] = Text(c->GUID);
            rows.push_back(*c.GetRecord());
        } while (c.Next());
    std::multiset<std::string> lines;
    for (const ModelT& e : rows)
        if (Text(e.GUID).rfind("G", 0) == 0 && !(e.ItemState & ITEM_FIXED))
            lines.insert(Text(e.GUID) + " in " + guidOf[e.FID] + " " + Text(e.Type) + " " + Text(e.Name) +
                         " use=" + Text(e.Use) + " file=" + Text(e.File));
    return lines;
}

bool Within(int id, int owner)
{
    // Climbs the owner chain from id; id == owner counts as within. The walk ends at an owner that
    // is not positive, and the 1000-step cap bounds it should the chain loop.
    for (int at = id, steps = 0; at > 0 && steps < 1000; ++steps) {
        if (at == owner)
            return true;
        at = BrowserDriver::Element(at).FID;
    }
    return false;
}

// The parameter is the seed, so a failing seed replays the same tree and steps.
class UnitFilesFollow : public ::testing::TestWithParam<unsigned> {};

TEST_P(UnitFilesFollow, ASaveAndAFreshOpenGiveTheSameModel)
{
    ShellHarness shell;
    BrowserDriver ui{shell};
    std::mt19937 random(GetParam());
    auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    size_t packages = 0;
    const std::string project = shell.MakeProject("Units", RandomTree(random, packages));
    const std::string dir = std::filesystem::path(project).parent_path().string() + "/";
    // Includes nested folders and a folder name with a space.
    const std::vector<std::string> folders{"", "a/", "a/b/", "c/", "a/b/d e/"};
    for (const std::string& folder : folders)
        std::filesystem::create_directories(dir + folder);
    ASSERT_TRUE(shell.Start({project}));
    auto package = [](size_t i) { return BrowserDriver::Id("K" + std::to_string(i)); };
    int made = 0;
    auto saveAs = [&](size_t i) {
        // made numbers the files, so each Save As writes a new file name.
        const std::string path = dir + folders[pick(folders.size())] + "U" + std::to_string(made++) + ".uml";
        SCOPED_TRACE("Save As of K" + std::to_string(i) + " to " + path);
        FileFailures failures;
        // An empty string back counts as success; any failures are listed in the trace.
        EXPECT_EQ(ProjectStore::SaveUnitAs(package(i), path.c_str(), &failures), "");
    };
    // About half as many Save As calls as there are packages, each of a random package, repeats
    // allowed, in random order.
    for (size_t i = 0; i < packages; ++i)
        if (pick(2) == 0)
            saveAs(pick(packages));
    // Saves everything first, so the session starts with nothing modified.
    shell.Command(ID_FILE_SAVE_ALL);
    ASSERT_FALSE(ProjectStore::IsModified());

    CSymbol* prototype = nullptr;
    ASSERT_TRUE(FindMetaclass("Package", prototype));
    std::string steps;
    for (int step = 0; step < 20; ++step) {
        const size_t moved = pick(packages);
        // into == packages stands for the model root.
        size_t into = pick(packages + 1);
        const int target = into == packages ? theModelRootId : package(into);
        // Excludes moves into the moved package's own subtree, which would make a cycle, and moves
        // to the owner it already has.
        const bool movable = !Within(target, package(moved)) && BrowserDriver::Element(package(moved)).FID != target;
        // Drag has 3 chances in 8; script, undo, redo, Save As and Save All have 1 each.
        switch (pick(8)) {
        case 0:
        case 1:
        case 2:
            if (!movable)
                break;
            steps += " drag K" + std::to_string(moved) + " to " + std::to_string(target);
            {
                // What a drop in the browser does.
                UndoLog::NewGroup();
                ModelT row;
                oid_t oid = 0;
                ASSERT_TRUE(FetchElementById(package(moved), row, &oid));
                // The old owner is marked before FID is overwritten, since afterwards the row no
                // longer names it.
                ModifiedUnits::Mark(row.FID, ModifiedUnits::UnitModified);
                row.FID = target;
                ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &row, oid));
                ModifiedUnits::Mark(target, ModifiedUnits::UnitModified);
            }
            break;
        case 3:
            if (!movable)
                break;
            steps += " script K" + std::to_string(moved) + " to " + std::to_string(target);
            {
                const std::string owner = std::to_string(target);
                // The Quiet guard keeps this change out of the undo log.
                const UndoLog::Quiet quiet;
                ASSERT_TRUE(prototype->UpdateElementFields(package(moved), {"FID", owner.c_str()}));
            }
            // An Undo over a change outside the log could hang an element
            // under its own descendant: the history starts again.
            UndoLog::Clear();
            break;
        case 4:
            steps += " undo";
            ReplayUndoLog(false);
            break;
        case 5:
            steps += " redo";
            ReplayUndoLog(true);
            break;
        case 6:
            steps += " saveas K" + std::to_string(moved);
            saveAs(moved);
            break;
        default:
            steps += " save";
            shell.Command(ID_FILE_SAVE_ALL);
            break;
        }
    }
    // On failure, prints the random steps taken.
    SCOPED_TRACE(steps);
    shell.Command(ID_FILE_SAVE_ALL);
    EXPECT_FALSE(ProjectStore::IsModified()) << ::testing::PrintToString(shell.Messages());
    const std::multiset<std::string> model = Model();
    // Reopens the saved project and compares its model with the session's.
    ASSERT_TRUE(shell.Frame()->OpenProject(project, false));
    EXPECT_EQ(Model(), model);
    // No message the session produced may report a failed or unwritten file.
    for (const std::string& message : shell.Messages())
        EXPECT_TRUE(message.find("Fail") == std::string::npos && message.find("Not written") == std::string::npos)
            << message;
}

// Runs seeds 1 to 30.
INSTANTIATE_TEST_SUITE_P(Seeds, UnitFilesFollow, ::testing::Range(1u, 31u));

} // namespace
