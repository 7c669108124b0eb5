/*
 * Checks what ProjectStore::Open does with unit files that load only in part, and that Save never
 * writes such a unit. Each test writes Demo.uml and its nested files into a scratch folder, opens
 * Demo.fup and compares the tree, the Messages pane and the incomplete flags from ModifiedUnits.
 * It then forces an incomplete unit to be saved and expects a FileFailure naming it, with its
 * bytes unchanged on disk. Other tests cover stored backslash paths, files cut short, symbols with
 * no element or lying off their page, and libraries that repeat identifiers of the model.
 */
#include "StoreFixture.h"
#include "TestProject.h"

#include <algorithm>
#include <cstring>

namespace {

// An opening uml tag with a version, appended after a closed uml block in the "second uml" case;
// that case expects both blocks to load.
const std::string kUml = "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n";

// The unit files of one case: the model unit Demo.uml and the files beside
// it; "OUT/" names a folder outside the project, "UP/" the same folder
// relative to the project folder.
struct LoaderCase {
    // Shown by SCOPED_TRACE, so a failing expectation names its case.
    const char* name;
    // Pairs of path and content; both may hold the OUT/ and UP/ markers, which PathOf and Expand
    // resolve before the file is written.
    std::vector<std::pair<std::string, std::string>> files;
    // Names separated by commas, with children in parentheses: "P(B),C" is package P holding B,
    // then C beside it.
    const char* tree;       // what stays below the Model root
    const char* message;    // part of the Messages pane line; "" for none
    const char* incomplete; // the unit root that did not load whole: "Model", an element's name, or ""
};

// Each case and test shares one project folder, so stale files from an earlier case must be
// removed before the next is written.
class UnitLoaderTest : public StoreTest {
protected:
    // Every test starts with a Demo.fup whose only unit is the model unit Demo.uml; tests that
    // need another project file write over it.
    void SetUp() override
    {
        StoreTest::SetUp();
        TestFolder::Write(p.path + "Demo.fup", kHeader + "<Settings/>\r\n<Project tool=\"x\">\r\n"
                                                         "<Model file=\"Demo.uml\"/>\r\n</Project>\r\n");
    }
    // Rewrites the markers so a case can name the outside folder both absolutely and relative to
    // the project folder.
    std::string Expand(const std::string& text) const
    {
        std::string out = text;
        for (size_t at; (at = out.find("OUT/")) != std::string::npos;)
            out.replace(at, 4, outside.path);
        // outside.path ends in "/", so parent_path only drops that slash and filename() is the
        // outside folder's own name. "UP/o.uml" becomes "../<that name>/o.uml", which reaches the
        // file because both test folders share a parent.
        const std::string up = "../" + std::filesystem::path(outside.path).parent_path().filename().string() + "/";
        for (size_t at; (at = out.find("UP/")) != std::string::npos;)
            out.replace(at, 3, up);
        return out;
    }
    // A path starting with the outside folder stays absolute; any other path is taken relative to
    // the project folder.
    std::string PathOf(const std::string& file) const
    {
        const std::string f = Expand(file);
        return f.rfind(outside.path, 0) == 0 ? f : p.path + f;
    }
    // The project folder, holding Demo.fup and the units.
    TestFolder p{"loader"};
    // A sibling folder outside the project, used for unit paths that leave it.
    TestFolder outside{"loader-outside"};
};

TEST_F(UnitLoaderTest, KeepsWhatLoadedAndNeverWritesAnIncompleteUnit)
{
    // Builds UTF-16 little-endian bytes: an FF FE byte-order mark, then each ASCII character
    // followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    // The range covers the literal's terminating NUL, which the if skips so it gets no zero byte
    // of its own.
    for (const char c : "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uml><Class Name=\"A\"/></uml>")
        if (c)
            utf16 += std::string(1, c) + '\0';
    // In "unknown tag with content" the children of the unknown element are dropped with it (X is
    // gone), but later siblings still load. In "version differing in case" nothing loads at all.
    // In "one file under two roots" "./s.uml" reaches the file S already loaded, so R stays empty
    // and incomplete.
    const LoaderCase cases[] = {
        {"whole", {{"Demo.uml", UnitFile("<Class Name=\"A\"/>\r\n<Class Name=\"B\"/>\r\n")}}, "A,B", "", ""},
        {"unknown empty tag",
         {{"Demo.uml", UnitFile("<Class Name=\"A\"/>\r\n<Gizmo Name=\"X\"/>\r\n<Class Name=\"B\"/>\r\n")}},
         "A,B", "\"Gizmo\" names no metaclass", "Model"},
        {"unknown tag with content",
         {{"Demo.uml", UnitFile("<Package Name=\"P\">\r\n<Gizmo>\r\n<Class Name=\"X\"/>\r\n</Gizmo>\r\n"
                            "<Class Name=\"B\"/>\r\n</Package>\r\n<Class Name=\"C\"/>\r\n")}},
         "P(B),C", "\"Gizmo\" names no metaclass", "Model"},
        {"page followed by siblings",
         {{"Demo.uml", UnitFile("<Classdiagram Name=\"D\">\r\n<Page Name=\"P\">\r\n"
                            "<Class sid=\"S1\" area=\"0,0,3E8,3E8\">\r\n<Class sid=\"S2\" area=\"1,1,2,2\"/>\r\n"
                            "</Class>\r\n</Page>\r\n"
                            "<Page Name=\"Q\"/>\r\n</Classdiagram>\r\n<Class Name=\"After\"/>\r\n")}},
         "D(P,Q),After", "", ""},
        {"unknown tag in a page",
         {{"Demo.uml", UnitFile("<Classdiagram Name=\"D\">\r\n<Page Name=\"P\">\r\n"
                            "<Class sid=\"S1\" area=\"0,0,3E8,3E8\">\r\n<Gizmo/>\r\n</Class>\r\n</Page>\r\n"
                            "</Classdiagram>\r\n<Class Name=\"After\"/>\r\n")}},
         "D(P),After", "elements that name no symbol", "Model"},
        {"version differing in case",
         {{"Demo.uml", kHeader + "<uml version=\"uml2.0\">\r\n<Class Name=\"A\"/>\r\n</uml>\r\n"}}, "",
         "version \"uml2.0\"", "Model"},
        {"no version", {{"Demo.uml", kHeader + "<uml>\r\n<Class Name=\"A\"/>\r\n</uml>\r\n"}}, "A", "", ""},
        {"second uml",
         {{"Demo.uml", UnitFile("<Class Name=\"A\"/>\r\n") + kUml + "<Class Name=\"B\"/>\r\n</uml>\r\n"}}, "A,B", "",
         ""},
        {"element outside uml", {{"Demo.uml", UnitFile("<Class Name=\"A\"/>\r\n") + "<Class Name=\"Z\"/>\r\n"}}, "A",
         "\"Class\" stands outside", "Model"},
        {"Stereo outside uml",
         {{"Demo.uml", UnitFile("<Class Name=\"A\"/>\r\n") + "<Stereo SSGUID=\"T\" Value=\"v\"/>\r\n"}}, "A",
         "\"Stereo\" stands outside", "Model"},
        {"missing nested unit", {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"gone.uml\"/>\r\n")}}, "S",
         "gone.uml: the file does not exist", "S"},
        {"cycle of one file", {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"Demo.uml\"/>\r\n")}}, "S",
         "includes itself", "S"},
        {"cycle of two files",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"s.uml\"/>\r\n<Class Name=\"After\"/>\r\n")},
          {"s.uml", UnitFile("<Package Name=\"T\" File=\"Demo.uml\"/>\r\n")}},
         "S(T),After", "includes itself", "T"},
        {"one file under two roots",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"s.uml\"/>\r\n<Package Name=\"R\" File=\"./s.uml\"/>\r\n")},
          {"s.uml", UnitFile("<Class Name=\"X\"/>\r\n")}},
         "S(X),R", "loaded already", "R"},
        {"path above the folder",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"UP/o.uml\"/>\r\n")},
          {"OUT/o.uml", UnitFile("<Class Name=\"X\"/>\r\n")}},
         "S(X)", "", ""},
        {"absolute path outside",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"OUT/o.uml\"/>\r\n")},
          {"OUT/o.uml", UnitFile("<Class Name=\"Y\"/>\r\n")}},
         "S(Y)", "", ""},
        {"nested unit names a folder",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"sub\"/>\r\n<Class Name=\"After\"/>\r\n")},
          {"sub/s.uml", UnitFile("")}},
         "S,After", "sub: it is a folder, not a regular file", "S"},
        {"model unit is a folder", {{"Demo.uml/s.uml", UnitFile("")}}, "", "Demo.uml: it is a folder, not a regular file",
         "Model"},
        {"backslash path in another case",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"sub\\S.UML\"/>\r\n")},
          {"sub/s.uml", UnitFile("<Class Name=\"X\"/>\r\n")}},
         "S(X)", "", ""},
        {"backslash path with its folder in another case",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"SUB\\S.UML\"/>\r\n")},
          {"sub/s.uml", UnitFile("<Class Name=\"X\"/>\r\n")}},
         "S(X)", "", ""},
        {"slash path with its folder in another case",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"SUB/s.uml\"/>\r\n")},
          {"sub/s.uml", UnitFile("<Class Name=\"X\"/>\r\n")}},
         "S(X)", "", ""},
        {"backslash name as written in another case",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"SUB\\S.UML\"/>\r\n")},
          {"sub\\s.uml", UnitFile("<Class Name=\"Whole\"/>\r\n")}},
         "S(Whole)", "", ""},
        {"repeated identifiers",
         {{"Demo.uml", UnitFile("<Class Name=\"A\" GUID=\"G1\"/>\r\n<Class Name=\"B\" GUID=\"G1\"/>\r\n"
                            "<Classdiagram Name=\"D\" GUID=\"G2\">\r\n<Page Name=\"P\" GUID=\"G3\">\r\n"
                            "<Class sid=\"S1\" mid=\"G1\" area=\"0,0,3E8,3E8\">\r\n"
                            "<Class sid=\"S1\" area=\"1,1,2,2\"/>\r\n</Class>\r\n"
                            "<Class sid=\"S1\" mid=\"G1\" area=\"0,0,3E8,3E8\"/>\r\n"
                            "</Page>\r\n</Classdiagram>\r\n")}},
         "A,B,D(P)", "Demo.uml repeats 1 element GUID and 2 symbol ids loaded before; it is not written over",
         "Model"},
        {"nested unit repeats identifiers of the model",
         {{"Demo.uml", UnitFile("<Class Name=\"A\" GUID=\"G1\"/>\r\n"
                            "<Classdiagram Name=\"D\" GUID=\"G3\">\r\n<Page Name=\"P\" GUID=\"G4\">\r\n"
                            "<Class sid=\"S1\" mid=\"G1\" area=\"0,0,3E8,3E8\"/>\r\n</Page>\r\n</Classdiagram>\r\n"
                            "<Package Name=\"S\" File=\"s.uml\" GUID=\"G2\"/>\r\n")},
          {"s.uml", UnitFile("<Class Name=\"X\" GUID=\"G1\"/>\r\n<Class Name=\"Y\" GUID=\"G2\"/>\r\n"
                         "<Classdiagram Name=\"E\" GUID=\"G5\">\r\n<Page Name=\"Q\" GUID=\"G6\">\r\n"
                         "<Class sid=\"S1\" mid=\"G1\" area=\"0,0,3E8,3E8\"/>\r\n</Page>\r\n</Classdiagram>\r\n")}},
         "A,D(P),S(X,Y,E(Q))",
         "s.uml repeats 2 element GUIDs and 1 symbol id loaded before; it is not written over", "S"},
        {"model repeats an identifier of a unit nested before it",
         {{"Demo.uml", UnitFile("<Package Name=\"S\" File=\"s.uml\"/>\r\n<Class Name=\"After\" GUID=\"G1\"/>\r\n")},
          {"s.uml", UnitFile("<Class Name=\"X\" GUID=\"G1\"/>\r\n")}},
         "S(X),After", "Demo.uml repeats 1 element GUID loaded before; it is not written over", "Model"},
        {"UTF-16 with its byte-order mark", {{"Demo.uml", utf16}}, "", "UTF-16", "Model"},
        {"Latin-1 under a UTF-8 declaration",
         {{"Demo.uml", UnitFile("<Class Name=\"A\"/>\r\n<Class Name=\"Caf\xE9\"/>\r\n")}}, "", "not UTF-8", "Model"},
        {"empty file", {{"Demo.uml", ""}}, "", "empty", "Model"},
        {"binary file", {{"Demo.uml", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10)}}, "", "rejected", "Model"},
    };
    for (const LoaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing first lets the files of the previous case be removed and rewritten before the
        // next open.
        ProjectStore::Close();
        // "sub" is a folder in some cases and holds s.uml in others; remove_all clears either.
        std::filesystem::remove_all(p.path + "sub");
        // remove_all also clears Demo.uml when the "model unit is a folder" case left it as a
        // folder; "sub\\s.uml" is one file whose name holds a backslash.
        for (const char* stale : {"Demo.uml", "s.uml", "sub\\s.uml"})
            std::filesystem::remove_all(p.path + stale);
        messages.clear();
        for (const auto& f : c.files)
            TestFolder::Write(PathOf(f.first), Expand(f.second));

        ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
        EXPECT_EQ(Tree(theModelRootId), c.tree);
        // An empty expected message means the open must say nothing at all.
        if (c.message[0])
            EXPECT_TRUE(Said(c.message)) << Messages();
        else
            EXPECT_TRUE(messages.empty()) << Messages();

        // "Model" stands for the model root; any other name is looked up as an element whose unit
        // is the incomplete one.
        const int unit = std::string(c.incomplete) == "Model" ? theModelRootId : Find(c.incomplete);
        // The model root must be flagged exactly when it is the expected incomplete unit, so a
        // nested failure does not spread to the model.
        EXPECT_EQ(bool(ModifiedUnits::IsIncomplete(theModelRootId)), unit == theModelRootId);
        // Cases that loaded whole have no unit to try saving.
        if (!c.incomplete[0])
            continue;
        EXPECT_TRUE(ModifiedUnits::IsIncomplete(unit));
        // Loading incomplete data alone must not mark the project modified.
        EXPECT_FALSE(ProjectStore::IsModified()) << "nothing is offered for saving";
        const std::string file = Element(unit).File;
        const std::string before = TestFolder::Read(PathOf(file));
        // Forcing the mark makes Save try the incomplete unit; it must refuse (return 0), name the
        // file and leave its bytes as they were read.
        ModifiedUnits::Mark(unit, 1);
        FileFailures failures;
        EXPECT_EQ(ProjectStore::Save(-1, &failures), 0);
        EXPECT_TRUE(Names(failures, file));
        EXPECT_EQ(TestFolder::Read(PathOf(file)), before);
        // A failure's reason must mention repeated identifiers exactly when the load message
        // reported repeats, and no other reason may.
        const bool repeats = std::strstr(c.message, " repeats ") != nullptr;
        for (const FileFailure& f : failures)
            EXPECT_EQ(f.reason.find("repeats identifiers") != std::string::npos, repeats) << f.reason;
    }
}

