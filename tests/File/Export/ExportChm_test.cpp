// The help export of a fixture model compiled by chmcmd: the project files
// byte for byte, the compiled file read back whole, and the Messages lines.
#include "ChmChecks.h"
#include "ChmSearch.h"
#include "ChmReaders.h"
#include "ExportFixture.h"

#include "File/ChmArchive.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

const std::string kHhcHead = "<html><head></head><body>\r\n<OBJECT type=\"text/site properties\"><param "
                             "name=\"Window Styles\" value=\"0x827\"></OBJECT>\r\n<UL>\r\n";
const std::string kHhkHead = "<HTML><HEAD></HEAD><BODY><UL>\r\n";
const std::string kTail = "</UL></BODY></HTML>\r\n";

std::string Entry(const std::string& name, const std::string& local)
{
    return "<LI><OBJECT TYPE=\"text/sitemap\">\r\n<PARAM NAME=\"Name\" VALUE=\"" + name +
           "\">\r\n<PARAM NAME=\"Local\" VALUE=\"" + local + ".htm\">\r\n</OBJECT>\r\n";
}

// caption is name in the help file's code page.
std::string ProjectHead(const std::string& name, const std::string& caption, const std::string& topic,
                        const std::string& style)
{
    return "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=" + name +
           ".chm\r\nDefault Window=Main\r\nDefault topic=" + topic +
           "\r\nDefault font=Arial,9,0\r\nContents file=" + name + ".hhc\r\nIndex file=" + name +
           ".hhk\r\nDisplay compile progress=Yes\r\nFull-text search=Yes\r\nLanguage=0x409\r\n[WINDOWS]\r\nMain=\"" +
           caption + "\",\"" + name + ".hhc\",\"" + name + ".hhk\",\"" + topic + "\",\"" + topic + "\",,,,," + style +
           ",180,0x10304e,[0,0,800,600],0x0,0x0,,,,,0\r\n\r\n[FILES]\r\n";
}

class ExportChm : public ExportFixture {
protected:
    // A package with a class of two attributes and a diagram of two pages,
    // named with markup characters, a separator and UTF-8.
    void MakeModel()
    {
        package = Add(0, "Package", "Pkg <&\"/\xC3\xA9>");
        cls = Add(package, "Class", "A<B>");
        first = Add(cls, "Attribute", "x&y");
        second = Add(cls, "Attribute", "z");
        diagram = Add(package, "Classdiagram", "D\"1");
        Add(diagram, "Page", "Second");
    }
    std::string P(const char* key, int id) const { return key + std::to_string(id); }
    // Puts the build's own chmcmd into the program folder's Lib/ until the
    // guard goes; false when the build made none.
    struct OwnCompiler {
        std::string path;
        ~OwnCompiler()
        {
            if (!path.empty())
                std::filesystem::remove(path);
        }
    };
    static bool UseOwnCompiler(OwnCompiler& guard)
    {
        if (!std::filesystem::exists(VEXAL_OWN_CHMCMD))
            return false;
        guard.path = std::string(theModuleDir) + "Lib/chmcmd";
        std::filesystem::create_directories(std::string(theModuleDir) + "Lib");
        std::filesystem::create_symlink(VEXAL_OWN_CHMCMD, guard.path);
        return true;
    }

    int package = 0, cls = 0, first = 0, second = 0, diagram = 0;
    const std::string name = "Pkg _&__\xC3\xA9_";
};

