// Where the export works and what it leaves: it never overwrites or deletes
// what it did not make, and a failure removes what it made.
#include "ChmChecks.h"
#include "ExportFixture.h"
#include "SpecialFiles.h"

#include "File/ChmArchive.h"
#include "UML/Model/HtmlRows.h"

#include "Pub/Log.h"
#include "Pub/ModuleDir.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ExportFolders : public ExportFixture {
protected:
    // Takes away what an earlier case of a table left: "out", "out-1" and
    // the compiled "Doc.chm".
    void RemoveEarlierCase()
    {
        std::filesystem::remove_all(dir + "out");
        std::filesystem::remove_all(dir + "out-1");
        std::filesystem::remove(dir + "Doc.chm");
    }
};

// The id of a process that has ended, as a marker left by a killed export
// names it.
pid_t EndedProcess()
{
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    EXPECT_EQ(waitpid(gone, nullptr, 0), gone);
    return gone;
}

// The folder part of a relative path, with its "/"; "" for none.
std::string PathDirOf(const std::string& path)
{
    const size_t sep = path.rfind('/');
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

TEST_F(ExportFolders, Table)
{
    enum Setup { Missing, Empty, HoldingFiles, HoldingTaken, Relative };
    struct Case {
        const char* title;
        Setup setup;
        const char* folder;      // as given, below the test folder unless Relative
        const char* workFolder;  // where the work happened, below the test folder
        bool folderStays;        // the given folder exists afterwards
    } const cases[] = {
        {"missing", Missing, "a/missing", "a/missing", false},
        {"empty", Empty, "empty", "empty", true},
        {"holding files", HoldingFiles, "full", "full-1", true},
        {"holding files, -1 taken", HoldingTaken, "full", "full-2", true},
        {"relative", Relative, "rel/out", "rel/out", false},
    };
    const int cls = Add(0, "Class", "Doc");
    Add(cls, "Attribute", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string base = dir + c.title + "/";
        std::filesystem::create_directories(base);
        if (c.setup == Empty)
            std::filesystem::create_directories(base + c.folder);
        if (c.setup == HoldingFiles || c.setup == HoldingTaken) {
            Write(base + "full/Doc.hhp", "mine");
            Write(base + "full/Class1.htm", "also mine");
            Write(base + "full/Class1/Attribute2.htm", "mine too");
        }
        if (c.setup == HoldingTaken)
            Write(base + "full-1/keep", "kept");
        const std::vector<std::string> before = Snapshot(base);
        theProjectDir = base.c_str();
        const std::string given = c.setup == Relative ? std::string(c.folder) : base + c.folder;
        ASSERT_TRUE(::ExportChm(cls, given.c_str())) << ::testing::PrintToString(theMessages);
        const std::string compiled = base + PathDirOf(c.workFolder) + "Doc.chm";
        EXPECT_GT(std::filesystem::file_size(compiled), 0u);
        ASSERT_GE(theMessages.size(), 2u);
        EXPECT_EQ(theMessages[theMessages.size() - 2], "Success to generate \"" + compiled + "\" !");
        std::filesystem::remove(compiled);
        // Everything that was there is there, byte for byte, and nothing else.
        std::vector<std::string> after = Snapshot(base);
        // Missing parents are made for the compiled file, and stay.
        const std::string parent = PathDirOf(c.workFolder);
        if (!parent.empty())
            after.erase(std::remove(after.begin(), after.end(), parent.substr(0, parent.size() - 1) + ": <folder>"),
                        after.end());
        EXPECT_EQ(after, before);
        EXPECT_EQ(std::filesystem::exists(base + c.folder), c.folderStays);
    }
}

TEST_F(ExportFolders, RefusedFoldersWriteNothing)
{
    const int cls = Add(0, "Class", "Doc");
    struct Case {
        const char* folder;
        const char* projectDir;
    } const cases[] = {
        {"/", "/tmp"},
        {"/tmp/..", "/tmp"},
        {"\\", "/tmp"},
        {"", "/tmp"},
        {"out", ""},       // relative, but no project is open
        {"C:\\out", "/tmp"},
    };
    for (const Case& c : cases) {
        theMessages.clear();
        theProjectDir = c.projectDir;
        EXPECT_FALSE(::ExportChm(cls, c.folder)) << c.folder;
        EXPECT_EQ(theMessages.back(), "Fail to compile the CHM") << c.folder;
        EXPECT_EQ(std::find(theMessages.begin(), theMessages.end(), "Start compiling CHM"), theMessages.end());
    }
    EXPECT_FALSE(std::filesystem::exists("/Doc.hhp"));
}

TEST_F(ExportFolders, AFailedMoveLeavesNothingAndSaysWhy)
{
    const int cls = Add(0, "Class", "Doc");
    std::filesystem::create_directories(dir + "Doc.chm");
    Write(dir + "Doc.chm/inside", "untouched");
    EXPECT_FALSE(::ExportChm(cls, (dir + "out").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir + "out"));
    EXPECT_EQ(Read(dir + "Doc.chm/inside"), "untouched");
    ASSERT_GE(theMessages.size(), 2u);
    EXPECT_EQ(theMessages[theMessages.size() - 2], "Can't write \"" + dir + "Doc.chm\": it is a folder, not a regular file");
    EXPECT_EQ(theMessages.back(), "Fail to compile the CHM");
}

// The help file takes its place as a save does: a FIFO, a device or a loop
// there is refused with the reason and left as it is, without waiting on
// it; a link is written through to its end, made when it names nothing.
TEST_F(ExportFolders, TheHelpFileReplacesOnlyARegularFileOrALinkToOne)
{
    const int cls = Add(0, "Class", "Doc");
    const std::string target = dir + "Doc.chm";
    for (const SpecialFile& special : SpecialFiles()) {
        if (special.kind == SpecialFile::Folder)
            continue;
        SCOPED_TRACE(special.name);
        RemoveEarlierCase();
        if (!RemakeSpecialFile(special.kind, target)) {
            ADD_FAILURE() << "can't make " << special.name;
            continue;
        }
        const std::string before = DescribeFile(target);
        theMessages.clear();
        {
            AlarmGuard guard;
            EXPECT_FALSE(::ExportChm(cls, (dir + "out").c_str()));
        }
        EXPECT_EQ(DescribeFile(target), before);
        EXPECT_FALSE(std::filesystem::exists(dir + "out"));
        ASSERT_GE(theMessages.size(), 2u);
        const std::string& why = theMessages[theMessages.size() - 2];
        EXPECT_EQ(why.rfind("Can't write \"" + target + "\": ", 0), 0u) << why;
        EXPECT_GT(why.size(), target.size() + 16) << why;
    }
    std::filesystem::remove(target + ".node");
    const struct {
        const char* title;
        std::string end;  // where the link at the target ends
        bool exists;      // whether a file stands there before
    } links[] = {{"a link to the user's file elsewhere", dir + "elsewhere/user.chm", true},
                 {"a link to nothing", dir + "elsewhere/none.chm", false}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.title);
        RemoveEarlierCase();
        std::filesystem::remove_all(dir + "elsewhere");
        std::filesystem::create_directories(dir + "elsewhere");
        if (link.exists)
            Write(link.end, "the user's");
        std::filesystem::create_symlink(link.end, target);
        ASSERT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        EXPECT_TRUE(std::filesystem::is_symlink(target));
        ChmArchive archive;
        EXPECT_TRUE(archive.Open(link.end));
        EXPECT_TRUE(archive.Contains("/Class1.htm"));
        EXPECT_FALSE(std::filesystem::exists(dir + "out"));
    }
    std::filesystem::remove(target);
}

