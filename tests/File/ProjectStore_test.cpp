/*
 * Exercises the project store on real files: a project file lists the model unit and libraries,
 * unit files name further unit files by paths relative to their own folder, and opening loads them
 * all into the model tables. Each test writes files under a TestFolder, opens or creates a
 * project, flags units through ModifiedUnits, saves, then compares files byte for byte, the table
 * rows, the Messages text and the FileFailures list. Save(-1, ...) answers 1 when every flagged
 * unit was written and 0 otherwise, leaving failed files as they were and their flags set.
 * Questions stands in for the dialog raised when a unit file changed on disk, so a test picks the
 * answer.
 */
#include "StoreFixture.h"

#include "Platform/AtomicSave.h"
#include "Platform/DialogHook.h"
#include "UML/Model/StereotypeValues.h"
#include "TestProject.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

// The exact bytes a new, empty model unit is saved as; saved files are compared whole, so
// attributes and the CRLF ending must match.
const std::string kEmptyUnit = kHeader + "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\"/>\r\n";

// Wraps entries in a project file after an empty Settings element; comparing a saved project file
// with it checks the entries' order and line ends too.
std::string ProjectFile(const std::string& entries)
{
    return kHeader + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n" + entries + "</Project>\r\n";
}

using ProjectTest = StoreTest;

// Answers every question the program asks with answer, keeping their texts,
// while it lives.
struct Questions {
    // The hook keeps each question's text, puts answer into the result and answers true, so no
    // dialog shows while this object lives; the previous hook is kept for the destructor to put
    // back.
    Questions()
        : previous(AfxSetDialogHook([this](DialogRequest& request, INT_PTR* result) {
              asked.push_back(request.text);
              *result = answer;
              return true;
          }))
    {
    }
    ~Questions() { AfxSetDialogHook(previous); }
    // The installed hook holds this object's address and the destructor restores the old hook, so
    // a copy would leave a hook pointing at a dead object or restore twice.
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;

    // Declines by default, so a question leaves the file on disk untouched unless a test sets
    // IDYES.
    INT_PTR answer = IDNO;
    std::vector<std::string> asked;
    DialogHook previous;
};

// The names in the folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder)
{
    // directory_iterator gives no set order, so sorting makes the list comparable with a fixed
    // vector.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}


// New numbers the project, model, library and predefined roots 1 to 4 and the predefined Object 5,
// names the model unit after the project, flags both roots and writes nothing yet.
TEST_F(ProjectTest, NewThenSaveWritesTheProjectFileAndAnEmptyUnit)
{
    TestFolder p("new");
    ASSERT_TRUE(ProjectStore::New((p.path + "Demo.fup").c_str()));
    EXPECT_EQ(theProjectRootId, 1);
    EXPECT_EQ(theModelRootId, 2);
    EXPECT_EQ(theLibraryRootId, 3);
    EXPECT_EQ(thePredefinedRootId, 4);
    EXPECT_EQ(Find("Object"), 5);
    EXPECT_STREQ(Element(theModelRootId).File, "Demo.uml");
    EXPECT_EQ(ModifiedUnits::IsModified(theProjectRootId), 1);
    EXPECT_EQ(ModifiedUnits::IsModified(theModelRootId), 1);
    EXPECT_FALSE(std::filesystem::exists(p.path + "Demo.fup"));

    FileFailures failures;
    // Passing -1 saves every flagged unit; 1 means all were written and failures stays empty.
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(TestFolder::Read(p.path + "Demo.fup"), ProjectFile("<Model file=\"Demo.uml\"/>\r\n"));
    EXPECT_EQ(TestFolder::Read(p.path + "Demo.uml"), kEmptyUnit);
    EXPECT_FALSE(ProjectStore::IsModified());
    // Exactly two entries: the project file and its model unit.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.path), {}), 2) << "no temporary file stays";
}

TEST_F(ProjectTest, NewRefusesAnExistingUnitFileAndAnOpenProject)
{
    TestFolder p("refuse");
    // New would have to write its model unit over Demo.uml, so it refuses, names that file in
    // Messages and leaves no project open.
    TestFolder::Write(p.path + "Demo.uml", UnitFile("<Class Name=\"Keep\"/>\r\n"));
    EXPECT_FALSE(ProjectStore::New((p.path + "Demo.fup").c_str()));
    EXPECT_TRUE(ProjectStore::IsClosed());
    EXPECT_TRUE(Said(p.path + "Demo.uml")) << Messages();

    ASSERT_TRUE(ProjectStore::New((p.path + "Other.fup").c_str()));
    const std::vector<std::string> before = Rows();
    // While a project is open, New and Open both refuse, even for a valid project file, and the
    // tables keep every row and the open project's unit name.
    TestFolder::Write(p.path + "Third.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n"));
    EXPECT_FALSE(ProjectStore::New((p.path + "Fourth.fup").c_str()));
    EXPECT_FALSE(ProjectStore::Open((p.path + "Third.fup").c_str()));
    EXPECT_EQ(Rows(), before);
    EXPECT_STREQ(Element(theModelRootId).File, "Other.uml");
}

// A project with a nested unit, stereotype values, a diagram page with nested
// symbols (one showing an element of the nested unit) and two libraries, one
// inside the folder and one outside it, stored absolute.
class RoundTripTest : public ProjectTest {
protected:
    void SetUp() override
    {
        // outsideLib lies in a second folder, so the project file names it by its absolute path,
        // while Inner is named relative to the project.
        ProjectTest::SetUp();
        outsideLib = outside.path + "Outer.uml";
        // Order matters: later tests take files[1] as the model unit and files[2] as the nested
        // unit by index.
        files = {
            {"Demo.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n<Library file=\"libs/Inner.uml\"/>\r\n"
                                     "<Library file=\"" + outsideLib + "\"/>\r\n")},
            {"Demo.uml", UnitFile("<Package Name=\"Core\" GUID=\"G1\">\r\n"
                              "<Class Name=\"B\" Stereotype=\"ST\" GUID=\"G2\">\r\n"
                              "<Stereo SSGUID=\"T1\" Value=\"x &amp; y\"/>\r\n"
                              "</Class>\r\n"
                              "<Class Name=\"A\" GUID=\"G3\" Visibility=\"2\"/>\r\n"
                              "</Package>\r\n"
                              "<Package Name=\"Sub\" File=\"sub/Sub.uml\" GUID=\"G4\"/>\r\n"
                              "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                              "<Page Name=\"P\" GUID=\"G7\" PageWidth=\"7530\" PageHeight=\"7404\""
                              " EdgeX=\"5DC\" EdgeY=\"5DC\">\r\n"
                              "<Package sid=\"S1\" mid=\"G1\" area=\"3E8,3E8,2710,1F40\" text=\"Core\">\r\n"
                              "<Class sid=\"S2\" mid=\"G2\" area=\"5DC,5DC,1388,BB8\" text=\"B\">\r\n"
                              "<Stereo SSGUID=\"T1\" Value=\"on the symbol\"/>\r\n"
                              "</Class>\r\n"
                              "</Package>\r\n"
                              "<Class sid=\"S3\" mid=\"G5\" area=\"2EE0,3E8,3A98,BB8\" text=\"Inside\"/>\r\n"
                              "</Page>\r\n"
                              "</Classdiagram>\r\n"
                              "<Stereotype Name=\"ST\" GUID=\"ST\" Use=\"Class\">\r\n"
                              "<Attribute Name=\"tag\" GUID=\"T1\"/>\r\n"
                              "</Stereotype>\r\n")},
            {"sub/Sub.uml", UnitFile("<Class Name=\"Inside\" GUID=\"G5\"/>\r\n")},
            {"libs/Inner.uml", UnitFile("<Class Name=\"Lib1\" GUID=\"L1\"/>\r\n")},
        };
        for (const auto& f : files)
            TestFolder::Write(p.path + f.first, f.second);
        TestFolder::Write(outsideLib, UnitFile("<Class Name=\"Lib2\" GUID=\"L2\"/>\r\n"));
    }
    TestFolder p{"trip"};
    TestFolder outside{"trip-outside"};
    std::string outsideLib;
    std::vector<std::pair<std::string, std::string>> files;
};