// A "\" in a stored path is a separator only when no file has the name as
// written; either way the reference is written back as it was read, and the
// unit into the file it was read from.
TEST_F(UnitLoaderTest, StoredBackslashesAreSeparatorsOnlyWhenNoFileHasTheName)
{
    // Bill\\ing.uml exists under m/ as a name holding a backslash, so it is loaded (Real) rather
    // than the decoy m/Bill/ing.uml. No file is named sub\\s.uml or libs\\Inner.uml, so those
    // backslashes act as separators.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Demo.fup", kHeader + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n"
                               "<Model file=\"m\\Demo.uml\"/>\r\n<Library file=\"libs\\Inner.uml\"/>\r\n"
                               "</Project>\r\n"},
        {"m/Demo.uml", UnitFile("<Package Name=\"S\" File=\"sub\\s.uml\"/>\r\n"
                            "<Package Name=\"B\" File=\"Bill\\ing.uml\"/>\r\n")},
        {"m/sub/s.uml", UnitFile("<Class Name=\"X\"/>\r\n")},
        {"m/Bill\\ing.uml", UnitFile("<Class Name=\"Real\"/>\r\n")},
        {"m/Bill/ing.uml", UnitFile("<Class Name=\"Decoy\"/>\r\n")},
        {"libs/Inner.uml", UnitFile("<Class Name=\"Lib1\"/>\r\n")},
    };
    for (const auto& f : files)
        TestFolder::Write(p.path + f.first, f.second);
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_TRUE(messages.empty()) << Messages();
    EXPECT_EQ(Tree(theModelRootId), "S(X),B(Real)");
    EXPECT_EQ(Tree(theLibraryRootId), "Inner(Lib1)");
    // The stored File keeps the backslash as written even though it was read as a separator.
    EXPECT_STREQ(Element(Find("S")).File, "sub\\s.uml");
    EXPECT_STREQ(Element(Find("B")).File, "Bill\\ing.uml");
    // Marks the project, the model root and the elements X and Real as modified so Save writes
    // them; afterwards every file must match its original bytes.
    for (const int unit : {theProjectRootId, theModelRootId, Find("X"), Find("Real")})
        ModifiedUnits::Mark(unit, 1);
    FileFailures failures;
    // One successful save with no failures: each reference went back in its original spelling and
    // each unit into the file it was read from.
    EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
    EXPECT_TRUE(failures.empty());
    for (const auto& f : files)
        EXPECT_EQ(TestFolder::Read(p.path + f.first), f.second) << f.first;
}