TEST_F(ExportFolders, WithoutChmcmdNothingStaysAndTheLoadIsLogged)
{
    const int cls = Add(0, "Class", "Doc");
    theLog.FlushPending();
    std::filesystem::remove(std::string(theModuleDir) + "log.txt");
    EXPECT_FALSE(ExportWithPath(dir, cls, dir + "out"));
    EXPECT_EQ(theMessages,
              (std::vector<std::string>{"Class1", "Start compiling CHM", "Can't load chmcmd", "Fail to compile the CHM"}));
    EXPECT_FALSE(std::filesystem::exists(dir + "out"));
    theLog.FlushPending();
    EXPECT_NE(Read(std::string(theModuleDir) + "log.txt").find("Can't load " + ProgramFolder() + "Lib/chmcmd"),
              std::string::npos);
}

// The work folder of an export that was cut short (its process killed, so
// its marker names a process that is gone) loses what its marker lists to
// the next export into the same place, which says so and, the folder being
// empty then, works there; a marker of a running process, and a folder
// without one, are left as they are.
TEST_F(ExportFolders, AnExportClearsTheWorkFolderOfOneCutShort)
{
    const int cls = Add(0, "Class", "Doc");
    const pid_t gone = EndedProcess();
    const struct {
        const char* title;
        pid_t marked;            // the process the marker names, 0 for no marker
        const char* workFolder;  // where the export works, below the test folder
        bool cleared;
    } cases[] = {
        {"cut short", gone, "out", true},
        {"running", getppid(), "out-1", false},
        {"no marker", 0, "out-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RemoveEarlierCase();
        Write(dir + "out/Doc.hhp", "left");
        Write(dir + "out/3/Class3001.htm", "left");
        if (c.marked)
            Write(dir + "out/.help-export", std::to_string(c.marked) + "\nF Doc.hhp\nD 3\nF 3/Class3001.htm\n");
        theMessages.clear();
        ASSERT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        EXPECT_TRUE(std::filesystem::is_regular_file(dir + "Doc.chm"));
        const std::string note = "Cleared \"" + dir + "out\", the work folder of an export that was cut short";
        EXPECT_EQ(theMessages.front() == note, c.cleared) << theMessages.front();
        // A cleared folder that the export did not make stays, empty, as a
        // folder found empty does.
        if (c.cleared) {
            EXPECT_TRUE(std::filesystem::is_empty(dir + "out"));
        } else {
            EXPECT_EQ(Read(dir + "out/3/Class3001.htm"), "left");
        }
        EXPECT_FALSE(std::filesystem::exists(dir + c.workFolder + "/Doc.hhp"));
    }
}

// The work folder of an export cut short while chmcmd ran (its marker as
// that export wrote it) goes whole with the next export when that export
// made it, and stays when it holds anything else.
TEST_F(ExportFolders, TheWorkFolderACutShortExportMadeGoesWithItsContents)
{
    const int cls = Add(0, "Class", "Doc");
    // Keeps the work folder, marker and all, as it stands while chmcmd runs.
    EXPECT_FALSE(ExportWithPath(FakeCompiler("/bin/cp -R . ../left\nexit 1\n"), cls, dir + "out"));
    for (const bool userFile : {false, true}) {
        SCOPED_TRACE(userFile ? "with the user's file" : "alone");
        RemoveEarlierCase();
        std::filesystem::copy(dir + "left", dir + "out", std::filesystem::copy_options::recursive);
        const std::string marker = Read(dir + "out/.help-export");
        Write(dir + "out/.help-export", std::to_string(EndedProcess()) + marker.substr(marker.find('\n')));
        if (userFile)
            Write(dir + "out/notes.txt", "the user's");
        theMessages.clear();
        ASSERT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        EXPECT_EQ(theMessages.front(), "Cleared \"" + dir + "out\", the work folder of an export that was cut short");
        if (userFile)
            EXPECT_EQ(Snapshot(dir + "out"), std::vector<std::string>{"notes.txt: the user's"});
        else
            EXPECT_FALSE(std::filesystem::exists(dir + "out"));
        EXPECT_FALSE(std::filesystem::exists(dir + "out-1"));
    }
}

// A cut-short export's marker takes only the regular files and empty folders
// it lists, reached through real folders below its own: the user's
// files beside them stay, as do names that leave the folder or pass a link,
// and the export works in a sibling.
TEST_F(ExportFolders, ALeftoverMarkerRemovesOnlyWhatItListsBelowItsFolder)
{
    const int cls = Add(0, "Class", "Doc");
    Write(dir + "out/Doc.hhp", "the cut-short export's");
    Write(dir + "out/1/Class1001.htm", "the cut-short export's");
    Write(dir + "out/notes.txt", "the user's");
    Write(dir + "out/sub/x.txt", "the user's");
    Write(dir + "outside.txt", "the user's");
    Write(dir + "elsewhere/inside.txt", "the user's");
    std::filesystem::create_directory_symlink(dir + "elsewhere", dir + "out/link");
    Write(dir + "out/.help-export", std::to_string(EndedProcess()) +
                                        "\nF Doc.hhp\nD 1\nF 1/Class1001.htm\nF ../outside.txt\nF " + dir +
                                        "outside.txt\nF link/inside.txt\nD link\nF link\nF sub\nD sub\n"
                                        "F sub/../notes.txt\nF ./notes.txt\nF sub//x.txt\nnotes.txt\n");
    std::vector<std::string> kept = {"elsewhere: <folder>", "elsewhere/inside.txt: the user's",
                                           "out: <folder>", "out/link: <folder>",
                                           "out/notes.txt: the user's", "out/sub: <folder>",
                                           "out/sub/x.txt: the user's", "outside.txt: the user's"};
    std::sort(kept.begin(), kept.end());
    ASSERT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
    EXPECT_EQ(theMessages.front(), "Cleared \"" + dir + "out\", the work folder of an export that was cut short");
    std::filesystem::remove(dir + "Doc.chm");
    EXPECT_EQ(Snapshot(dir), kept);
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "out/link"));
}

