// A unit's file stays where it was read from or saved, whatever changes
// which file names it: the path re-expression itself, then moves, Undo and
// Redo and Save As through the store, each followed by a save and a fresh
// open that must find every unit.
#include "StoreFixture.h"

#include "File/UnitFiles.h"
#include "MemDB/FlatImage.h"
#include "MemDB/OwnersHook.h"
#include "MemDB/UndoLog.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "SaveFault.h"
#include "TestProject.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

std::string ProjectFile(const std::string& entries)
{
    return kHeader + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n" + entries + "</Project>\r\n";
}

// Moves the element under owner as a drag in the browser does: one undo
// group, both units marked.
void DragUnder(int elementId, int owner)
{
    UndoLog::NewGroup();
    ModelT row;
    oid_t oid = 0;
    ASSERT_TRUE(FetchElementById(elementId, row, &oid)) << elementId;
    ModifiedUnits::Mark(row.FID, ModifiedUnits::UnitModified);
    row.FID = owner;
    ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &row, oid));
    ModifiedUnits::Mark(owner, ModifiedUnits::UnitModified);
}

// Undo or Redo with what the shell does after the replay.
void ReplayUndo(bool redo)
{
    ASSERT_TRUE(redo ? UndoLog::Redo() : UndoLog::Undo());
    std::set<int> touched;
    for (const UndoLog::ReplayedRow& row : UndoLog::LastReplayed())
        for (const std::vector<char>* image : {&row.before, &row.after}) {
            ModelT element;
            if (row.table == &ModelT::TableInfo && !image->empty() &&
                MemDbReadImage(row.table, image->data(), image->size(), &element)) {
                touched.insert(element.ID);
                touched.insert(element.FID);
            }
        }
    ModifiedUnits::MarkEach(touched, ModifiedUnits::UnitModified);
    MemDbOwnersChanged();
}