TEST_F(UnitLoaderTest, AFileCutShortKeepsItsRowsInTheTreeAndItsBytes)
{
    // Nested elements and a Stereo child give many cut points, each inside a different tag or
    // attribute.
    const std::string whole = UnitFile("<Package Name=\"P\" GUID=\"G1\">\r\n"
                                   "<Class Name=\"A\" Stereotype=\"ST\" GUID=\"G2\">\r\n"
                                   "<Stereo SSGUID=\"T1\" Value=\"v\"/>\r\n"
                                   "</Class>\r\n"
                                   "</Package>\r\n"
                                   "<Class Name=\"B\" GUID=\"G3\"/>\r\n");
    // "</uml>" has six characters, so +5 is the index of its final '>'. Every prefix shorter than
    // end lacks the complete closing tag, including the empty one at cut 0.
    const size_t end = whole.rfind("</uml>") + 5;
    // A step of 3 keeps the run short while still landing in every kind of token.
    for (size_t cut = 0; cut < end; cut += 3) {
        SCOPED_TRACE(cut);
        ProjectStore::Close();
        const std::string bytes = whole.substr(0, cut);
        TestFolder::Write(p.path + "Demo.uml", bytes);
        ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
        // Every prefix, even an empty file, leaves the model unit flagged incomplete.
        EXPECT_TRUE(ModifiedUnits::IsIncomplete(theModelRootId));
        for (const std::string& row : Rows()) {
            // Each row starts with its id and its owner's id; only the id is checked.
            std::istringstream fields(row);
            int id = 0, owner = 0;
            fields >> id >> owner;
            // The project root is not a unit member; every other row left by a partial load must
            // still belong to some unit root.
            if (id != theProjectRootId) {
                EXPECT_GT(ModifiedUnits::FindUnitRoot(id), 0) << row;
            }
        }
        // Saving the cut unit must fail (0) and leave exactly the truncated bytes on disk.
        ModifiedUnits::Mark(theModelRootId, 1);
        EXPECT_EQ(ProjectStore::Save(-1, nullptr), 0);
        EXPECT_EQ(TestFolder::Read(p.path + "Demo.uml"), bytes);
    }
}

} // namespace