// An export into a link to a folder never works or clears through it, even
// where the folder holds a cut-short export's marker that lists the user's
// files: they all stay, and the export works in a sibling of the link.
TEST_F(ExportFolders, ALinkToALeftoverIsNeverClearedThrough)
{
    const int cls = Add(0, "Class", "Doc");
    Write(dir + "userdocs/thesis.txt", "the user's");
    Write(dir + "userdocs/chapter/1.txt", "the user's");
    const std::string marker = std::to_string(EndedProcess()) + "\nF thesis.txt\nD chapter\nF chapter/1.txt\n";
    Write(dir + "userdocs/.help-export", marker);
    std::filesystem::create_directory_symlink(dir + "userdocs", dir + "out");
    const std::vector<std::string> before = Snapshot(dir + "userdocs");
    theMessages.clear();
    ASSERT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
    EXPECT_EQ(theMessages.front(), "Class1");
    EXPECT_EQ(Snapshot(dir + "userdocs"), before);
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "out"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "Doc.chm"));
    EXPECT_FALSE(std::filesystem::exists(dir + "out-1"));
}

// A marker that is no regular file (a FIFO, a link to a device node, a link
// loop, a folder, or a link to a cut-short export's marker) is never
// waited on and stays as it was; the folder counts as another's and the
// export works in a sibling.
TEST_F(ExportFolders, AMarkerThatIsNoRegularFileMakesTheFolderAnothers)
{
    const int cls = Add(0, "Class", "Doc");
    const std::vector<SpecialFile>& kinds = SpecialFiles();
    const std::string leftover = std::to_string(EndedProcess()) + "\nF keep.txt\n";
    // The case after the special files is the link to a leftover marker.
    for (size_t i = 0; i <= kinds.size(); ++i) {
        const bool linkToLeftover = i == kinds.size();
        SCOPED_TRACE(linkToLeftover ? "a link to a cut-short export's marker" : kinds[i].name);
        RemoveEarlierCase();
        Write(dir + "out/keep.txt", "the user's");
        const std::string marker = dir + "out/.help-export";
        if (linkToLeftover) {
            Write(dir + "out/marker", leftover);
            std::filesystem::create_symlink(dir + "out/marker", marker);
        } else if (!MakeSpecialFile(kinds[i].kind, marker)) {
            EXPECT_EQ(kinds[i].kind, SpecialFile::DeviceLink);
            continue;
        }
        const std::string before = DescribeFile(marker);
        theMessages.clear();
        {
            AlarmGuard guard;
            ASSERT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        }
        EXPECT_EQ(theMessages.front(), "Class1");
        EXPECT_EQ(DescribeFile(marker), before);
        EXPECT_EQ(Read(dir + "out/keep.txt"), "the user's");
        EXPECT_TRUE(std::filesystem::is_regular_file(dir + "Doc.chm"));
        EXPECT_FALSE(std::filesystem::exists(dir + "out-1"));
    }
}