TEST(ReexpressedFile, NamesTheSameFileFromTheNewFolder)
{
    TestFolder t("reexpress");
    const std::string p = t.path.substr(0, t.path.size() - 1); // no trailing "/"
    for (const char* file : {"Sub.uml", "sub/Other.uml", "x/Deep.uml", "my units/Sub one.uml", "a\\b.uml",
                             "c/d.uml", "real/deep/Here.uml"})
        TestFolder::Write(p + "/" + file, "unit");
    fs::create_directories(p + "/a/b/c");
    fs::create_directories(p + "/sub/low");
    fs::create_symlink(p + "/real/deep", p + "/link");
    const struct {
        const char* what;
        std::string written, folder, path, expected;
    } cases[] = {
        {"a sibling", "Sub.uml", p, p + "/Sub.uml", "Sub.uml"},
        {"from a subfolder to its parent", "Sub.uml", p + "/sub", p + "/Sub.uml", "../Sub.uml"},
        {"from the parent into a subfolder", "../sub/Other.uml", p, p + "/sub/Other.uml", "sub/Other.uml"},
        {"a chain of ..", "Deep.uml", p + "/a/b/c", p + "/x/Deep.uml", "../../../x/Deep.uml"},
        {"a path read through ..", "../Sub.uml", p + "/sub/low", p + "/sub/../Sub.uml", "../../Sub.uml"},
        {"a folder given with a trailing /", "Sub.uml", p + "/sub/", p + "/Sub.uml", "../Sub.uml"},
        {"names with spaces", "my units/Sub one.uml", p + "/sub", p + "/my units/Sub one.uml",
         "../my units/Sub one.uml"},
        {"a \\ that is part of a name", "a\\b.uml", p + "/sub", p + "/a\\b.uml", "../a\\b.uml"},
        {"a \\ name that would read as folders", "c\\d.uml", p + "/sub", p + "/c\\d.uml", p + "/c\\d.uml"},
        {"a file not written yet", "New.uml", p + "/sub", p + "/New.uml", "../New.uml"},
        {"an absolute File stays as written", "/elsewhere/Sub.uml", p + "/sub", p + "/Sub.uml",
         "/elsewhere/Sub.uml"},
        {"a file outside the folder's tree", "../../Shared.uml", p + "/sub", "/tmp/Shared.uml",
         fs::path("/tmp/Shared.uml").lexically_relative(p + "/sub").generic_string()},
        {"a folder that is not absolute", "Sub.uml", "relative/folder", p + "/Sub.uml", p + "/Sub.uml"},
        {"a .. through a linked folder", "Sub.uml", p + "/link", p + "/Sub.uml", "../../Sub.uml"},
        {"a file below a linked folder", "deep/Here.uml", p + "/link", p + "/real/deep/Here.uml", "Here.uml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReexpressedFile(c.written, c.folder, c.path), c.expected) << c.what;
}

// P names SubPkg's unit "Sub.uml" (class S, page SD showing it; the
// attribute a in the model unit is typed S), Pkg3's "sub/Other.uml" and
// Pkg4's "sub/low/Low.uml" (inside Pkg3's unit).
class UnitMoveTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        TestFolder::Write(p.path + "P.fup", ProjectFile("<Model file=\"M.uml\"/>\r\n"));
        TestFolder::Write(p.path + "M.uml",
                          UnitFile("<Package Name=\"SubPkg\" File=\"Sub.uml\" GUID=\"GSP\"/>\r\n"
                               "<Package Name=\"Pkg3\" File=\"sub/Other.uml\" GUID=\"GP3\"/>\r\n"
                               "<Package Name=\"Plain\" GUID=\"GPL\"/>\r\n"
                               "<Class Name=\"User\" GUID=\"GU\">\r\n"
                               "<Attribute Name=\"a\" GUID=\"GA\" Use=\"GS\"/>\r\n"
                               "</Class>\r\n"));
        TestFolder::Write(p.path + "Sub.uml",
                          UnitFile("<Class Name=\"S\" GUID=\"GS\"/>\r\n"
                               "<Classdiagram Name=\"SD\" GUID=\"GD\">\r\n"
                               "<Page Name=\"SDP\" GUID=\"GDP\" PageWidth=\"7530\" PageHeight=\"7404\">\r\n"
                               "<Class sid=\"S1\" mid=\"GS\" area=\"3E8,3E8,2710,1F40\" text=\"S\"/>\r\n"
                               "</Page>\r\n"
                               "</Classdiagram>\r\n"));
        TestFolder::Write(p.path + "sub/Other.uml",
                          UnitFile("<Class Name=\"O\" GUID=\"GO\"/>\r\n"
                               "<Package Name=\"Pkg4\" File=\"low/Low.uml\" GUID=\"GP4\"/>\r\n"));
        TestFolder::Write(p.path + "sub/low/Low.uml", UnitFile("<Class Name=\"L\" GUID=\"GL\"/>\r\n"));
        ASSERT_TRUE(ProjectStore::Open((p.path + "P.fup").c_str()));
        ASSERT_TRUE(messages.empty()) << Messages();
        UndoLog::Reset();
    }
    void TearDown() override
    {
        UndoLog::Reset();
        StoreTest::TearDown();
    }

    static void Drag(const char* name, int owner) { DragUnder(Find(name), owner); }
    static void Replay(bool redo) { ReplayUndo(redo); }
    static std::string File(const char* name) { return Text(Element(Find(name)).File); }
    // The tree with each unit's File, and S's page and the attribute's type.
    static std::string Model()
    {
        std::string files;
        for (const char* unit : {"SubPkg", "Pkg3", "Pkg4"})
            files += std::string(" ") + unit + "=" + File(unit);
        dbTypedCursor<SymbolT> s(&SymbolT::TableInfo);
        const bool shown = s.SelectByKey("GUID", "GS") == 1 && s->PID == Find("SDP");
        return Tree(theModelRootId) + files + (shown ? " S shown" : " S not shown") + " a typed " +
               Text(Element(Find("a")).Use);
    }
    // Save All, then a fresh open: the same model, every unit loaded.
    void SavedAndOpenedAgain(const std::string& trace)
    {
        SCOPED_TRACE(trace);
        FileFailures failures;
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
        EXPECT_TRUE(failures.empty());
        EXPECT_FALSE(ProjectStore::IsModified());
        const std::string model = Model();
        ProjectStore::Close();
        messages.clear();
        ASSERT_TRUE(ProjectStore::Open((p.path + "P.fup").c_str()));
        EXPECT_TRUE(messages.empty()) << Messages();
        EXPECT_EQ(Model(), model);
        EXPECT_NE(model.find("S shown a typed GS"), std::string::npos) << model;
        UndoLog::Reset();
    }

    TestFolder p{"unitmove"};
};