TEST_F(RoundTripTest, OpensAndSavesBackByteForByte)
{
    // Opening reads the model unit, the nested unit and both libraries without a message, and
    // leaves nothing flagged.
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_TRUE(messages.empty()) << Messages();
    EXPECT_FALSE(ProjectStore::IsModified());
    // Tree lists names with children in brackets, in file order: Sub holds Inside from its own
    // file, D holds page P, ST holds its tag.
    EXPECT_EQ(Tree(theModelRootId), "Core(B,A),Sub(Inside),D(P),ST(tag)");
    EXPECT_EQ(Tree(theLibraryRootId), "Inner(Lib1),Outer(Lib2)");
    EXPECT_EQ(Find("Object"), 5);
    // Each element named here that lies outside the model unit, in a library or the predefined
    // set, loads with ITEM_FIXED set.
    for (const int root : {theLibraryRootId, thePredefinedRootId})
        for (const char* name : {"Inner", "Lib1", "Outer", "Lib2", "Object", "String"}) {
            if (Find(name) > 0 && ModifiedUnits::FindUnitRoot(Find(name)) != theModelRootId) {
                EXPECT_TRUE(Element(Find(name)).ItemState & ITEM_FIXED) << name << root;
            }
        }

    const std::vector<std::string> first = Rows();
    auto isSymbol = [](const std::string& row) { return row.rfind("symbol ", 0) == 0; };
    // The page holds three symbols, B's nested in Core's, so the nesting is read into rows.
    EXPECT_EQ(std::count_if(first.begin(), first.end(), isSymbol), 3);
    // Flagging both model units and the project forces every writable file to be rewritten; the
    // bytes must then equal what was read, and the libraries stay untouched.
    for (const char* unit : {"Core", "Inside"})
        ModifiedUnits::Mark(Find(unit), 1);
    ModifiedUnits::Mark(theProjectRootId, 1);
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_TRUE(failures.empty());
    for (const auto& f : files)
        EXPECT_EQ(TestFolder::Read(p.path + f.first), f.second) << f.first;

    // Reopening the saved files gives the same rows as the first open.
    ProjectStore::Close();
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_EQ(Rows(), first);
}

TEST_F(RoundTripTest, ReadOnlyUnitsAreNeverWritten)
{
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // Marks in library units flag them, but libraries are read-only: Save answers 0, names both
    // files in failures and writes neither.
    ModifiedUnits::Mark(Find("Lib1"), 1);
    ModifiedUnits::Mark(Find("Lib2"), 1);
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
    EXPECT_TRUE(Names(failures, "libs/Inner.uml"));
    EXPECT_TRUE(Names(failures, "Outer.uml"));
    EXPECT_EQ(TestFolder::Read(p.path + "libs/Inner.uml"), UnitFile("<Class Name=\"Lib1\" GUID=\"L1\"/>\r\n"));
    EXPECT_EQ(TestFolder::Read(outsideLib), UnitFile("<Class Name=\"Lib2\" GUID=\"L2\"/>\r\n"));
}

TEST_F(RoundTripTest, SetUnitPathMovesChildrenIntoTheirOwnFile)
{
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // SetUnitPath takes an absolute path and stores it relative to the project folder, making Core
    // a unit whose file receives Core's children.
    ProjectStore::SetUnitPath(Find("Core"), (p.path + "sub/Core.uml").c_str());
    EXPECT_STREQ(Element(Find("Core")).File, "sub/Core.uml");
    // Saving with an element ID writes that element's unit, here Core's new unit, since A now lies
    // in it.
    EXPECT_EQ(ProjectStore::Save(Find("A"), nullptr), 1);
    EXPECT_EQ(TestFolder::Read(p.path + "sub/Core.uml"),
              UnitFile("<Class Name=\"B\" Stereotype=\"ST\" GUID=\"G2\">\r\n"
                   "<Stereo SSGUID=\"T1\" Value=\"x &amp; y\"/>\r\n"
                   "</Class>\r\n"
                   "<Class Name=\"A\" GUID=\"G3\" Visibility=\"2\"/>\r\n"));
    // The model unit gave Core's elements to the new unit: both files are
    // written together, else A and B would be in both or in neither.
    EXPECT_TRUE(Said("Saved together, as their units traded elements: ")) << Messages();
    // The model unit was written along with the new unit, so its flag is gone, and it keeps Core
    // only as a reference to sub/Core.uml.
    EXPECT_EQ(ModifiedUnits::IsModified(theModelRootId), 0);
    EXPECT_NE(TestFolder::Read(p.path + "Demo.uml").find("<Package Name=\"Core\" File=\"sub/Core.uml\" GUID=\"G1\"/>"),
              std::string::npos);
    EXPECT_FALSE(ProjectStore::IsModified());
}

TEST_F(RoundTripTest, FailedSavesKeepTheOldFilesAndTheMarks)
{
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // A folder under the unit's file name makes that write fail.
    std::filesystem::create_directories(p.path + "folder.uml");
    ProjectStore::SetUnitPath(Find("Core"), "folder.uml");
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
    EXPECT_TRUE(Names(failures, "folder.uml"));
    EXPECT_TRUE(Names(failures, "Demo.uml")) << "a unit naming a file not written is not written";
    // Demo.uml still holds the bytes it was read with, and Core keeps its flag for the next save.
    EXPECT_EQ(TestFolder::Read(p.path + "Demo.uml"), files[1].second);
    EXPECT_TRUE(std::filesystem::is_directory(p.path + "folder.uml"));
    EXPECT_EQ(ModifiedUnits::IsModified(Find("Core")), 1);

    ModifiedUnits::Mark(theProjectRootId, 1);
    ModifiedUnits::Mark(Find("Inside"), 1);
    // With the whole folder gone no file can be written: the project file fails too, and the
    // project and Sub keep their flags.
    std::filesystem::remove_all(p.path);
    failures.clear();
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
    EXPECT_TRUE(Names(failures, "Demo.fup"));
    EXPECT_EQ(ModifiedUnits::IsModified(theProjectRootId), 1);
    EXPECT_EQ(ModifiedUnits::IsModified(Find("Sub")), 1);
}