// A name of any length the program holds exports: the contents, the index
// and the page's title carry its first kHelpLabelBytes bytes, never a split
// character, and the page's body the whole name.
TEST_F(ExportFolders, ANameOfAHundredThousandCharactersExports)
{
    const int package = Add(0, "Package", "P");
    const std::string longName = std::string(kHelpLabelBytes - 1, 'n') + "\xC3\xA9" + std::string(100000, 'm');
    const int cls = Add(package, "Class", longName.c_str());
    ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
    ChmArchive archive;
    ASSERT_TRUE(archive.Open(dir + "P.chm"));
    const std::string cut = std::string(kHelpLabelBytes - 1, 'n');
    std::string hhc, hhk, page;
    ASSERT_TRUE(archive.Read("/P.hhc", hhc));
    ASSERT_TRUE(archive.Read("/P.hhk", hhk));
    ASSERT_TRUE(archive.Read("/Class" + std::to_string(cls) + ".htm", page));
    EXPECT_EQ(SitemapValues(hhc, "Name"), (std::vector<std::string>{"P", cut}));
    EXPECT_EQ(SitemapValues(hhk, "Name"), (std::vector<std::string>{"P", cut}));
    EXPECT_NE(page.find("<title>" + cut + "[Class]</title>"), std::string::npos);
    EXPECT_NE(page.find(longName), std::string::npos);
}