TEST_F(ExportChm, WritesTheProjectFilesCompilesAndRemovesOnlyItsWork)
{
    MakeModel();
    ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);

    const std::string pkg = P("Package", package);
    const std::string classPath = P("Class", cls);
    const std::string diagramPath = P("Classdiagram", diagram);
    // The project files as chmcmd read them stay inside the compiled file.
    ChmArchive archive;
    ASSERT_TRUE(archive.Open(dir + name + ".chm"));
    std::string hhp, hhc, hhk;
    ASSERT_TRUE(archive.Read("/" + name + ".hhc", hhc));
    ASSERT_TRUE(archive.Read("/" + name + ".hhk", hhk));
    EXPECT_EQ(hhc, kHhcHead + Entry("Pkg &lt;&amp;&quot;/\xE9&gt;", pkg) + "<UL>\r\n" +
                       Entry("A&lt;B&gt;", classPath) + "<UL>\r\n" +
                       Entry("x&amp;y", P("Attribute", first)) +
                       Entry("z", P("Attribute", second)) + "</UL>\r\n" +
                       Entry("D&quot;1", diagramPath) + "</UL>\r\n" + kTail);
    EXPECT_EQ(hhk, kHhkHead + Entry("Pkg &lt;&amp;&quot;/\xE9&gt;", pkg) + Entry("A&lt;B&gt;", classPath) +
                       Entry("x&amp;y", P("Attribute", first)) +
                       Entry("z", P("Attribute", second)) + Entry("D&quot;1", diagramPath) +
                       kTail);
    ExpectArchiveWhole(archive, {"/" + name + ".hhc", "/" + name + ".hhk"});
    for (const std::string& picture : {diagramPath + "_0.svg", diagramPath + "_1.svg"}) {
        std::string svg;
        EXPECT_TRUE(archive.Read("/" + picture, svg)) << picture;
        EXPECT_NE(svg.find("<svg"), std::string::npos) << picture;
    }
    EXPECT_FALSE(archive.Contains("/" + diagramPath + "_2.svg"));

    const std::vector<std::string> head(theMessages.begin(), theMessages.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{P("Attribute", first),
                                              P("Attribute", second), classPath, diagramPath,
                                              pkg, "Start compiling CHM"}));
    ASSERT_GE(theMessages.size(), 2u);
    EXPECT_EQ(theMessages[theMessages.size() - 2], "Success to generate \"" + dir + name + ".chm\" !");
    EXPECT_EQ(theMessages.back(), "The help file \"" + dir + name + ".chm\" holds 5 pages");
    // The work folder was made by the export and held only its work.
    EXPECT_FALSE(std::filesystem::exists(dir + "out"));
}

// chmcmd's output names the file it writes; a name that holds its words for
// a complaint compiles with either chmcmd, and one that begins or ends with
// a space gives a file without them, as chmcmd trims the project's values.
// Nothing but the help file stays.
TEST_F(ExportChm, NamesThatReadLikeComplaintsOrEndInSpacesCompile)
{
    struct Case {
        const char* name;
        const char* file;
    } const cases[] = {{"NullPointerException", "NullPointerException"},
                       {"exception flow", "exception flow"},
                       {"Error: x", "Error_ x"},
                       {"Warning: Can't find", "Warning_ Can't find"},
                       {" Spaced ", "Spaced"},
                       {" \t", "Class1"}};
    OwnCompiler own;
    const bool hasOwn = UseOwnCompiler(own);
    for (const bool bundled : {true, false}) {
        if (bundled && !hasOwn)
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(bundled ? "bundled chmcmd: " : "packaged chmcmd: ") + c.name);
            MemDbClearModel();
            ResetModelCounters();
            theMessages.clear();
            const int cls = Add(0, "Class", c.name);
            const std::string out = dir + "out";
            EXPECT_TRUE(bundled ? ::ExportChm(cls, out.c_str()) : ExportWithPath(std::getenv("PATH"), cls, out))
                << ::testing::PrintToString(theMessages);
            ChmArchive archive;
            ASSERT_TRUE(archive.Open(dir + c.file + ".chm"));
            EXPECT_TRUE(archive.Contains("/Class1.htm"));
            EXPECT_TRUE(archive.Contains(std::string("/") + c.file + ".hhc"));
            archive.Close();
            std::filesystem::remove(dir + c.file + ".chm");
            std::filesystem::remove_all(ProgramFolder());
            EXPECT_TRUE(std::filesystem::is_empty(dir)) << ::testing::PrintToString(Snapshot(dir));
        }
    }
}

// text (UTF-8) in the iconv code page codePage; "" when a character has no
// bytes there.
std::string InCodePage(const std::string& text, const char* codePage) { return Recoded(text, "UTF-8", codePage); }

// What chmlib's python reader (pychm) reads in the help file at path: the
// encoding of its declared language, then the title of each page a search
// for word finds, its bytes as stored, in order of title.
std::vector<std::string> ReadWithPychm(const std::string& path, const std::string& word)
{
    const std::string script = "import chm.chm, chm.extra, struct, sys\n"
                               "chm.extra.struct = struct\n"
                               "f = chm.chm.CHMFile()\n"
                               "assert f.LoadCHM(sys.argv[1].encode())\n"
                               "print(f.GetLCID()[0].decode())\n"
                               "hits = chm.extra.search(f.file, bytes.fromhex(sys.argv[2]), 0, 0)[1] or {}\n"
                               "for title in sorted(hits): print(title.hex())\n";
    std::string hex;
    for (const unsigned char ch : word) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", ch);
        hex += two;
    }
    const std::string command = "/usr/bin/python3 -c '" + script + "' '" + path + "' " + hex;
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<std::string> lines;
    if (!pipe)
        return lines;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        text.erase(text.find_last_not_of('\n') + 1);
        if (lines.empty()) {
            lines.push_back(text);
            continue;
        }
        std::string bytes;
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            bytes += char(std::stoi(text.substr(i, 2), nullptr, 16));
        lines.push_back(bytes);
    }
    EXPECT_EQ(pclose(pipe), 0) << "pychm (python3-chm) could not read " << path;
    return lines;
}