TEST_F(UnitMoveTest, ADraggedUnitKeepsItsFileWhereverItsOwnerLies)
{
    Drag("SubPkg", Find("Pkg3"));
    EXPECT_EQ(File("SubPkg"), "../Sub.uml");
    EXPECT_EQ(ProjectStore::UnitFilePath(Find("SubPkg")), p.path + "Sub.uml");
    SavedAndOpenedAgain("into the subfolder's unit");
    EXPECT_NE(TestFolder::Read(p.path + "sub/Other.uml").find("<Package Name=\"SubPkg\" File=\"../Sub.uml\""),
              std::string::npos);

    Drag("SubPkg", Find("Pkg4"));
    EXPECT_EQ(File("SubPkg"), "../../Sub.uml");
    SavedAndOpenedAgain("two folders down");

    Drag("SubPkg", theModelRootId);
    EXPECT_EQ(File("SubPkg"), "Sub.uml");
    SavedAndOpenedAgain("back to the project folder");
    EXPECT_EQ(TestFolder::Read(p.path + "sub/Other.uml"),
              UnitFile("<Class Name=\"O\" GUID=\"GO\"/>\r\n<Package Name=\"Pkg4\" File=\"low/Low.uml\" GUID=\"GP4\"/>\r\n"));
}

// A package holding units moves them with it; the units inside a moved
// unit are named by its file, which stays, so their Files stay too.
TEST_F(UnitMoveTest, UnitsBelowAMovedPackageKeepTheirFiles)
{
    Drag("SubPkg", Find("Plain"));
    EXPECT_EQ(File("SubPkg"), "Sub.uml");
    Drag("Plain", Find("Pkg4"));
    EXPECT_EQ(File("SubPkg"), "../../Sub.uml");
    SavedAndOpenedAgain("a plain package into the deepest unit");

    Drag("Pkg4", theModelRootId);
    EXPECT_EQ(File("Pkg4"), "sub/low/Low.uml");
    EXPECT_EQ(File("SubPkg"), "../../Sub.uml");
    SavedAndOpenedAgain("a unit holding a unit");
}

TEST_F(UnitMoveTest, UndoAndRedoOfADragAgreeWithTheFile)
{
    Drag("SubPkg", Find("Pkg3"));
    Replay(false);
    EXPECT_EQ(Tree(theModelRootId), "SubPkg(S,SD(SDP)),Pkg3(O,Pkg4(L)),Plain,User(a)");
    EXPECT_EQ(File("SubPkg"), "Sub.uml");
    SavedAndOpenedAgain("undone");

    Drag("SubPkg", Find("Pkg3"));
    Replay(false);
    Replay(true);
    EXPECT_EQ(File("SubPkg"), "../Sub.uml");
    SavedAndOpenedAgain("redone");

    // The File an Undo writes back was expressed before Save As moved the
    // unit that names it: the unit's file is where Save As left it.
    Drag("SubPkg", theModelRootId);
    Drag("SubPkg", Find("Pkg3"));
    fs::create_directories(p.path + "elsewhere/deeper");
    ASSERT_EQ(ProjectStore::SaveUnitAs(Find("Pkg3"), (p.path + "elsewhere/deeper/Other.uml").c_str()), "");
    EXPECT_EQ(File("SubPkg"), "../../Sub.uml");
    Replay(false);
    EXPECT_EQ(File("SubPkg"), "Sub.uml");
    Replay(true);
    EXPECT_EQ(File("SubPkg"), "../../Sub.uml");
    SavedAndOpenedAgain("redone after Save As of the owner");
}