// Save As whose file cannot be written (its folder missing, or a folder in
// its place): no file changes and the element stays in its unit, as before.
TEST_F(RoundTripTest, ASaveAsThatCannotWriteItsFileChangesNothing)
{
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    std::filesystem::create_directories(p.path + "taken.uml");
    // Two targets that cannot be written: one whose folder does not exist and one whose name a
    // folder holds.
    for (const std::string name : {"units/Core.uml", "taken.uml"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> rows = Rows();
        FileFailures failures;
        // A non-empty answer means failure; the path is named in failures and the rows stay as
        // they were.
        EXPECT_NE(ProjectStore::SaveUnitAs(Find("Core"), (p.path + name).c_str(), &failures), "");
        EXPECT_TRUE(Names(failures, name));
        EXPECT_EQ(Rows(), rows);
        EXPECT_FALSE(ProjectStore::IsModified());
        // Nothing is flagged after the failure, so the save succeeds and every file keeps the
        // bytes it was read with.
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
        for (const auto& f : files)
            EXPECT_EQ(TestFolder::Read(p.path + f.first), f.second) << f.first;
    }
    // The failed attempt did not make the missing folder.
    EXPECT_FALSE(std::filesystem::exists(p.path + "units"));

    const std::string moved = p.path + "sub/Sub2.uml";
    // An empty answer means success: the unit's bytes go to the new file unchanged.
    EXPECT_EQ(ProjectStore::SaveUnitAs(Find("Sub"), moved.c_str()), "");
    EXPECT_EQ(TestFolder::Read(moved), files[2].second);
    EXPECT_EQ(TestFolder::Read(p.path + "Demo.uml"), files[1].second) << "the holder is the caller's to write";
}

// Changes the element named so, behind every check.
void EditElement(const char* name, const std::function<void(ModelT&)>& edit)
{
    // Selects by Name, which must match exactly one row; the update goes straight to the table, so
    // none of the store's own checks see the change. A failed ASSERT returns from this function
    // only, and the case goes on.
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    ASSERT_EQ(c.SelectByKey("Name", name), 1) << name;
    ModelT row = *c.GetRecord();
    edit(row);
    theModelDb.UpdateRecord(c.GetCurrentOid(), &ModelT::TableInfo, &row);
}

ino_t Inode(const std::string& path)
{
    // Zero-initialized, so a failed stat gives inode 0.
    struct stat status {};
    // A save that writes a file gives it a new inode even with the same bytes, so an unchanged
    // inode shows the file was not written.
    stat(path.c_str(), &status);
    return status.st_ino;
}

// A row no file would hold, whatever path made it: the save names it in
// Messages, writes no unit that would lose it (a row of no unit holds back
// every unit), leaves those files as they were and answers 0. Each case
// starts from the project as it was read.
TEST_F(RoundTripTest, ASaveNeverLeavesARowOutSilently)
{
    // subWritten is true where the bad row still belongs to the model unit, a bad element or
    // symbol type, so only that unit is held back; where the row belongs to no unit, every unit,
    // Sub included, is held back.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* said;
        bool subWritten; // the nested unit, which holds no such row
    } cases[] = {
        {"a Type that names no metaclass", [] { EditElement("Core", [](ModelT& row) { row.Type = "NoSuchType"; }); },
         "the element \"Core\" (ID 7) has the type \"NoSuchType\", which names no metaclass", true},
        {"an owner that does not exist", [] { EditElement("A", [](ModelT& row) { row.FID = 999999; }); },
         "the element \"A\" (ID 9) is owned by ID 999999, which does not exist", false},
        {"the library root as owner", [] { EditElement("A", [](ModelT& row) { row.FID = theLibraryRootId; }); },
         "the element \"A\" (ID 9) lies outside every unit of the model", false},
        {"the project root as owner", [] { EditElement("A", [](ModelT& row) { row.FID = theProjectRootId; }); },
         "the element \"A\" (ID 9) lies outside every unit of the model", false},
        {"owners that loop", [] { EditElement("Core", [](ModelT& row) { row.FID = Find("B"); }); },
         "the element \"Core\" (ID 7) lies outside every unit of the model", false},
        {"a symbol on no page",
         [] {
             dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
             ASSERT_EQ(c.SelectByKey("SGUID", "S3"), 1);
             SymbolT row = *c.GetRecord();
             row.PID = Find("A");
             theModelDb.UpdateRecord(c.GetCurrentOid(), &SymbolT::TableInfo, &row);
         },
         "the symbol 3 (\"Inside\") lies on ID 9, which is no page of a unit", false},
        {"a symbol in no symbol of its page",
         [] {
             dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
             ASSERT_EQ(c.SelectByKey("SGUID", "S2"), 1);
             SymbolT row = *c.GetRecord();
             row.FID = 999999;
             theModelDb.UpdateRecord(c.GetCurrentOid(), &SymbolT::TableInfo, &row);
         },
         "the symbol 2 (\"B\") lies in ID 999999, which its page does not reach", false},
        {"a symbol of a kind the reader refuses",
         [] {
             dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
             ASSERT_EQ(c.SelectByKey("SGUID", "S2"), 1);
             SymbolT row = *c.GetRecord();
             row.Type = "Classdiagram";
             theModelDb.UpdateRecord(c.GetCurrentOid(), &SymbolT::TableInfo, &row);
         },
         "the symbol 2 (\"B\") has the type \"Classdiagram\", which names no symbol", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens from the files, so the previous case's change is gone.
        ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
        c.change();
        // Both units are flagged, so the save would write Demo.uml and sub/Sub.uml if nothing held
        // it back.
        ModifiedUnits::Mark(theModelRootId, 1);
        ModifiedUnits::Mark(Find("Inside"), 1);
        const ino_t sub = Inode(p.path + "sub/Sub.uml"), demo = Inode(p.path + "Demo.uml");
        messages.clear();
        FileFailures failures;
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
        EXPECT_TRUE(Said("Not written: " + std::string(c.said) + "; no file would hold it")) << Messages();
        EXPECT_TRUE(Names(failures, "Demo.uml"));
        EXPECT_EQ(Inode(p.path + "Demo.uml"), demo);
        EXPECT_EQ(TestFolder::Read(p.path + "Demo.uml"), files[1].second);
        EXPECT_EQ(ModifiedUnits::IsModified(theModelRootId), 1);
        // Sub's bytes match its file either way, so only the inode tells whether it was written.
        EXPECT_EQ(Inode(p.path + "sub/Sub.uml") != sub, c.subWritten);
        EXPECT_EQ(TestFolder::Read(p.path + "sub/Sub.uml"), files[2].second);
        ProjectStore::Close();
    }
}

// A unit that did not load is never made, written or renamed: its reference
// stays as written and the next open names it again.
TEST_F(ProjectTest, AMissingUnitIsNeverCreated)
{
    TestFolder p("missing");
    // The element and attribute are in capitals and the library path is empty; only Demo.uml is
    // reported missing.
    const std::string project = ProjectFile("<MODEL FILE=\"Demo.uml\"/>\r\n<Library file=\"\"/>\r\n");
    TestFolder::Write(p.path + "Demo.fup", project);
    // Two passes: the second open shows the first left the reference and the folder as they were.
    for (int open = 0; open < 2; ++open) {
        messages.clear();
        ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
        EXPECT_EQ(Messages(), "Fail to load Demo.uml: the file does not exist\n");
        EXPECT_FALSE(ProjectStore::IsModified());
        // The unit that did not load cannot be given another path.
        EXPECT_FALSE(ProjectStore::SetUnitPath(theModelRootId, "Other.uml"));
        ModifiedUnits::Mark(theModelRootId, 1);
        ModifiedUnits::Mark(theProjectRootId, 1);
        FileFailures failures;
        // Save refuses the flagged missing unit, names it, and the folder still holds only the
        // project file.
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
        EXPECT_TRUE(Names(failures, "Demo.uml"));
        EXPECT_EQ(FilesIn(p.path), std::vector<std::string>({"Demo.fup"}));
        ProjectStore::Close();
    }
}

} // namespace