// The help file declares the language whose code page holds the most titles
// and gives its titles, the contents' and the index's names in that code
// page, as a viewer that honours the declaration decodes them; what that
// code page lacks is a character reference, and one Messages line says so.
TEST_F(ExportChm, TitlesAreInTheCodePageOfTheLanguageTheFileDeclares)
{
    OwnCompiler own;
    ASSERT_TRUE(UseOwnCompiler(own));
    const struct {
        const char* title;
        std::vector<std::string> classes;
        const char* codePage;
        const char* encoding;  // pychm's name for the declared language's code page
        const char* unheld;    // the Messages line, "" for none
    } cases[] = {
        {"English", {"order", "customer"}, "CP1252", "iso8859_1", ""},
        {"Russian", {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xD0\x97\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7"},
         "CP1251", "cp1251", ""},
        {"Chinese", {"\xE6\x95\xB0\xE6\x8D\xAE\xE6\xA8\xA1\xE5\x9E\x8B", "\xE8\xAE\xA2\xE5\x8D\x95"},
         "CP936", "cp936", ""},
        {"mixed", {"\xE6\x95\xB0\xE6\x8D\xAE", "\xD0\x97\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7", "Smile\xF0\x9F\x98\x80"},
         "CP936", "cp936",
         "1 of 4 titles hold characters that the help file's code page (CP936) lacks: its contents and index give "
         "them as character references"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        MemDbClearModel();
        ResetModelCounters();
        theMessages.clear();
        const int package = Add(0, "Package", "Model");
        for (const std::string& name : c.classes)
            Add(package, "Class", name.c_str());
        ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        EXPECT_EQ(std::count(theMessages.begin(), theMessages.end(), std::string(c.unheld)), *c.unheld ? 1 : 0);

        ChmArchive archive;
        ASSERT_TRUE(archive.Open(dir + "Model.chm"));
        std::string hhc, hhk;
        ASSERT_TRUE(archive.Read("/Model.hhc", hhc));
        ASSERT_TRUE(archive.Read("/Model.hhk", hhk));
        std::vector<std::string> names{"Model"};
        for (const std::string& name : c.classes) {
            const std::string held = InCodePage(name, c.codePage);
            names.push_back(held.empty() ? InCodePage("Smile", c.codePage) + "&#128512;" : held);
        }
        EXPECT_EQ(SitemapValues(hhc, "Name"), names);
        EXPECT_EQ(SitemapValues(hhk, "Name"), names);
        // The binary index, which viewers read for their Index tab, keys the
        // names in UTF-16.
        std::string keys;
        ASSERT_TRUE(archive.Read("/$WWKeywordLinks/BTree", keys));
        for (const std::string& name : c.classes)
            EXPECT_NE(keys.find(InCodePage(name, "UTF-16LE")), std::string::npos) << name;
        archive.Close();

        const std::string& first = c.classes.front();
        const std::vector<std::string> read = ReadWithPychm(dir + "Model.chm", first);
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read[0], c.encoding);
        EXPECT_EQ(std::vector<std::string>(read.begin() + 1, read.end()),
                  std::vector<std::string>{InCodePage(first + "[Class]", c.codePage)});
        std::filesystem::remove(dir + "Model.chm");
    }
}

// The contents and the index name an element by its text: an apostrophe as
// it is, and only what a value in double quotes must escape.
TEST_F(ExportChm, SitemapNamesCarryTheirText)
{
    OwnCompiler own;
    const bool ownCompiler = UseOwnCompiler(own);
    const int package = Add(0, "Package", "Names");
    Add(package, "Class", "O'Brien");
    Add(package, "Class", "R&D \"<x>\"");
    ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
    ChmArchive archive;
    ASSERT_TRUE(archive.Open(dir + "Names.chm"));
    for (const char* sitemap : {"/Names.hhc", "/Names.hhk"}) {
        std::string text;
        ASSERT_TRUE(archive.Read(sitemap, text)) << sitemap;
        EXPECT_EQ(SitemapValues(text, "Name"),
                  (std::vector<std::string>{"Names", "O'Brien", "R&amp;D &quot;&lt;x&gt;&quot;"}))
            << sitemap;
    }
    // Our compiler's binary index holds them as they read.
    std::string keys;
    ASSERT_TRUE(archive.Read("/$WWKeywordLinks/BTree", keys));
    if (ownCompiler) {
        for (const char* name : {"O'Brien", "R&D \"<x>\""})
            EXPECT_NE(keys.find(InCodePage(name, "UTF-16LE")), std::string::npos) << name;
    }
}

TEST_F(ExportChm, TheProjectFileIsTheOneThePartGivesWithEveryPicture)
{
    MakeModel();
    EXPECT_FALSE(ExportWithPath(KeepingCompiler(), package, dir + "out"));

    const std::string pkg = P("Package", package);
    const std::string classPath = P("Class", cls);
    const std::string diagramPath = P("Classdiagram", diagram);
    EXPECT_EQ(Read(dir + "out.kept/" + name + ".hhp"),
              ProjectHead(name, "Pkg _&__\xE9_", pkg + ".htm", "0x61460") + pkg + ".htm\r\n" + classPath + ".htm\r\n" +
                  P("Attribute", first) + ".htm\r\n" + P("Attribute", second) + ".htm\r\n" +
                  diagramPath + ".htm\r\n" + diagramPath + "_0.svg\r\n" + diagramPath + "_1.svg\r\n");
}

TEST_F(ExportChm, PagesFillFoldersOfAThousandInTheOrderTheyAreWritten)
{
    OwnCompiler own;
    const bool ownCompiler = UseOwnCompiler(own);
    const int package = Add(0, "Package", "Big");
    for (int i = 0; i < 2100; ++i)
        Add(package, "Class", ("C" + std::to_string(i)).c_str());
    const int last = Add(package, "Classdiagram", "D");
    ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << theMessages.back();

    ChmArchive archive;
    ASSERT_TRUE(archive.Open(dir + "Big.chm"));
    std::string hhc;
    ASSERT_TRUE(archive.Read("/Big.hhc", hhc));
    // Every page has its entry in the contents.
    std::map<std::string, int> pagesIn;
    for (const std::string& page : SitemapLocals(hhc))
        ++pagesIn[page.substr(0, page.rfind('/') + 1)];
    EXPECT_EQ(pagesIn, (std::map<std::string, int>{{"", 1000}, {"1/", 1000}, {"2/", 102}}));
    EXPECT_TRUE(archive.Contains("/" + P("Class", 1000) + ".htm"));
    EXPECT_TRUE(archive.Contains("/1/" + P("Class", 1001) + ".htm"));
    // A diagram's pictures lie beside its page.
    EXPECT_TRUE(archive.Contains("/2/" + P("Classdiagram", last) + "_0.svg"));
    ExpectArchiveWhole(archive, {"/Big.hhc", "/Big.hhk"});
    // The archive's listing, which file lists and extractors walk, names
    // every file; the packaged chmcmd's leaves out its first chunk.
    if (ownCompiler) {
        const std::vector<std::string> listed = archive.List();
        const std::set<std::string> names(listed.begin(), listed.end());
        std::vector<std::string> files = SitemapLocals(hhc);
        files.push_back("2/" + P("Classdiagram", last) + "_0.svg");
        std::vector<std::string> unlisted;
        for (const std::string& file : files)
            if (!names.count("/" + file))
                unlisted.push_back(file);
        EXPECT_TRUE(unlisted.empty()) << unlisted.size() << " of " << files.size() << " unlisted, as "
                                      << unlisted.front();
    }
}

// With the program's own Lib/chmcmd every export is searchable. With the
// packaged chmcmd alone, up to ten thousand pages are; a larger export is
// compiled without the full-text index, its window shows no search tab and
// Messages says so.
TEST_F(ExportChm, TheProgramsOwnCompilerMakesEveryExportSearchable)
{
    const std::string keep = "/bin/mkdir -p \"$(pwd).kept\" && /bin/cp *.hhp \"$(pwd).kept/\"\nexit 1\n";
    const std::string packaged = FakeCompiler(keep);
    const std::string leftOut = "Full-text search was left out: chmcmd indexes at most 10000 pages in reasonable time";
    const int package = Add(0, "Package", "Big");
    for (int i = 1; i < 10000; ++i)
        Add(package, "Class", ("C" + std::to_string(i)).c_str());
    const struct {
        bool own;
        int pages;
        const char* search;
        const char* style;
    } cases[] = {{false, 10000, "Yes", "0x61460"}, {true, 10000, "Yes", "0x61460"},
                 {false, 10001, "No", "0x41060"},  {true, 10001, "Yes", "0x61460"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.own ? "own " : "packaged ") + std::to_string(c.pages));
        if (c.pages == 10001)
            Add(package, "Class", "C10000");
        std::filesystem::remove_all(ProgramFolder());
        if (c.own) {
            Write(ProgramFolder() + "Lib/chmcmd", "#!/bin/sh\n" + keep);
            std::filesystem::permissions(ProgramFolder() + "Lib/chmcmd", std::filesystem::perms::owner_all);
        }
        theMessages.clear();
        const std::string out = dir + "out" + (c.own ? "own" : "packaged") + std::to_string(c.pages);
        EXPECT_FALSE(ExportWithPath(packaged, package, out));
        const std::string hhp = Read(out + ".kept/Big.hhp");
        EXPECT_NE(hhp.find(std::string("\r\nFull-text search=") + c.search + "\r\n"), std::string::npos);
        EXPECT_NE(hhp.find(std::string(",,,,,") + c.style + ","), std::string::npos);
        const bool toldLeftOut = std::find(theMessages.begin(), theMessages.end(), leftOut) != theMessages.end();
        EXPECT_EQ(toldLeftOut, std::string(c.search) == "No");
    }
}