// A script's owner change goes to the engine without an undo record.
TEST_F(UnitMoveTest, AScriptsOwnerChangeKeepsTheFile)
{
    CSymbol* package = nullptr;
    ASSERT_TRUE(FindMetaclass("Package", package));
    const std::string owner = std::to_string(Find("Pkg4"));
    {
        const UndoLog::Quiet quiet;
        ASSERT_TRUE(package->UpdateElementFields(Find("SubPkg"), {"FID", owner.c_str()}));
    }
    EXPECT_EQ(File("SubPkg"), "../../Sub.uml");
    SavedAndOpenedAgain("moved by a script");
}

// Save As of an owner and of an owner's owner moves the files that name the
// units below; theirs stay.
TEST_F(UnitMoveTest, SaveAsOfAnOwnerKeepsTheFilesOfTheUnitsBelow)
{
    Drag("SubPkg", Find("Pkg4"));
    fs::create_directories(p.path + "other");
    ASSERT_EQ(ProjectStore::SaveUnitAs(Find("Pkg3"), (p.path + "other/Three.uml").c_str()), "");
    EXPECT_EQ(File("Pkg3"), "other/Three.uml");
    EXPECT_EQ(File("Pkg4"), "../sub/low/Low.uml");
    EXPECT_EQ(File("SubPkg"), "../../Sub.uml");
    SavedAndOpenedAgain("Save As of the owner's owner");

    ASSERT_EQ(ProjectStore::SaveUnitAs(Find("Pkg4"), (p.path + "Four.uml").c_str()), "");
    EXPECT_EQ(File("Pkg4"), "../Four.uml");
    EXPECT_EQ(File("SubPkg"), "Sub.uml");
    SavedAndOpenedAgain("Save As of the owner");
}

// A File written whole stays as written, wherever its unit moves.
TEST_F(UnitMoveTest, AnAbsoluteFileStaysAsWritten)
{
    TestFolder::Write(p.path + "M.uml", UnitFile("<Package Name=\"SubPkg\" File=\"" + p.path +
                                             "Sub.uml\" GUID=\"GSP\"/>\r\n"
                                             "<Package Name=\"Pkg3\" File=\"sub/Other.uml\" GUID=\"GP3\"/>\r\n"
                                             "<Package Name=\"Plain\" GUID=\"GPL\"/>\r\n"
                                             "<Class Name=\"User\" GUID=\"GU\">\r\n"
                                             "<Attribute Name=\"a\" GUID=\"GA\" Use=\"GS\"/>\r\n"
                                             "</Class>\r\n"));
    ProjectStore::Close();
    ASSERT_TRUE(ProjectStore::Open((p.path + "P.fup").c_str()));
    Drag("SubPkg", Find("Pkg4"));
    EXPECT_EQ(File("SubPkg"), p.path + "Sub.uml");
    SavedAndOpenedAgain("an absolute File");
}

// A project of the test's own, P.fup naming the model unit M.uml, written
// afresh and opened by Restart; the undo log starts and ends empty.
class FreshProjectTest : public StoreTest {
protected:
    explicit FreshProjectTest(const char* name) : p{name} {}
    void TearDown() override
    {
        UndoLog::Reset();
        StoreTest::TearDown();
    }
    // Empties the folder, writes P.fup and each unit file (a path in the
    // folder and the elements it holds), and opens the project, which says
    // nothing.
    void Restart(const std::vector<std::pair<std::string, std::string>>& units)
    {
        ProjectStore::Close();
        fs::remove_all(p.path);
        TestFolder::Write(p.path + "P.fup", ProjectFile("<Model file=\"M.uml\"/>\r\n"));
        for (const auto& [file, elements] : units)
            TestFolder::Write(p.path + file, UnitFile(elements));
        messages.clear();
        ASSERT_TRUE(ProjectStore::Open((p.path + "P.fup").c_str()));
        ASSERT_TRUE(messages.empty()) << Messages();
        UndoLog::Reset();
    }