TEST_F(ProjectTest, OnlyARegularFileHoldingAProjectOpensAsOne)
{
    TestFolder p("notproject");
    const std::string unit = UnitFile("<Class Name=\"Keep\"/>\r\n");
    TestFolder::Write(p.path + "Demo.uml", unit);
    // Candidates that are not projects: a unit file, a file with only Settings, an empty file, a
    // folder, a FIFO, a device and a missing file, each refused with its own reason.
    TestFolder::Write(p.path + "empty.fup", "");
    TestFolder::Write(p.path + "settings.fup", kHeader + "<Settings/>\r\n");
    std::filesystem::create_directories(p.path + "folder.fup");
    // Opening a FIFO for reading blocks until a writer comes, so this case returns only if the
    // file's kind is checked before reading.
    ASSERT_EQ(mkfifo((p.path + "fifo.fup").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {p.path + "Demo.uml", "it is not a project file"},
        {p.path + "settings.fup", "it is not a project file"},
        {p.path + "empty.fup", "the XML reader rejected the file"},
        {p.path + "folder.fup", "it is a folder, not a regular file"},
        {p.path + "fifo.fup", "it is a FIFO, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {p.path + "gone.fup", "the file does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        messages.clear();
        EXPECT_FALSE(ProjectStore::Open(c.path.c_str()));
        EXPECT_TRUE(ProjectStore::IsClosed());
        EXPECT_EQ(Messages(), "Fail to open " + c.path + ": " + c.reason + "\n");
        // With nothing open, a save has nothing to write and answers 1.
        EXPECT_EQ(ProjectStore::Save(-1, nullptr), 1);
    }
    // The failed open of Demo.uml left that file unchanged.
    EXPECT_EQ(TestFolder::Read(p.path + "Demo.uml"), unit);
}

TEST_F(RoundTripTest, ARelativeProjectPathLoadsAsTheFullOne)
{
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // The rows of an open by full path, compared with each relative open below.
    const std::vector<std::string> whole = Rows();
    ProjectStore::Close();

    const std::filesystem::path start = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::path(p.path).parent_path();
    const struct {
        std::filesystem::path cwd;
        std::string name;
    } cases[] = {
        {folder, "Demo.fup"},
        {folder, "./sub/../Demo.fup"},
        {folder.parent_path(), folder.filename().string() + "/Demo.fup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each relative name is resolved from the working folder at open, one of them through sub
        // and back.
        std::filesystem::current_path(c.cwd);
        messages.clear();
        const BOOL opened = ProjectStore::Open(c.name.c_str());
        // The working folder is restored before the ASSERT, which would otherwise leave the
        // process in another folder for later tests.
        std::filesystem::current_path(start);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(messages.empty()) << Messages();
        EXPECT_EQ(Rows(), whole);
        // theProjectDir holds the resolved full folder without its trailing slash.
        EXPECT_EQ(std::string(theProjectDir.GetString()) + "/", p.path);
        // A save after a relative open writes the same bytes to the same files, so full paths were
        // kept.
        ModifiedUnits::Mark(Find("Core"), 1);
        ModifiedUnits::Mark(theProjectRootId, 1);
        FileFailures failures;
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
        EXPECT_TRUE(failures.empty());
        for (const auto& f : files)
            EXPECT_EQ(TestFolder::Read(p.path + f.first), f.second) << f.first;
        ProjectStore::Close();
    }

    std::filesystem::current_path(std::filesystem::path(p.path).parent_path());
    // New with a relative name also resolves it, so Fresh.uml lands beside the project.
    const BOOL created = ProjectStore::New("Fresh.fup");
    std::filesystem::current_path(start);
    ASSERT_TRUE(created);
    EXPECT_EQ(ProjectStore::Save(-1, nullptr), 1);
    EXPECT_TRUE(std::filesystem::exists(p.path + "Fresh.uml"));
}

// ":" is part of a file name: units and libraries named with one, or in a
// drive-letter form, are read and written beside the project while the
// working folder, holding decoys of the same names, is elsewhere.
TEST_F(ProjectTest, NamesHoldingAColonStayInTheProjectFolder)
{
    TestFolder p("colon");
    TestFolder work("colon-work");
    // The library is named in drive-letter form with backslashes; it is read from C:/lib/Base.uml
    // under the project folder, the backslashes taken as separators.
    TestFolder::Write(p.path + "Demo.fup",
                      ProjectFile("<Model file=\"Demo.uml\"/>\r\n<Library file=\"C:\\lib\\Base.uml\"/>\r\n"));
    TestFolder::Write(p.path + "Demo.uml", UnitFile("<Package Name=\"Billing\" File=\"Billing:v2.uml\"/>\r\n"
                                                "<Package Name=\"Core\">\r\n<Class Name=\"A\"/>\r\n</Package>\r\n"));
    const std::string billing = UnitFile("<Class Name=\"Invoice\"/>\r\n");
    TestFolder::Write(p.path + "Billing:v2.uml", billing);
    TestFolder::Write(p.path + "C:/lib/Base.uml", UnitFile("<Class Name=\"Lib1\"/>\r\n"));
    const std::string decoy = UnitFile("<Class Name=\"Decoy\"/>\r\n");
    // The same names under the working folder hold decoys, so reading or writing there would show.
    for (const char* name : {"Billing:v2.uml", "C:/lib/Base.uml"})
        TestFolder::Write(work.path + name, decoy);
    // Restores the working folder on leaving the test, even when an ASSERT returns early.
    struct WorkIn {
        const std::filesystem::path start = std::filesystem::current_path();
        explicit WorkIn(const std::string& folder) { std::filesystem::current_path(folder); }
        ~WorkIn() { std::filesystem::current_path(start); }
    } workIn(work.path);

    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_TRUE(messages.empty()) << Messages();
    EXPECT_EQ(Tree(theModelRootId), "Billing(Invoice),Core(A)");
    EXPECT_EQ(Tree(theLibraryRootId), "Base(Lib1)");
    // The library keeps its File as written, backslashes included.
    EXPECT_STREQ(Element(Find("Base")).File, "C:\\lib\\Base.uml");

    // A relative name with a colon is stored as given and resolved in the project folder.
    ProjectStore::SetUnitPath(Find("Core"), "New:unit.uml");
    EXPECT_STREQ(Element(Find("Core")).File, "New:unit.uml");
    ModifiedUnits::Mark(Find("Invoice"), 1);
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(TestFolder::Read(p.path + "New:unit.uml"), UnitFile("<Class Name=\"A\"/>\r\n"));
    EXPECT_EQ(TestFolder::Read(p.path + "Billing:v2.uml"), billing);
    // The working folder must end holding only the two decoys, unchanged.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work.path))
        if (entry.is_regular_file())
            left.push_back(entry.path().string().substr(work.path.size()) + " " + TestFolder::Read(entry.path()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>({"Billing:v2.uml " + decoy, "C:/lib/Base.uml " + decoy}));
}

// A path below base, in folders of at most 200 bytes, to name, such that
// base and the path together have length bytes.
std::string Nested(const std::string& base, size_t length, const std::string& name)
{
    // Requires length to be at least base.size() plus name.size(). Folder parts of up to 201
    // bytes, letters and a slash, fill the rest: for rest 403 the first part is 201, leaving 202;
    // one more 201 would leave 1, so a 200-byte part is taken, leaving 2, and the last is "d/",
    // 201+200+2 = 403. Taking 200 keeps any part from being a lone slash.
    std::string path;
    for (size_t rest = length - base.size() - name.size(); rest > 0;) {
        const size_t part = rest > 201 ? (rest - 201 == 1 ? 200 : 201) : rest;
        path += std::string(part - 1, 'd') + "/";
        rest -= part;
    }
    return path + name;
}

// Unit and library paths up to the system's limit load and save whole, a
// 255-byte file name included; a longer path is refused by name. Beside the
// 260-byte unit lies a file at its name cut by one byte.
TEST_F(ProjectTest, LongUnitPathsLoadAndSaveWhole)
{
    TestFolder p("long-paths");
    // PATH_MAX counts the terminating null, so the longest usable path is one byte shorter.
    const size_t kMaxPath = PATH_MAX - 1;
    // 5 bytes of folder, a 255-byte file name, 260 bytes in all.
    const std::string wide = "sub1/" + std::string(251, 'a') + ".uml";
    const std::string deep = Nested(p.path, kMaxPath, std::string(251, 'b') + ".uml");
    const std::string library = Nested(p.path, kMaxPath, "Lib.uml");
    // One byte over the limit: the unit Over cannot load, and Core will be given a path of the
    // same length.
    const std::string over = Nested(p.path, kMaxPath + 1, "Over.uml");
    const std::string overCore = Nested(p.path, kMaxPath + 1, "Core.uml");
    ASSERT_EQ(wide.size(), 260u);
    ASSERT_EQ((p.path + deep).size(), kMaxPath);
    TestFolder::Write(p.path + "Demo.fup",
                      ProjectFile("<Model file=\"Demo.uml\"/>\r\n<Library file=\"" + library + "\"/>\r\n"));
    TestFolder::Write(p.path + "Demo.uml", UnitFile("<Package Name=\"Wide\" File=\"" + wide + "\"/>\r\n"
                                                "<Package Name=\"Deep\" File=\"" + deep + "\"/>\r\n"
                                                "<Package Name=\"Over\" File=\"" + over + "\"/>\r\n"
                                                "<Package Name=\"Core\">\r\n<Class Name=\"A\"/>\r\n</Package>\r\n"));
    const std::string inWide = UnitFile("<Class Name=\"InWide\"/>\r\n");
    const std::string inDeep = UnitFile("<Class Name=\"InDeep\"/>\r\n");
    const std::string decoy = UnitFile("<Class Name=\"Decoy\"/>\r\n");
    TestFolder::Write(p.path + wide, inWide);
    // A file at the name cut by one byte, which must never be read or written in the real one's
    // place.
    TestFolder::Write(p.path + wide.substr(0, wide.size() - 1), decoy);
    TestFolder::Write(p.path + deep, inDeep);
    TestFolder::Write(p.path + library, UnitFile("<Class Name=\"Lib1\"/>\r\n"));

    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // Only Over fails to load, by ENAMETOOLONG, and stays an empty package.
    EXPECT_EQ(Messages(), "Fail to load " + over + ": " + std::strerror(ENAMETOOLONG) + "\n");
    EXPECT_EQ(Tree(theModelRootId), "Wide(InWide),Deep(InDeep),Over,Core(A)");
    EXPECT_EQ(Tree(theLibraryRootId), "Lib(Lib1)");
    EXPECT_EQ(Element(Find("Wide")).File, wide);
    EXPECT_EQ(Element(Find("Deep")).File, deep);

    ModifiedUnits::Mark(Find("InWide"), 1);
    ModifiedUnits::Mark(Find("InDeep"), 1);
    // Core's new path is too long, so the save answers 0 though the two flagged units are written.
    ProjectStore::SetUnitPath(Find("Core"), overCore.c_str());
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
    // The failures come in order: the file that could not be written, then the model unit, kept
    // back because it would name that file.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].path, p.path + overCore);
    EXPECT_EQ(failures[0].reason, std::strerror(ENAMETOOLONG));
    EXPECT_EQ(failures[1].path, p.path + "Demo.uml") << "the unit naming the file not written is kept";
    EXPECT_EQ(TestFolder::Read(p.path + wide), inWide);
    EXPECT_EQ(TestFolder::Read(p.path + deep), inDeep);
    // substr(5, 254) is the decoy's name, a prefix of the real one, so it sorts first; no other
    // file was made beside them.
    EXPECT_EQ(FilesIn(p.path + "sub1"), std::vector<std::string>({wide.substr(5, 254), wide.substr(5)}));
    EXPECT_EQ(FilesIn(std::filesystem::path(p.path + deep).parent_path().string()),
              std::vector<std::string>({std::filesystem::path(deep).filename().string()}));

    ProjectStore::Close();
    messages.clear();
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_EQ(Tree(theModelRootId), "Wide(InWide),Deep(InDeep),Over,Core(A)");
    // The reopened model unit does not name overCore, which would have been reported when it
    // failed to load.
    EXPECT_FALSE(Said(overCore)) << Messages();
    EXPECT_EQ(TestFolder::Read(p.path + wide.substr(0, wide.size() - 1)), decoy);
}

// A project file and its model unit at paths of the system's limit are
// written and read back; a longer project path is refused by name.
TEST_F(ProjectTest, AProjectAtThePathLimitSavesAndOpens)
{
    TestFolder p("long-project");
    // Nested makes the project file's full path exactly PATH_MAX - 1 bytes long.
    const std::string project = p.path + Nested(p.path, PATH_MAX - 1, "Demo.fup");
    std::filesystem::create_directories(std::filesystem::path(project).parent_path());
    ASSERT_TRUE(ProjectStore::New(project.c_str()));
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    // The streamed message is built only when the expectation fails, so failures[0] is read only
    // when it exists.
    EXPECT_TRUE(failures.empty()) << failures[0].path << ": " << failures[0].reason;
    ProjectStore::Close();
    ASSERT_TRUE(ProjectStore::Open(project.c_str()));
    EXPECT_TRUE(messages.empty()) << Messages();
    // The project and model roots keep bare file names, relative to the project folder.
    EXPECT_STREQ(Element(theProjectRootId).File, "Demo.fup");
    EXPECT_STREQ(Element(theModelRootId).File, "Demo.uml");
    EXPECT_EQ(FilesIn(std::filesystem::path(project).parent_path().string()),
              std::vector<std::string>({"Demo.fup", "Demo.uml"}));
    ProjectStore::Close();

    // One byte longer: Open refuses by ENAMETOOLONG with the path named.
    const std::string longer = p.path + Nested(p.path, PATH_MAX, "Demo.fup");
    messages.clear();
    EXPECT_FALSE(ProjectStore::Open(longer.c_str()));
    EXPECT_EQ(Messages(), "Fail to open " + longer + ": " + std::strerror(ENAMETOOLONG) + "\n");
}

TEST_F(ProjectTest, UnitFilesNestedPastTheBoundAreRefusedNotFollowed)
{
    TestFolder p("chain");
    // Each of 1000 unit files names the next, far past the bound.
    const int files = 1000;
    TestFolder::Write(p.path + "Demo.fup", ProjectFile("<Model file=\"u0.uml\"/>\r\n"));
    for (int i = 0; i < files; ++i)
        TestFolder::Write(p.path + "u" + std::to_string(i) + ".uml",
                          UnitFile("<Package Name=\"P" + std::to_string(i) + "\" File=\"u" + std::to_string(i + 1) +
                               ".uml\"/>\r\n"));
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // u0.uml is read at level 0, so u100.uml is the first refused; P99, whose file names it, loads
    // empty and is marked incomplete, while P98, whose unit loaded, is not.
    EXPECT_TRUE(Said("u100.uml: unit files nest deeper than 100 levels")) << Messages();
    EXPECT_GT(Find("P99"), 0);
    EXPECT_EQ(Find("P100"), -1);
    EXPECT_TRUE(ModifiedUnits::IsIncomplete(Find("P99")));
    EXPECT_FALSE(ModifiedUnits::IsIncomplete(Find("P98")));
}

TEST_F(ProjectTest, ADeepModelSavesAndReopensWhole)
{
    TestFolder p("deep");
    // 20000 packages, each inside the one before, in one file.
    const int depth = 20000;
    std::string elements;
    for (int i = 0; i < depth; ++i)
        elements += "<Package Name=\"P" + std::to_string(i) + "\">\r\n";
    for (int i = 0; i < depth; ++i)
        elements += "</Package>\r\n";
    TestFolder::Write(p.path + "Demo.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n"));
    TestFolder::Write(p.path + "Demo.uml", UnitFile(elements));
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    const std::vector<std::string> rows = Rows();
    // The innermost package is owned by the one before it.
    EXPECT_EQ(Element(Find("P" + std::to_string(depth - 1))).FID, Find("P" + std::to_string(depth - 2)));

    // Flagging the model unit rewrites the deep file, and reopening it gives the same rows.
    ModifiedUnits::Mark(theModelRootId, 1);
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_TRUE(failures.empty());
    ProjectStore::Close();
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_EQ(Rows(), rows);
}

TEST_F(ProjectTest, ASaveBeyondTheFileSizeLimitNamesThatReason)
{
    TestFolder p("limit");
    ASSERT_TRUE(ProjectStore::New((p.path + "Demo.fup").c_str()));
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 64 bytes, less than the project file the save writes.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    FileFailures failures;
    const int saved = ProjectStore::Save(-1, &failures);
    // The limit and the handler are put back before any ASSERT can return early.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].reason, std::strerror(EFBIG));
    // Neither the project file nor any temporary file is left; the folder is empty.
    EXPECT_FALSE(std::filesystem::exists(p.path + "Demo.fup"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.path), {}), 0) << "no temporary file stays";
}

// A unit file another program changed is written over only when the user
// says so; one only touched, or deleted, is written without a question.
TEST_F(RoundTripTest, AUnitChangedOnDiskIsWrittenOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    const std::string unit = p.path + "sub/Sub.uml";
    const std::string outsideEdit = UnitFile("<Class Name=\"Inside\" GUID=\"G5\"/>\r\n<Class Name=\"New\"/>\r\n");
    // Installed after the open, so only questions asked by saves are counted.
    Questions questions;
    const auto save = [&](FileFailures& failures) {
        ModifiedUnits::Mark(Find("Inside"), 1);
        return ProjectStore::Save(-1, &failures);
    };

    // A content change by another program: the default IDNO keeps the outside edit and Sub's flag,
    // and the save answers 0 naming sub/Sub.uml.
    TestFolder::Write(unit, outsideEdit);
    FileFailures failures;
    EXPECT_EQ(save(failures), 0);
    ASSERT_EQ(questions.asked.size(), 1u);
    // rfind at position 0 checks that the question starts with the full path.
    EXPECT_EQ(questions.asked[0].rfind(unit + " was changed by another program", 0), 0u) << questions.asked[0];
    EXPECT_TRUE(Names(failures, "sub/Sub.uml"));
    EXPECT_EQ(TestFolder::Read(unit), outsideEdit);
    EXPECT_EQ(ModifiedUnits::IsModified(Find("Sub")), 1);

    // Agreeing writes the project's bytes over the outside edit.
    questions.answer = IDYES;
    failures.clear();
    EXPECT_EQ(save(failures), 1);
    EXPECT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(TestFolder::Read(unit), files[2].second);

    failures.clear();
    EXPECT_EQ(save(failures), 1);
    EXPECT_EQ(questions.asked.size(), 2u) << "the file is what the last save wrote";

    // A deleted unit is written again with a message and no question.
    std::filesystem::remove(unit);
    messages.clear();
    EXPECT_EQ(save(failures), 1);
    EXPECT_EQ(TestFolder::Read(unit), files[2].second);
    EXPECT_TRUE(Said(unit + " was deleted")) << Messages();
    EXPECT_EQ(questions.asked.size(), 2u);

    ProjectStore::Close();
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // Moving the modification time 5 s on without changing the bytes is no change.
    std::filesystem::last_write_time(unit, std::filesystem::last_write_time(unit) + std::chrono::seconds(5));
    EXPECT_EQ(save(failures), 1);
    EXPECT_EQ(questions.asked.size(), 2u) << "a file only touched holds what was read";
}

// Copying with its times, syncing or unpacking an archive puts a file's
// modification time back: a change of the same size made so is still asked
// about, whether the project read the file or wrote it last.
TEST_F(RoundTripTest, ASameSizeChangeWithItsTimeSetBackIsStillAsked)
{
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    const std::string unit = p.path + "sub/Sub.uml";
    const std::string outsideEdit = UnitFile("<Class Name=\"Inside\" GUID=\"G9\"/>\r\n");
    // The edit changes one GUID character, so the size stays the same.
    ASSERT_EQ(outsideEdit.size(), files[2].second.size());
    Questions questions;
    const auto save = [&] {
        ModifiedUnits::Mark(Find("Inside"), 1);
        FileFailures failures;
        return ProjectStore::Save(-1, &failures);
    };
    const struct {
        const char* how;
        std::function<void()> change;
    } changes[] = {
        {"in place", [&] { TestFolder::Write(unit, outsideEdit); }},
        {"by a renamed copy",
         [&] {
             // The renamed copy puts a new inode under the same name.
             TestFolder::Write(unit + ".part", outsideEdit);
             std::filesystem::rename(unit + ".part", unit);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.how);
        struct stat before;
        ASSERT_EQ(stat(unit.c_str(), &before), 0);
        // The file system's clock moves in ticks of a few milliseconds: the
        // change must fall in a later tick than the last read or write.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Both changes then get back the access and modification times from before, so size and
        // modification time alone match what the project knows.
        c.change();
        // utimensat takes the access time first, then the modification time.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, unit.c_str(), times, 0), 0);

        questions.answer = IDNO;
        const size_t asked = questions.asked.size();
        EXPECT_EQ(save(), 0);
        // Still asked about, and declined, so the outside edit stays.
        EXPECT_EQ(questions.asked.size(), asked + 1);
        EXPECT_EQ(TestFolder::Read(unit), outsideEdit);

        questions.answer = IDYES;
        EXPECT_EQ(save(), 1);
        EXPECT_EQ(TestFolder::Read(unit), files[2].second);
        EXPECT_EQ(save(), 1);
        // One question from the declined save and one from the agreed save; the third save meets
        // the project's own bytes.
        EXPECT_EQ(questions.asked.size(), asked + 2) << "the project's own save is not asked about";
    }
}

// A hard link (as snapshot backups make) or a change of mode moves only the
// file's change time: after the project read the unit or wrote it, the next
// save writes without a question.
TEST_F(RoundTripTest, AChangeTimeMovedAloneIsNotAsked)
{
    const std::string unit = p.path + "sub/Sub.uml";
    Questions questions;
    // Counts links so each pass makes a new link name, since link fails on an existing one.
    int links = 0;
    const struct {
        const char* how;
        std::function<void()> touch;
    } touches[] = {
        {"hard link", [&] { ASSERT_EQ(link(unit.c_str(), (unit + std::to_string(++links)).c_str()), 0); }},
        {"same mode", [&] { ASSERT_EQ(chmod(unit.c_str(), 0644), 0); }},
    };
    // Each touch starts from a fresh open, so the first pass follows a read and the second follows
    // the first pass's save.
    for (const auto& t : touches) {
        ProjectStore::Close();
        ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
        for (const char* after : {"read", "written"}) {
            SCOPED_TRACE(std::string(t.how) + " after the unit was " + after);
            // The change must fall in a later tick of the file system's clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Only the change time moves, so there is no question and the save answers 1 with the
            // unit's own bytes.
            t.touch();
            ModifiedUnits::Mark(Find("Inside"), 1);
            FileFailures failures;
            EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
            EXPECT_TRUE(questions.asked.empty());
            EXPECT_EQ(TestFolder::Read(unit), files[2].second);
        }
    }
}

TEST_F(ProjectTest, NewAndOpenStartFromEmptyModelTables)
{
    TestFolder p("leftover");
    TestFolder::Write(p.path + "Demo.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n"));
    TestFolder::Write(p.path + "Demo.uml", UnitFile("<Class Name=\"Kept\"/>\r\n"));
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        // Closed first, so the stray row goes in while no project is open.
        ProjectStore::Close();
        ModelT stray;
        stray.ID = stray.SN = 900;
        stray.Name = "Stray";
        stray.Type = "Class";
        // Row 900 lands in the model table; New and Open must each drop it.
        theModelDb.InsertRecord(&ModelT::TableInfo, &stray);
        ASSERT_EQ(Find("Stray"), 900);
        ASSERT_TRUE(open ? ProjectStore::Open((p.path + "Demo.fup").c_str())
                         : ProjectStore::New((p.path + "Other.fup").c_str()));
        EXPECT_EQ(Find("Stray"), -1);
    }
    // Kept comes from the last pass's Open.
    EXPECT_GT(Find("Kept"), 0);
}

// What the program writes it reads back, texts past the staging area's size
// included, in elements and in stereotype values.
TEST_F(ProjectTest, LongTextsLoadAndSaveWhole)
{
    TestFolder p("long");
    // A 40000-byte name and a 50000-byte value ending in an escaped ampersand.
    const std::string name(40000, 'n');
    const std::string value = std::string(50000, 'v') + "&amp;";
    const std::string unit = UnitFile("<Class Name=\"" + name + "\" Stereotype=\"ST\" GUID=\"G1\">\r\n"
                                  "<Stereo SSGUID=\"T1\" Value=\"" + value + "\"/>\r\n"
                                  "</Class>\r\n"
                                  "<Stereotype Name=\"ST\" GUID=\"ST\" Use=\"Class\">\r\n"
                                  "<Attribute Name=\"tag\" GUID=\"T1\"/>\r\n"
                                  "</Stereotype>\r\n");
    TestFolder::Write(p.path + "Demo.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n"));
    TestFolder::Write(p.path + "Demo.uml", unit);
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_TRUE(messages.empty()) << Messages();
    ASSERT_GT(Find(name), 0);
    ModifiedUnits::Mark(theModelRootId, 1);
    // The saved file equals the one read, the value's &amp; escaped again.
    EXPECT_EQ(ProjectStore::Save(-1, nullptr), 1);
    EXPECT_EQ(TestFolder::Read(p.path + "Demo.uml"), unit);
}