// Twelve thousand pages compiled by the program's own chmcmd: the full-text
// index is there, and a word that stands only in one page's body (the name of
// an attribute's type, which lies outside the export) finds that page.
TEST_F(ExportChm, AnExportOfTwelveThousandPagesFindsAWordOfAPageBody)
{
    OwnCompiler own;
    if (!UseOwnCompiler(own))
        GTEST_SKIP() << "the build made no chmcmd of its own (no fpc or Free Pascal sources)";
    const int type = Add(0, "Class", "Zephyrine");
    const int package = Add(0, "Package", "Big");
    for (int i = 1; i < 11999; ++i)
        Add(package, "Class", ("C" + std::to_string(i)).c_str());
    const int attribute = Add(package + 5000, "Attribute", "a", GuidOf(type).c_str());
    ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str()))
        << ::testing::PrintToString(std::vector<std::string>(theMessages.end() - 4, theMessages.end()));

    ChmArchive archive;
    ASSERT_TRUE(archive.Open(dir + "Big.chm"));
    ChmSearchIndex search;
    ASSERT_TRUE(search.Open(dir + "Big.chm"));
    // The pages fill the folders in the order written: the attribute's after
    // its class's, the last class's last.
    const std::string page = "5/" + P("Attribute", attribute) + ".htm";
    ASSERT_TRUE(archive.Contains("/" + page));
    EXPECT_EQ(search.Pages("zephyrine", false), std::vector<std::string>{page});
    EXPECT_TRUE(search.Pages("zephyrine", true).empty());
    EXPECT_EQ(search.Pages("c11998", true), std::vector<std::string>{"11/" + P("Class", package + 11998) + ".htm"});
}