namespace {

// Symbols nothing would reach are named when the project opens: one whose
// element is missing, and one off its page, which is moved onto it with the
// symbols nested in it. A symbol on its page is left alone.
TEST_F(UnitLoaderTest, SymbolsNothingReachesAreNamedAndThoseOffThePageMovedOntoIt)
{
    // Areas are hexadecimal: 7D0,7D0,2710,1770 reads as 2000,2000,10000,6000, as the check on
    // boxes[0] shows. S3's area lies at the extreme corner of the coordinate range, and S4 nested
    // in it lies 16 units in from that corner.
    TestFolder::Write(p.path + "Demo.uml",
                      UnitFile("<Class Name=\"A\" GUID=\"GA\"/>\r\n"
                           "<Classdiagram Name=\"D\" GUID=\"GD\">\r\n"
                           "<Page Name=\"P\" GUID=\"GP\">\r\n"
                           "<Class sid=\"S1\" mid=\"GA\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "<Class sid=\"S2\" mid=\"GONE\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "<Package sid=\"S3\" area=\"7FFFFF00,-80000000,7FFFFFFF,-7FFFFF00\">\r\n"
                           "<Class sid=\"S4\" mid=\"GA\" area=\"7FFFFF10,-7FFFFFF0,7FFFFF20,-7FFFFFE0\"/>\r\n"
                           "</Package>\r\n"
                           "</Page>\r\n"
                           "</Classdiagram>\r\n"));
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // S1 shows an existing element and lies on the page, so it is not named; S2 and S3 are named
    // in document order.
    EXPECT_EQ(Messages(), "Symbol Class S2 on page P shows element GONE, which is missing\n"
                          "Symbol Package S3 on page P lies outside its page; it is moved onto it\n");
    std::vector<std::string> boxes;
    for (const std::string& row : Rows()) {
        if (row.rfind("symbol ", 0) == 0)
            boxes.push_back(row);
    }
    // All four symbols survive: neither a missing element nor a box off the page removes a symbol.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NE(boxes[0].find(" 2000,2000,10000,6000 "), std::string::npos) << boxes[0];
    // S3 keeps its 255 by 256 extent (7FFFFFFF−7FFFFF00 = FF; −7FFFFF00−(−80000000) = 100) and now
    // starts at 20745,0.
    EXPECT_NE(boxes[2].find(" 20745,0,21000,256 "), std::string::npos) << boxes[2];
    // S4 moves with its parent by the same offset: 16,16 in from S3's corner becomes 20761,16, and
    // its 16 by 16 size ends at 20777,32.
    EXPECT_NE(boxes[3].find(" 20761,16,20777,32 "), std::string::npos) << boxes[3];
    // Moving symbols onto their page during the open marks no unit modified.
    EXPECT_FALSE(ModifiedUnits::IsModified(-1));
}

// Missing elements are found whatever their GUIDs' order, and named in the
// order of their symbols.
TEST_F(UnitLoaderTest, SymbolsOfMissingElementsAreNamedInTheirOwnOrder)
{
    // GB and GD exist; GE, GC and GA do not, and they appear in neither sorted nor reverse order,
    // so the message order can only come from the symbols.
    TestFolder::Write(p.path + "Demo.uml",
                      UnitFile("<Class Name=\"A\" GUID=\"GB\"/>\r\n"
                           "<Class Name=\"B\" GUID=\"GD\"/>\r\n"
                           "<Classdiagram Name=\"D\" GUID=\"GX\">\r\n"
                           "<Page Name=\"P\" GUID=\"GP\">\r\n"
                           "<Class sid=\"S1\" mid=\"GE\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "<Class sid=\"S2\" mid=\"GD\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "<Class sid=\"S3\" mid=\"GC\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "<Class sid=\"S4\" mid=\"GB\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "<Class sid=\"S5\" mid=\"GA\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "<Class sid=\"S6\" mid=\"GC\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                           "</Page>\r\n"
                           "</Classdiagram>\r\n"));
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    // GC is named twice, once for S3 and once for S6, since each symbol is reported on its own.
    EXPECT_EQ(Messages(), "Symbol Class S1 on page P shows element GE, which is missing\n"
                          "Symbol Class S3 on page P shows element GC, which is missing\n"
                          "Symbol Class S5 on page P shows element GA, which is missing\n"
                          "Symbol Class S6 on page P shows element GC, which is missing\n");
}

// A library added to the open project is checked against everything loaded
// before it; what was named when the project opened is not named again.
TEST_F(UnitLoaderTest, ALibraryAddedLaterNamesOnlyItsOwnRepeats)
{
    // Demo.uml repeats G1 within itself; lib.uml repeats that G1 and adds a new G2.
    TestFolder::Write(p.path + "Demo.uml", UnitFile("<Class Name=\"A\" GUID=\"G1\"/>\r\n<Class Name=\"B\" GUID=\"G1\"/>\r\n"));
    TestFolder::Write(p.path + "lib.uml", UnitFile("<Class Name=\"C\" GUID=\"G1\"/>\r\n<Class Name=\"D\" GUID=\"G2\"/>\r\n"));
    ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
    EXPECT_EQ(Messages(), "Demo.uml repeats 1 element GUID loaded before; it is not written over\n");
    messages.clear();
    // AddLibrary reports failure when the library repeats identifiers, yet its rows stay in the
    // tree, as the check on lib(C,D) below shows.
    EXPECT_FALSE(ProjectStore::AddLibrary((p.path + "lib.uml").c_str()));
    // The model's own repeat, named at open, is not repeated; only the library's clash with the
    // model is reported.
    EXPECT_EQ(Messages(), "lib.uml repeats 1 element GUID of the model; it is not written over\n");
    EXPECT_TRUE(ModifiedUnits::IsIncomplete(Find("lib")));
    EXPECT_EQ(Tree(theLibraryRootId), "lib(C,D)");
}

// A read-only library that repeats identifiers of the user's units is
// blamed whatever the order of the project file's lines, and the user's unit
// stays savable; alike beside a model a few times its size, whose repeats
// are looked up rather than scanned for.
TEST_F(UnitLoaderTest, ALibraryRepeatingTheModelIsBlamedWhateverTheOrder)
{
    // Builds a class diagram named name, GUID "D"+name, holding one page "P"+name, GUID "P"+name,
    // with the given symbols.
    const auto page = [](const std::string& name, const std::string& symbols) {
        return "<Classdiagram Name=\"" + name + "\" GUID=\"D" + name + "\">\r\n<Page Name=\"P" + name +
               "\" GUID=\"P" + name + "\">\r\n" + symbols + "</Page>\r\n</Classdiagram>\r\n";
    };
    TestFolder::Write(p.path + "lib.uml",
                      UnitFile("<Class Name=\"Theirs\" GUID=\"G1\"/>\r\n" +
                           page("L", "<Class sid=\"S1\" mid=\"G1\" area=\"0,0,3E8,3E8\"/>\r\n")));
    const std::string model = "<Model file=\"Demo.uml\"/>\r\n", library = "<Library file=\"lib.uml\"/>\r\n";
    // more = 100 gives classes C2..C101 with GUIDs G2..G101 and symbols S1..S101 all showing G1;
    // the expected message stays the same at either size.
    for (const int more : {0, 100}) {
        std::string classes = "<Class Name=\"Mine\" GUID=\"G1\"/>\r\n", symbols;
        // The loop runs more+1 times: classes only for i < more, but one symbol every pass, so S1
        // is always written.
        for (int i = 0; i <= more; ++i) {
            const std::string n = std::to_string(i + 2);
            if (i < more)
                classes += "<Class Name=\"C" + n + "\" GUID=\"G" + n + "\"/>\r\n";
            symbols += "<Class sid=\"S" + std::to_string(i + 1) + "\" mid=\"G1\" area=\"0,0,3E8,3E8\"/>\r\n";
        }
        TestFolder::Write(p.path + "Demo.uml", UnitFile(classes + page("M", symbols)));
        // The clash must be blamed on the library whether the model is listed before or after it
        // in the project file.
        for (const bool libraryFirst : {true, false}) {
            SCOPED_TRACE(std::string(libraryFirst ? "library first" : "model first") + " beside " +
                         std::to_string(more) + " more classes");
            ProjectStore::Close();
            messages.clear();
            // Overwrites the Demo.fup from SetUp with the two entries in this order.
            TestFolder::Write(p.path + "Demo.fup", kHeader + "<Settings/>\r\n<Project tool=\"x\">\r\n" +
                                                       (libraryFirst ? library + model : model + library) +
                                                       "</Project>\r\n");
            ASSERT_TRUE(ProjectStore::Open((p.path + "Demo.fup").c_str()));
            // Only G1 and S1 clash; the model's extra classes and symbols must not raise the
            // counts.
            EXPECT_EQ(Messages(),
                      "lib.uml repeats 1 element GUID and 1 symbol id of the model; it is not written over\n");
            EXPECT_TRUE(ModifiedUnits::IsIncomplete(Find("lib")));
            // The model unit keeps its repeats unflagged, so the user's own unit stays savable.
            EXPECT_FALSE(ModifiedUnits::IsIncomplete(theModelRootId));
            EXPECT_FALSE(ProjectStore::IsModified());
            // Marking the user's class and saving must succeed with no failures and leave nothing
            // modified.
            ModifiedUnits::Mark(Find("Mine"), 1);
            FileFailures failures;
            EXPECT_EQ(ProjectStore::Save(-1, &failures), 1);
            EXPECT_TRUE(failures.empty());
            EXPECT_FALSE(ProjectStore::IsModified());
        }
    }
}

} // namespace