// A relative unit path is taken from the folder of the file that names it,
// at every depth, at load and at save, while the working folder, holding
// decoys of the same names, is elsewhere. A unit moved to another folder
// keeps naming the units it holds where they lie.
TEST_F(ProjectTest, NestedUnitPathsAreTakenFromTheFolderOfTheFileNamingThem)
{
    TestFolder p("nested");
    TestFolder work("nested-work");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Demo.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n")},
        {"Demo.uml", UnitFile("<Package Name=\"Billing\" File=\"sub/Billing.uml\"/>\r\n")},
        {"sub/Billing.uml", UnitFile("<Package Name=\"Deep\" File=\"Deep.uml\"/>\r\n"
                                 "<Package Name=\"Gone\" File=\"Gone.uml\"/>\r\n")},
        {"sub/Deep.uml", UnitFile("<Package Name=\"Deeper\" File=\"low/Deeper.uml\"/>\r\n")},
        {"sub/low/Deeper.uml", UnitFile("<Class Name=\"Last\"/>\r\n")},
    };
    for (const auto& f : files)
        TestFolder::Write(p.path + f.first, f.second);
    const std::string decoy = UnitFile("<Class Name=\"Decoy\"/>\r\n");
    // Decoys sit where a lookup from the wrong folder would look, in the project folder and the
    // working folder; the real sub/Deep.uml is spared.
    for (const std::string& folder : {p.path, work.path})
        for (const char* name : {"Deep.uml", "low/Deeper.uml", "sub/Deep.uml"})
            if (folder != p.path || std::string(name) != "sub/Deep.uml")
                TestFolder::Write(folder + name, decoy);
    struct WorkIn {
        const std::filesystem::path start = std::filesystem::current_path();
        explicit WorkIn(const std::string& folder) { std::filesystem::current_path(folder); }
        ~WorkIn() { std::filesystem::current_path(start); }
    } workIn(work.path);

    for (int open = 0; open < 2; ++open) {
        messages.clear();
        ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
        // Gone.uml is reported by the name its holder gives.
        EXPECT_EQ(Messages(), "Fail to load Gone.uml: the file does not exist\n");
        EXPECT_EQ(Tree(theModelRootId), "Billing(Deep(Deeper(Last)),Gone)");
        for (const char* unit : {"Last", "Deeper", "Deep", "Billing", "Gone"})
            ModifiedUnits::Mark(Find(unit), 1);
        ModifiedUnits::Mark(theProjectRootId, 1);
        FileFailures failures;
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
        ASSERT_EQ(failures.size(), 1u);
        // The missing unit fails by its full path from Billing's folder; the other units are
        // written back unchanged and no Gone.uml appears.
        EXPECT_EQ(failures[0].path, p.path + "sub/Gone.uml");
        for (const auto& f : files)
            EXPECT_EQ(TestFolder::Read(p.path + f.first), f.second) << f.first;
        EXPECT_EQ(FilesIn(p.path + "sub"), std::vector<std::string>({"Billing.uml", "Deep.uml", "low"}));
        ProjectStore::Close();
    }

    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    std::filesystem::create_directories(p.path + "moved");
    // Deep moves to moved while its holder Billing lies in sub, so Deep's File becomes relative to
    // sub, and Deeper's is rewritten relative to Deep's new folder to keep naming
    // sub/low/Deeper.uml.
    ASSERT_TRUE(ProjectStore::SetUnitPath(Find("Deep"), (p.path + "moved/Deep.uml").c_str()));
    EXPECT_STREQ(Element(Find("Deep")).File, "../moved/Deep.uml");
    EXPECT_STREQ(Element(Find("Deeper")).File, "../sub/low/Deeper.uml");
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(TestFolder::Read(p.path + "moved/Deep.uml"),
              UnitFile("<Package Name=\"Deeper\" File=\"../sub/low/Deeper.uml\"/>\r\n"));
    ProjectStore::Close();
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_EQ(Tree(theModelRootId), "Billing(Deep(Deeper(Last)),Gone)");
    EXPECT_EQ(TestFolder::Read(p.path + "sub/low/Deeper.uml"), files[4].second);

    // A unit whose File changes is written where the new File names it.
    ModifiedUnits::SetUnitFile(Find("Deeper"), "Renamed.uml");
    // Deeper's new File is resolved from moved, the folder of its holder; the old file stays.
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_EQ(TestFolder::Read(p.path + "moved/Renamed.uml"), files[4].second);
    EXPECT_EQ(TestFolder::Read(p.path + "sub/low/Deeper.uml"), files[4].second);
}