// Words of letters outside ASCII, and a run of CJK ideographs as one word,
// find the pages that hold them, in lower case as the index keeps words.
TEST_F(ExportChm, WordsOfAnyScriptFindTheirPages)
{
    OwnCompiler own;
    if (!UseOwnCompiler(own))
        GTEST_SKIP() << "the build made no chmcmd of its own (no fpc or Free Pascal sources)";
    const struct {
        const char* name;
        const char* word;
    } cases[] = {{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
                 {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB7",
                  "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB7"},
                 {"\xE4\xB8\xAD\xE6\x96\x87\xE8\xAF\x8D\xE8\xAF\xAD\xE6\xB5\x8B\xE8\xAF\x95",
                  "\xE4\xB8\xAD\xE6\x96\x87\xE8\xAF\x8D\xE8\xAF\xAD\xE6\xB5\x8B\xE8\xAF\x95"}};
    const int scripts = Add(0, "Package", "Scripts");
    std::vector<int> classes;
    for (const auto& c : cases)
        classes.push_back(Add(scripts, "Class", c.name));
    ASSERT_TRUE(::ExportChm(scripts, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);

    ChmSearchIndex search;
    ASSERT_TRUE(search.Open(dir + "Scripts.chm"));
    for (size_t i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string page = P("Class", classes[i]) + ".htm";
        EXPECT_EQ(search.Pages(cases[i].word, true), std::vector<std::string>{page});
        const std::vector<std::string> inBodies = search.Pages(cases[i].word, false);
        EXPECT_NE(std::find(inBodies.begin(), inBodies.end(), page), inBodies.end())
            << ::testing::PrintToString(inBodies);
    }
}

// A German, a Russian and a Chinese model: each class name and each word of a
// comment's text is found by chmlib's search and by Free Pascal's reader with
// the query in the code page the help file declares, as the viewers that read
// the file in its code page pass it, and with the query in UTF-8; a word that
// code page cannot hold is found in UTF-8 alone. The index's header names the
// file's code page and language, and the results' titles are in that code
// page.
TEST_F(ExportChm, WordsAreFoundInTheDeclaredCodePageAndInUtf8)
{
    OwnCompiler own;
    if (!UseOwnCompiler(own))
        GTEST_SKIP() << "the build made no chmcmd of its own (no fpc or Free Pascal sources)";
    const struct {
        const char* language;
        const char* codePage; // by its iconv name
        uint32_t codePageNumber;
        uint32_t lcid;
        // Each class's name, then its word as the index keeps it, in lower case.
        std::vector<std::pair<std::string, std::string>> classes;
        std::string comment;
        std::vector<std::string> commentWords;
        std::vector<std::string> unheldWords; // of the comment, not in the code page
    } cases[] = {
        {"German", "CP1252", 1252, 0x409,
         {{"Gr\xC3\xB6\xC3\x9F" "e", "gr\xC3\xB6\xC3\x9F" "e"}, {"Kunde", "kunde"}, {"Caf\xC3\xA9", "caf\xC3\xA9"}},
         "Der Kunde z\xC3\xA4hlt jede \xC3\x84nderung; Gr\xC3\xBC\xC3\x9F" "e an \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         {"der", "z\xC3\xA4hlt", "\xC3\xA4nderung", "gr\xC3\xBC\xC3\x9F" "e"},
         {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}},
        {"Russian", "CP1251", 1251, 0x419,
         {{"\xD0\x9F\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBF\xD0\xB0\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C",
           "\xD0\xBF\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBF\xD0\xB0\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C"},
          {"\xD0\x97\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7", "\xD0\xB7\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7"}},
         "\xD0\x97\xD1\x8F\xD0\xB1\xD0\xBB\xD0\xB8\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xB4 "
         "\xD1\x81\xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD0\xB5\xD1\x82 \xD1\x91\xD0\xB6\xD0\xB8\xD0\xBA\xD0\xBE\xD0\xB2, "
         "Gr\xC3\xB6\xC3\x9F" "e",
         {"\xD0\xB7\xD1\x8F\xD0\xB1\xD0\xBB\xD0\xB8\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xB5\xD0\xB4",
          "\xD1\x81\xD1\x87\xD0\xB8\xD1\x82\xD0\xB0\xD0\xB5\xD1\x82", "\xD1\x91\xD0\xB6\xD0\xB8\xD0\xBA\xD0\xBE\xD0\xB2"},
         {"gr\xC3\xB6\xC3\x9F" "e"}},
        {"Chinese", "CP936", 936, 0x804,
         {{"\xE9\xA1\xBE\xE5\xAE\xA2", "\xE9\xA1\xBE\xE5\xAE\xA2"}, {"\xE8\xAE\xA2\xE5\x8D\x95", "\xE8\xAE\xA2\xE5\x8D\x95"}},
         "\xE9\xA1\xBE\xE5\xAE\xA2 \xE6\x9F\xA5\xE7\x9C\x8B \xE8\xAE\xA2\xE5\x8D\x95\xE7\x8A\xB6\xE6\x80\x81 "
         "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
         {"\xE6\x9F\xA5\xE7\x9C\x8B", "\xE8\xAE\xA2\xE5\x8D\x95\xE7\x8A\xB6\xE6\x80\x81"},
         {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        MemDbClearModel();
        ResetModelCounters();
        const int package = Add(0, "Package", "Model");
        std::map<std::string, std::string> pageOf; // per word (UTF-8) its page
        std::map<std::string, std::string> titleOf; // per page its title in the code page
        for (const auto& [name, word] : c.classes) {
            const std::string page = P("Class", Add(package, "Class", name.c_str())) + ".htm";
            pageOf[word] = page;
            titleOf[page] = InCodePage(name + "[Class]", c.codePage);
        }
        const std::string note = P("Comment", Add(package, "Comment", c.comment.c_str())) + ".htm";
        for (const std::string& word : c.commentWords)
            pageOf[word] = note;
        for (const std::string& word : c.unheldWords) {
            EXPECT_EQ(InCodePage(word, c.codePage), "") << word;
            pageOf[word] = note;
        }
        ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
        const std::string chm = dir + "Model.chm";

        ChmSearchIndex index;
        ASSERT_TRUE(index.Open(chm));
        EXPECT_EQ(index.CodePage(), c.codePageNumber);
        EXPECT_EQ(index.Locale(), c.lcid);

        // Per query, the word it is for.
        std::map<std::string, std::string> queries;
        for (const auto& [word, page] : pageOf) {
            queries[word] = word;
            const std::string held = InCodePage(word, c.codePage);
            if (!held.empty())
                queries[held] = word;
        }
        std::vector<std::string> words;
        for (const auto& [query, word] : queries)
            words.push_back(query);
        std::vector<std::pair<std::string, ReaderHits>> readers{{"chmlib", ChmlibSearch(chm, words, dir)}};
#ifdef VEXAL_CHM_LOOKUP
        readers.emplace_back("Free Pascal", FreePascalSearch(chm, words, dir));
#endif
        for (const auto& [reader, hits] : readers)
            for (const auto& [query, word] : queries) {
                SCOPED_TRACE(reader + ": " + word + (query == word ? " in UTF-8" : " in the code page"));
                const auto found = hits.find(query);
                ASSERT_NE(found, hits.end());
                const std::string& page = pageOf[word];
                ASSERT_EQ(found->second.count(page), 1u) << ::testing::PrintToString(found->second);
                if (titleOf.count(page)) {
                    EXPECT_EQ(found->second.at(page), titleOf[page]);
                }
            }
        std::filesystem::remove(chm);
    }
}

// An export searched as chmlib's readers search (whole words, from a word's
// first entry in the index), by Free Pascal's reader and by the tests' own
// reader: words as the pages show them, though the pages escape names and
// fill empty rows with "&nbsp;"; a word with an apostrophe as typed; words
// of 100 and 200 bytes and forty CJK ideographs whole, in UTF-8 and in the
// file's code page, and a word of 300 bytes by its pieces of up to 254 (in
// UTF-8; whole in the code page where it takes no more there); a class on
// the page of an association that names it as well as on its own.
// The results' titles hold text, not references.
TEST_F(ExportChm, SearchFindsTheWordsThePagesShow)
{
    OwnCompiler own;
    if (!UseOwnCompiler(own))
        GTEST_SKIP() << "the build made no chmcmd of its own (no fpc or Free Pascal sources)";
    std::string clause; // forty CJK ideographs, 120 bytes
    for (int i = 0; i < 10; ++i)
        clause += "\xE6\x95\xB0\xE6\x8D\xAE\xE6\xA8\xA1\xE5\x9E\x8B";
    std::string longClause; // a hundred CJK ideographs, 300 bytes (200 in the code page)
    for (int i = 0; i < 25; ++i)
        longClause += "\xE9\xA1\xBE\xE5\xAE\xA2\xE8\xAE\xA2\xE5\x8D\x95";
    const std::string capital = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    const std::string lower = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    std::string cyrillic = capital; // fifty letters, 100 bytes
    std::string cyrillicLower = lower;
    for (int i = 0; i < 7; ++i) {
        cyrillic += lower;
        cyrillicLower += lower;
    }
    cyrillic += lower.substr(0, 4);
    cyrillicLower += lower.substr(0, 4);
    const int package = Add(0, "Package", "Words");
    const int brien = Add(package, "Class", "O'Brien");
    const int rd = Add(package, "Class", "R&D <\"Lab\">");
    const int cjk = Add(package, "Class", clause.c_str());
    const int russian = Add(package, "Class", cyrillic.c_str());
    const std::string w200(200, 'w');
    const std::string v300(300, 'v');
    const int long200 = Add(package, "Class", w200.c_str());
    const int long300 = Add(package, "Class", v300.c_str());
    const int longCjk = Add(package, "Class", longClause.c_str());
    const int target = Add(package, "Class", "Target");
    const int source = Add(package, "Class", "Source");
    const int association = Add(source, "Association", "", GuidOf(target).c_str());
    ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);
    const std::string chm = dir + "Words.chm";
    const auto page = [this](const char* key, int id) { return P(key, id) + ".htm"; };

    const struct {
        std::string word;
        std::vector<std::string> pages; // among the pages found; none found when empty
    } cases[] = {
        {"o'brien", {page("Class", brien)}},
        {"obrien", {page("Class", brien)}},
        {"lab", {page("Class", rd)}},
        {clause, {page("Class", cjk)}},
        {InCodePage(clause, "CP936"), {page("Class", cjk)}},
        {clause.substr(0, 99), {}},
        {cyrillicLower, {page("Class", russian)}},
        {InCodePage(cyrillicLower, "CP936"), {page("Class", russian)}},
        {w200, {page("Class", long200)}},
        {v300.substr(0, 254), {page("Class", long300)}},
        {v300.substr(254), {page("Class", long300)}},
        {v300, {}},
        {InCodePage(longClause, "CP936"), {page("Class", longCjk)}},
        {longClause.substr(0, 252), {page("Class", longCjk)}},
        {longClause.substr(252), {page("Class", longCjk)}},
        {longClause, {}},
        {"target", {page("Class", target), page("Association", association)}},
        {"nbsp", {}},
        {"amp", {}},
        {"quot", {}},
        {"brien", {}},
        {"class", {page("Class", brien), page("Class", rd)}},
    };
    std::vector<std::string> words;
    for (const auto& c : cases)
        words.push_back(c.word);
    std::vector<std::pair<std::string, ReaderHits>> readers{{"chmlib", ChmlibSearch(chm, words, dir)}};
#ifdef VEXAL_CHM_LOOKUP
    readers.emplace_back("Free Pascal", FreePascalSearch(chm, words, dir));
#endif
    ChmSearchIndex search;
    ASSERT_TRUE(search.Open(chm));
    EXPECT_EQ(search.CodePage(), 936u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        for (const auto& [reader, hits] : readers) {
            SCOPED_TRACE(reader);
            const auto found = hits.find(c.word);
            ASSERT_NE(found, hits.end());
            if (c.pages.empty()) {
                EXPECT_TRUE(found->second.empty()) << ::testing::PrintToString(found->second);
            }
            for (const std::string& expected : c.pages)
                EXPECT_EQ(found->second.count(expected), 1u) << expected << " in " << ::testing::PrintToString(found->second);
        }
        const std::vector<std::string> own = search.Pages(c.word, false);
        if (c.pages.empty()) {
            EXPECT_TRUE(own.empty()) << ::testing::PrintToString(own);
        }
        for (const std::string& expected : c.pages)
            EXPECT_EQ(std::count(own.begin(), own.end(), expected), 1) << expected;
    }
    std::map<std::string, std::string> titles;
    for (const auto& [reader, hits] : readers) {
        SCOPED_TRACE(reader);
        titles.clear();
        for (const auto& [word, pages] : hits)
            titles.insert(pages.begin(), pages.end());
        EXPECT_EQ(titles[page("Class", brien)].rfind("O'Brien", 0), 0u) << titles[page("Class", brien)];
        EXPECT_EQ(titles[page("Class", rd)].rfind("R&D <\"Lab\">", 0), 0u) << titles[page("Class", rd)];
    }
    // A search of titles only still tells the titles from the bodies.
    EXPECT_EQ(ChmlibSearch(chm, {"target"}, dir, true)["target"],
              (std::map<std::string, std::string>{{page("Class", target), titles[page("Class", target)]}}));
}

TEST_F(ExportChm, UnnamedElementsCompileAndTheIndexTakesTheirLabels)
{
    const int package = Add(0, "Package", "P");
    const int shape = Add(package, "Class", "Shape");
    const int circle = Add(package, "Class", "Circle");
    Add(circle, "Realization", "", GuidOf(shape).c_str());
    Add(circle, "Realization", "");
    Add(package, "Dependency", "");
    Add(package, "Dependency", "");
    Add(package, "Comment", "");
    Add(package, "Comment", "A note");
    ASSERT_TRUE(::ExportChm(package, (dir + "out").c_str())) << ::testing::PrintToString(theMessages);

    ChmArchive archive;
    ASSERT_TRUE(archive.Open(dir + "P.chm"));
    std::string hhk;
    ASSERT_TRUE(archive.Read("/P.hhk", hhk));
    // The labels the model browser shows; the unlabelled have no entry.
    EXPECT_EQ(SitemapValues(hhk, "Name"), (std::vector<std::string>{"P", "Shape", "Circle", "Shape", "A note..."}));
    ExpectArchiveWhole(archive, {"/P.hhc", "/P.hhk"});
    EXPECT_EQ(SitemapLocals(hhk).size(), 5u);
}

TEST_F(ExportChm, HelpWindowSettingsSetTheStyleWords)
{
    struct Case {
        BOOL bookmark, search, hideText, recPosition, plus, line;
        const char* window;
        const char* tree;
    } const cases[] = {
        {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, "0x61460", "0x827"},
        {FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, "0x60460", "0x826"},
        {TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, "0x41060", "0x825"},
        {TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, "0x21420", "0x824"},
    };
    const int cls = Add(0, "Class", "C");
    const std::string compiler = KeepingCompiler();
    for (const Case& c : cases) {
        theSysConfig.m_bShowBookmark = c.bookmark;
        theSysConfig.m_bShowSearch = c.search;
        theSysConfig.m_bHideText = c.hideText;
        theSysConfig.m_bRecPosition = c.recPosition;
        theSysConfig.m_bShowPlus = c.plus;
        theSysConfig.m_bShowLine = c.line;
        const std::string out = dir + "styles-" + c.window + c.tree;
        EXPECT_FALSE(ExportWithPath(compiler, cls, out));
        EXPECT_NE(Read(out + ".kept/C.hhp").find(std::string(",,,,,") + c.window + ",180,"), std::string::npos)
            << c.window;
        EXPECT_NE(Read(out + ".kept/C.hhc").find(std::string("value=\"") + c.tree + "\""), std::string::npos) << c.tree;
    }
}

} // namespace