// The help file and its project files are named after the element's name
// cut, without splitting a character, to the file system's longest name (255
// bytes) with the extension; the page shows the whole name.
TEST_F(ExportFolders, AnOverLongNameIsCutToTheLongestFileName)
{
    std::string cjk;
    for (int i = 0; i < 300; ++i)
        cjk += "\xE4\xB8\xAD";
    const struct {
        const char* title;
        std::string name;
        std::string file;  // the compiled file's name without ".chm"
    } cases[] = {
        {"300 CJK characters", cjk, cjk.substr(0, 83 * 3)},
        {"252 bytes", std::string(252, 'n'), std::string(251, 'n')},
        {"a character across the cut", std::string(250, 'n') + "\xC3\xA9", std::string(250, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const int cls = Add(0, "Class", c.name.c_str());
        ASSERT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        const std::string compiled = dir + c.file + ".chm";
        EXPECT_GT(std::filesystem::file_size(compiled), 0u);
        EXPECT_FALSE(std::filesystem::exists(dir + "out"));
        ChmArchive archive;
        ASSERT_TRUE(archive.Open(compiled));
        std::string page;
        ASSERT_TRUE(archive.Read("/Class" + std::to_string(cls) + ".htm", page));
        EXPECT_NE(page.find(c.name), std::string::npos);
    }
}

} // namespace