// A file of the user's under the name of a unit's temporary file survives
// the unit's save, which goes through another name, and is named in the
// Messages pane; a leftover of the program's own is removed.
TEST_F(ProjectTest, AFileUnderAUnitsTemporaryNameThatTheProgramDidNotMakeIsKept)
{
    TestFolder p("leftover");
    TestFolder::Write(p.path + "Demo.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n"));
    TestFolder::Write(p.path + "Demo.uml", UnitFile("<Package Name=\"Sub\" File=\"Sub.uml\"/>\r\n"));
    TestFolder::Write(p.path + "Sub.uml", UnitFile("<Class Name=\"Invoice\"/>\r\n"));
    std::string temporary;
    // A save whose writer answers FALSE fails; it serves only to learn the temporary name used for
    // Sub.uml.
    ASSERT_FALSE(SaveFileAtomically((p.path + "Sub.uml").c_str(), [&](const char* made) {
        temporary = made;
        return FALSE;
    }));
    struct Case {
        const char* what;
        std::string bytes;
        bool kept;
    };
    // The user's file is plain text; the leftover starts as a unit file does.
    const Case cases[] = {
        {"the user's own file", "my notes, not a unit\r\n", true},
        {"a leftover of a save cut short", kHeader + "<uml", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectStore::Close();
        ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
        // Written after the open, so the file is there when the save begins.
        TestFolder::Write(temporary, c.bytes);
        messages.clear();
        ModifiedUnits::Mark(Find("Sub"), 1);
        FileFailures failures;
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(TestFolder::Read(p.path + "Sub.uml"), UnitFile("<Class Name=\"Invoice\"/>\r\n"));
        EXPECT_EQ(std::filesystem::exists(temporary), c.kept);
        if (c.kept) {
            EXPECT_EQ(TestFolder::Read(temporary), c.bytes);
            EXPECT_TRUE(Said("Kept " + temporary + ": the program did not make this file")) << Messages();
        } else {
            EXPECT_TRUE(messages.empty()) << Messages();
        }
        // Demo.fup, Demo.uml and Sub.uml, plus the kept file.
        EXPECT_EQ(FilesIn(p.path).size(), c.kept ? 4u : 3u);
    }
}