    TestFolder p;
};

// The model unit names UA ("units a/UA.uml", holding the class A and the
// unit UN, "UN.uml" beside it, holding N) and G ("far/gone/G.uml"); the
// class User's attribute is typed A. G's folder is removed, as by another
// program, while the project is open.
class GoneFolderTest : public FreshProjectTest {
protected:
    GoneFolderTest() : FreshProjectTest("gonefolder") {}
    void SetUp() override
    {
        FreshProjectTest::SetUp();
        Restart();
    }

    void Restart()
    {
        FreshProjectTest::Restart({{"M.uml", "<Package Name=\"UA\" File=\"units a/UA.uml\" GUID=\"GUA\"/>\r\n"
                                             "<Package Name=\"G\" File=\"far/gone/G.uml\" GUID=\"GG\"/>\r\n"
                                             "<Class Name=\"User\" GUID=\"GU\">\r\n"
                                             "<Attribute Name=\"a\" GUID=\"GAT\" Use=\"GA\"/>\r\n"
                                             "</Class>\r\n"},
                                   {"units a/UA.uml", "<Class Name=\"A\" GUID=\"GA\"/>\r\n"
                                                      "<Package Name=\"UN\" File=\"UN.uml\" GUID=\"GUN\"/>\r\n"},
                                   {"units a/UN.uml", "<Class Name=\"N\" GUID=\"GN\"/>\r\n"},
                                   {"far/gone/G.uml", "<Class Name=\"GC\" GUID=\"GGC\"/>\r\n"}});
        fs::remove_all(p.path + "far/gone");
    }
    std::string Reopened()
    {
        ProjectStore::Close();
        messages.clear();
        UndoLog::Reset();
        EXPECT_TRUE(ProjectStore::Open((p.path + "P.fup").c_str()));
        return Tree(theModelRootId);
    }
    // Moves the element under owner as a drag in the browser does (one undo
    // group, both units marked) or as a script's owner change does (to the
    // engine without an undo record).
    static void Move(const char* name, int owner, bool byScript = false)
    {
        if (byScript) {
            CSymbol* package = nullptr;
            ASSERT_TRUE(FindMetaclass("Package", package));
            const std::string fid = std::to_string(owner);
            const UndoLog::Quiet quiet;
            ASSERT_TRUE(package->UpdateElementFields(Find(name), {"FID", fid.c_str()}));
            return;
        }
        DragUnder(Find(name), owner);
    }
};

// The folder is where G was read from: the save makes it again, writes G
// holding UA, and the model unit without it.
TEST_F(GoneFolderTest, TheSaveMakesTheFolderAgainAndEveryElementLoads)
{
    for (const bool byScript : {false, true})
        for (const bool saveAll : {true, false}) {
            SCOPED_TRACE(std::string(byScript ? "by script" : "by drag") + (saveAll ? ", Save All" : ", Save of M"));
            Restart();
            Move("UA", Find("G"), byScript);
            const std::string model = Tree(theModelRootId);
            EXPECT_EQ(model, "G(UA(A,UN(N)),GC),User(a)");
            FileFailures failures;
            EXPECT_EQ(ProjectStore::Save(saveAll ? -1 : Find("User"), &failures), 1);
            for (const FileFailure& f : failures)
                ADD_FAILURE() << f.path << ": " << f.reason;
            EXPECT_FALSE(ProjectStore::IsModified());
            EXPECT_TRUE(Said("The folder " + p.path + "far/gone was deleted since")) << Messages();
            EXPECT_EQ(Reopened(), model);
            EXPECT_TRUE(messages.empty()) << Messages();
            EXPECT_EQ(Text(Element(Find("UA")).File), std::string("../../units a/UA.uml"));
            EXPECT_EQ(Text(Element(Find("a")).Use), std::string("GA"));
        }
}