// A unit named in another case than its file is saved into the file it was
// read from, and a change another program made to that file is asked about.
TEST_F(ProjectTest, AUnitNamedInAnotherCaseIsSavedIntoTheFileItWasReadFrom)
{
    TestFolder p("case");
    TestFolder::Write(p.path + "Demo.fup", ProjectFile("<Model file=\"Demo.uml\"/>\r\n"));
    TestFolder::Write(p.path + "Demo.uml", UnitFile("<Package Name=\"Billing\" File=\"billing.uml\"/>\r\n"));
    // The file is Billing.uml while Demo.uml names billing.uml; the unit still loads from it.
    TestFolder::Write(p.path + "Billing.uml", UnitFile("<Class Name=\"Invoice\"/>\r\n"));
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_TRUE(messages.empty()) << Messages();
    EXPECT_EQ(Tree(theModelRootId), "Billing(Invoice)");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    ASSERT_GT(c.SelectByKey("ID", Find("Invoice")), 0);
    ModelT row = *c.GetRecord();
    row.Name = "Bill";
    theModelDb.UpdateRecord(c.GetCurrentOid(), &ModelT::TableInfo, &row);
    // The rename goes straight to the table, and the unit is then flagged.
    ModifiedUnits::Mark(Find("Bill"), 1);
    FileFailures failures;
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_EQ(TestFolder::Read(p.path + "Billing.uml"), UnitFile("<Class Name=\"Bill\"/>\r\n"));
    // No billing.uml is made beside it.
    EXPECT_EQ(FilesIn(p.path), std::vector<std::string>({"Billing.uml", "Demo.fup", "Demo.uml"}));

    ProjectStore::Close();
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    const std::string outsideEdit = UnitFile("<Class Name=\"Other\"/>\r\n");
    // An outside edit to the file read under the other case is still noticed; the default IDNO
    // keeps it.
    TestFolder::Write(p.path + "Billing.uml", outsideEdit);
    Questions questions;
    ModifiedUnits::Mark(Find("Bill"), 1);
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(TestFolder::Read(p.path + "Billing.uml"), outsideEdit);
}