// Where the folder cannot be made, G is not written, nor is any unit linked
// to it by rows given, each named with G; the files on disk still hold
// every element.
TEST_F(GoneFolderTest, AUnitThatGaveRowsToAUnitNotWrittenIsNotWritten)
{
    const struct {
        const char* what;
        const char* file; // a regular file where a folder was
        bool saveAll;
    } cases[] = {
        {"a file in the folder's place, Save All", "far/gone", true},
        {"a file in the folder's place, Save of UA", "far/gone", false},
        {"the folder's parent a file, Save All", "far", true},
        {"the folder's parent a file, Save of UA", "far", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const std::string onDisk[] = {TestFolder::Read(p.path + "M.uml"), TestFolder::Read(p.path + "units a/UA.uml"),
                                      TestFolder::Read(p.path + "units a/UN.uml")};
        fs::remove_all(p.path + "far");
        TestFolder::Write(p.path + c.file, "in the way");
        // UA goes into G, A up into the model unit, N up into UA's: UN gave
        // rows to UA, UA to M, and M to G.
        Move("UA", Find("G"));
        Move("A", theModelRootId);
        Move("N", Find("UA"));
        ASSERT_EQ(Tree(theModelRootId), "A,G(UA(UN,N),GC),User(a)");
        FileFailures failures;
        EXPECT_EQ(ProjectStore::Save(c.saveAll ? -1 : Find("N"), &failures), 0);
        EXPECT_EQ(failures.size(), 4u);
        const auto reason = [&failures](const std::string& file) {
            for (const FileFailure& f : failures)
                if (f.path == file)
                    return f.reason;
            return std::string("not named");
        };
        const std::string g = p.path + "far/gone/G.uml";
        EXPECT_NE(reason(g).find("its folder " + p.path + "far/gone could not be made again: "), std::string::npos)
            << reason(g);
        const std::string heldBack = "units that traded elements are written together, and " + g +
                                     " was not written; the file was left as it was";
        for (const char* file : {"M.uml", "units a/UA.uml", "units a/UN.uml"})
            EXPECT_EQ(reason(p.path + file), heldBack) << file;
        EXPECT_TRUE(ProjectStore::IsModified());
        EXPECT_EQ(TestFolder::Read(p.path + "M.uml"), onDisk[0]);
        EXPECT_EQ(TestFolder::Read(p.path + "units a/UA.uml"), onDisk[1]);
        EXPECT_EQ(TestFolder::Read(p.path + "units a/UN.uml"), onDisk[2]);
        // Only what was removed outside the program is missing.
        EXPECT_EQ(Reopened(), "UA(A,UN(N)),G,User(a)");
        ASSERT_EQ(messages.size(), 1u) << Messages();
        EXPECT_EQ(messages[0].rfind("Fail to load far/gone/G.uml: ", 0), 0u) << messages[0];
    }
}

} // namespace

namespace {

// Three units under the model unit, each in its own folder: UA (ua/A.uml,
// classes A1 and A2), UB (ub/B.uml, B1 and B2) and UC (uc/C.uml, C1 and
// C2). Classes trade between two of them or round all three; then a save
// meets a unit it cannot write, or a flush or a rename that fails.
class TradedRowsTest : public FreshProjectTest {
protected:
    TradedRowsTest() : FreshProjectTest("tradedrows") {}

    void Restart()
    {
        std::vector<std::pair<std::string, std::string>> units{
            {"M.uml", "<Package Name=\"UA\" File=\"ua/A.uml\" GUID=\"GUA\"/>\r\n"
                      "<Package Name=\"UB\" File=\"ub/B.uml\" GUID=\"GUB\"/>\r\n"
                      "<Package Name=\"UC\" File=\"uc/C.uml\" GUID=\"GUC\"/>\r\n"}};
        for (const std::string u : {"A", "B", "C"})
            units.emplace_back(Folder(u) + "/" + u + ".uml", "<Class Name=\"" + u + "1\" GUID=\"G" + u +
                                                                 "1\"/>\r\n<Class Name=\"" + u + "2\" GUID=\"G" + u +
                                                                 "2\"/>\r\n");
        FreshProjectTest::Restart(units);
    }
    static std::string Folder(const std::string& unit)
    {
        std::string folder = "u" + unit;
        folder[1] = char(std::tolower(static_cast<unsigned char>(folder[1])));
        return folder;
    }
    std::string FileOf(const std::string& unit) const { return p.path + Folder(unit) + "/" + unit + ".uml"; }

    enum class Way { Drag, Script, UndoOfSavedDrags };
    // Moves X1 of each unit in units into the next one (the last into the
    // first).
    void Trade(const std::vector<std::string>& units, Way way)
    {
        const auto move = [&](const std::string& name, const std::string& into) {
            if (way == Way::Script) {
                CSymbol* klass = nullptr;
                ASSERT_TRUE(FindMetaclass("Class", klass));
                const std::string fid = std::to_string(Find(into));
                const UndoLog::Quiet quiet;
                ASSERT_TRUE(klass->UpdateElementFields(Find(name), {"FID", fid.c_str()}));
            } else {
                DragUnder(Find(name), Find(into));
            }
        };
        for (size_t i = 0; i < units.size(); ++i)
            move(units[i] + "1", "U" + units[(i + 1) % units.size()]);
        if (way != Way::UndoOfSavedDrags)
            return;
        // Saved, the drags undone give each class back to the unit whose
        // file held it first.
        ASSERT_EQ(ProjectStore::Save(-1), 1) << Messages();
        for (size_t i = 0; i < units.size(); ++i)
            ReplayUndo(false);
    }
    // Each element of the model's units as "GUID in owner's GUID", sorted,
    // a repeated one twice.
    static std::vector<std::string> Owners()
    {
        std::vector<std::string> owners;
        dbQueryText q;
        q.Append(dbFragText, "ID>0");
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0)
            do
                if (c->FID > 0 && c->ID != theModelRootId && !(c->ItemState & ITEM_FIXED))
                    owners.push_back(std::string(Text(c->GUID)) + " in " +
                                     (c->FID == theModelRootId ? "the model" : Text(Element(c->FID).GUID)));
            while (c.Next());
        std::sort(owners.begin(), owners.end());
        return owners;
    }
    static std::vector<std::string> Guids(std::vector<std::string> owners)
    {
        for (std::string& line : owners)
            line = line.substr(0, line.find(' '));
        std::sort(owners.begin(), owners.end());
        return owners;
    }
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const char* unit : {"A", "B", "C"})
            files[unit] = TestFolder::Read(FileOf(unit));
        return files;
    }
    // The save, then a fresh open: a save that fails names every unit of
    // the traded set and leaves their files as they were; one that succeeds
    // wrote them all; either way every element loads exactly once.
    void Check(int saved, const FileFailures& failures, const std::vector<std::string>& set, bool setDue,
               bool blocked, const std::vector<std::string>& model, const std::map<std::string, std::string>& before,
               const std::function<void()>& unblock)
    {
        const bool modified = ProjectStore::IsModified();
        unblock();
        // Neither a temporary file nor a backup is left behind.
        for (const auto& entry : fs::recursive_directory_iterator(p.path)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.size() < 4 || (name.compare(name.size() - 4, 4, ".tmp") != 0 &&
                                             name.compare(name.size() - 4, 4, ".old") != 0))
                << entry.path();
        }
        const std::map<std::string, std::string> after = Files();
        std::string named;
        for (const FileFailure& f : failures)
            named += f.path + ": " + f.reason + "\n";
        EXPECT_EQ(saved, setDue && blocked ? 0 : 1) << named;
        for (const std::string& unit : set) {
            if (setDue && blocked) {
                EXPECT_TRUE(Names(failures, Folder(unit) + "/" + unit + ".uml")) << unit << "\n" << named;
                EXPECT_EQ(after.at(unit), before.at(unit)) << unit;
            } else if (setDue) {
                EXPECT_NE(after.at(unit), before.at(unit)) << unit;
            }
        }
        for (const auto& [unit, bytes] : before) {
            if (!setDue || std::find(set.begin(), set.end(), unit) == set.end()) {
                EXPECT_EQ(after.at(unit), bytes) << unit << " is outside the save";
            }
        }
        EXPECT_TRUE(modified || !(setDue && blocked));
        ProjectStore::Close();
        messages.clear();
        UndoLog::Reset();
        ASSERT_TRUE(ProjectStore::Open((p.path + "P.fup").c_str()));
        EXPECT_TRUE(messages.empty()) << Messages();
        EXPECT_EQ(Guids(Owners()), Guids(model));
        if (setDue && !blocked) {
            EXPECT_EQ(Owners(), model);
        }
    }
};

TEST_F(TradedRowsTest, UnitsThatTradedRowsAreWrittenAllOrNone)
{
    const std::vector<std::vector<std::string>> sets = {{"A", "B"}, {"A", "B", "C"}};
    const std::pair<Way, const char*> ways[] = {
        {Way::Drag, "by drags"}, {Way::Script, "by a script"}, {Way::UndoOfSavedDrags, "by Undo of saved drags"}};
    // Save All, then Save of each unit and of the model unit.
    const char* targets[] = {nullptr, "UA", "UB", "UC", "Model"};
    for (const auto& set : sets)
        for (const auto& [way, wayText] : ways)
            for (const char* target : targets) {
                // Save of the model unit writes the units nested in it too.
                const bool setDue = !target || target[0] == 'M' ||
                                    std::find(set.begin(), set.end(), std::string(1, target[1])) != set.end();
                const auto save = [&](FileFailures& failures) {
                    const int unit = !target ? -1 : std::string(target) == "Model" ? theModelRootId : Find(target);
                    return ProjectStore::Save(unit, &failures);
                };
                const std::string trace = std::to_string(set.size()) + " units " + wayText + ", Save " +
                                          (target ? target : "All");
                for (const char* blocked : {"A", "B", "C"}) {
                    SCOPED_TRACE(trace + ", " + Folder(blocked) + " a file");
                    Restart();
                    Trade(set, way);
                    const std::vector<std::string> model = Owners();
                    const auto before = Files();
                    // The folder goes aside while a file has its name, and
                    // comes back before the open.
                    const std::string folder = p.path + Folder(blocked);
                    fs::rename(folder, folder + ".aside");
                    TestFolder::Write(folder, "in the way");
                    FileFailures failures;
                    const int saved = save(failures);
                    const bool inSet = std::find(set.begin(), set.end(), blocked) != set.end();
                    if (setDue && inSet) {
                        EXPECT_TRUE(Said("The folder " + folder + " was deleted since")) << Messages();
                    }
                    Check(saved, failures, set, setDue, inSet, model, before, [&] {
                        fs::remove(folder);
                        fs::rename(folder + ".aside", folder);
                    });
                }
                for (const auto& [step, stepText] : {std::make_pair(SaveFault::Flush, "flush"),
                                                     std::make_pair(SaveFault::Rename, "rename")})
                    for (int nth = 1;; ++nth) {
                        SCOPED_TRACE(trace + ", " + stepText + " " + std::to_string(nth) + " failing");
                        Restart();
                        Trade(set, way);
                        const std::vector<std::string> model = Owners();
                        const auto before = Files();
                        messages.clear();
                        FileFailures failures;
                        int saved = 0;
                        bool fired = false;
                        {
                            const SaveFault fault(p.path, step, nth);
                            saved = save(failures);
                            fired = fault.Failed();
                        }
                        for (const std::string& unit : set) {
                            if (setDue && !fired && target) {
                                EXPECT_TRUE(Said(FileOf(unit))) << "Save of one unit names " << unit;
                            }
                        }
                        Check(saved, failures, set, setDue, fired, model, before, [] {});
                        if (!fired)
                            break;
                    }
            }
}

} // namespace
