// The search dialog and its result list in the running shell: texts that
// find exactly what a substring test over the names finds, whatever their
// characters; the metaclass filter; the history; Enter opening a hit in
// either mode; paging; the count and path labels.
#include "ElementNamed.h"
#include "ShellHarness.h"

#include "App/FindResultList.h"
#include "App/MainFrm.h"
#include "App/ModelBrowser.h"
#include "App/SearchDlg.h"
#include "App/ShellServices.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/db.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Playback.h"
#include "Platform/WndData.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const UINT kSearch = 32799;

const std::string kLongName = std::string(300, 'L') + "tail";

std::string Elements()
{
    return "<Class Name=\"Alpha\" GUID=\"G1\"/>\r\n"
           "<Class Name=\"it&apos;s\" GUID=\"G2\"/>\r\n"
           "<Class Name=\"back\\slash\" GUID=\"G3\"/>\r\n"
           "<Class Name=\"x&apos; in Name or &apos;1y\" GUID=\"G4\"/>\r\n"
           "<Interface Name=\"" + kLongName + "\" GUID=\"G5\"/>\r\n"
           "<Class Name=\"Gr\xC3\xB6\xC3\x9F" "e\" GUID=\"G6\"/>\r\n"
           "<Interface Name=\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\" GUID=\"G7\"/>\r\n"
           "<Package Name=\"Alphabet\" GUID=\"G8\">\r\n"
           "<Class Name=\"AlphaInner\" GUID=\"G9\"/>\r\n"
           "</Package>\r\n"
           "<Classdiagram Name=\"D\" GUID=\"GD\">\r\n"
           "<Page Name=\"P1\" GUID=\"GP1\"/>\r\n"
           "<Page Name=\"P2\" GUID=\"GP2\">\r\n"
           "<Class sid=\"S1\" mid=\"G1\" area=\"7D0,7D0,2710,1770\" text=\"Alpha\"/>\r\n"
           "<Initial sid=\"S2\" area=\"2EE0,7D0,3070,960\" text=\"Start&apos;here\"/>\r\n"
           "</Page>\r\n"
           "</Classdiagram>\r\n";
}

bool KnownType(const char* type)
{
    CSymbol* prototype = nullptr;
    return FindMetaclass(type, prototype);
}

// What "in" means: a byte substring of the name; an empty text is in every name.
struct Expected {
    int count = 0;
    std::set<int> listed;  // the hits that have a metaclass and so a row
};

Expected BruteForce(const std::string& text, const std::string& type = "")
{
    Expected e;
    dbQueryText all;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    for (int n = c.Select(all, dbCursorViewOnly); n > 0; --n, c.Next()) {
        const std::string name = c->Name ? c->Name : "";
        if (name.find(text) == std::string::npos || (!type.empty() && type != (c->Type ? c->Type : "")))
            continue;
        ++e.count;
        if (KnownType(c->Type))
            e.listed.insert(c->ID);
    }
    return e;
}

class SearchDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start({ shell.MakeProject("Find", Elements()) }));
        dlg = &shell.Frame()->GetSearchDialog();
        shell.Command(kSearch);
        ASSERT_TRUE(dlg->IsWindowVisible());
    }

    // The text as the program would have it typed, searched at once.
    int Search(const std::string& text)
    {
        dlg->GetSearchText().SetWindowText(text.c_str());
        dlg->RunSearch(false);
        return dlg->GetResultList().GetHitCount();
    }
    // Every listed hit, page after page.
    std::set<int> AllListed()
    {
        CFindResultList& list = dlg->GetResultList();
        list.SendMessage(WM_VSCROLL, SB_TOP);
        std::set<int> ids;
        for (int first = -1; first != list.GetFirstHit();) {
            first = list.GetFirstHit();
            for (int id : list.GetLoadedIds())
                ids.insert(id);
            list.SendMessage(WM_KEYDOWN, VK_NEXT);
        }
        return ids;
    }
    void Check(bool on)
    {
        dlg->GetInDiagram().SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
        dlg->OnSearchInDiagram();
    }
    std::vector<std::string> FilterEntries()
    {
        std::vector<std::string> entries;
        CComboBox& filter = dlg->GetFilter();
        for (int i = 0; i < filter.GetCount(); ++i) {
            CString text;
            filter.GetLBText(i, text);
            entries.push_back(text.GetString());
        }
        return entries;
    }

    ShellHarness shell;
    CSearchDlg* dlg = nullptr;
};

// Quotes, backslashes and text that would read as a condition are matched
// as typed, as are long and multi-byte texts; the empty text finds all.
TEST_F(SearchDialog, EveryTextFindsExactlyTheNamesThatHoldIt)
{
    const std::string texts[] = {
        "'", "\\", "' in Name or '1", "it's", kLongName.substr(100), "\xC3\xB6\xC3\x9F",
        "\xE6\x9C\xAC", "Alpha", "nothing here", "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("text \"" + text + "\"");
        const Expected expected = BruteForce(text);
        EXPECT_EQ(Search(text), expected.count);
        EXPECT_EQ(AllListed(), expected.listed);
        EXPECT_EQ(std::string(dlg->GetCountText().GetString()),
                  "Found: " + std::to_string(expected.count) + (expected.count == 1 ? " element" : " elements"));
    }
    EXPECT_EQ(Search("' in Name or '1"), 1);
    EXPECT_TRUE(shell.Messages().empty());
}

TEST_F(SearchDialog, TypingSearchesAsEachCharacterArrives)
{
    PlayText("it'");
    shell.Pump();
    EXPECT_EQ(dlg->GetResultList().GetLoadedIds(), std::vector<int>{ ElementNamed("it's") });
    const std::string path = dlg->GetPathText().GetString();
    EXPECT_EQ(path.substr(path.size() - 5), "/it's") << path;
}

// While the dialog is open, a write elsewhere shows in it at once: the
// owner's new name in the path line, then the hit renamed away from the text
// gone from the rows and the count.
TEST_F(SearchDialog, TheHitsAndThePathShowWhatAWriteChanged)
{
    ASSERT_EQ(Search("AlphaInner"), 1);
    auto rename = [this](const char* old, const char* name) {
        ModelT row;
        oid_t oid = 0;
        ASSERT_TRUE(FetchElementById(ElementNamed(old), row, &oid));
        row.Name = name;
        ASSERT_EQ(MemDbUpdate(&ModelT::TableInfo, &row, oid), 1);
        shell.Pump();
    };
    rename("Alphabet", "Letters");
    const std::string path = dlg->GetPathText().GetString();
    EXPECT_NE(path.find("/Letters/AlphaInner"), std::string::npos) << path;
    rename("AlphaInner", "Inner");
    EXPECT_EQ(dlg->GetResultList().GetLoadedIds(), std::vector<int>{});
    EXPECT_EQ(std::string(dlg->GetCountText().GetString()), "Found: 0 elements");
    EXPECT_EQ(std::string(dlg->GetPathText().GetString()), "");
}

namespace {

std::string FieldText(CSearchDlg* dlg)
{
    CWnd& field = dlg->GetSearchText();
    std::string text(size_t(field.GetWindowTextLength()) + 1, '\0');
    field.GetWindowText(text.data(), int(text.size()));
    text.resize(text.find('\0'));
    return text;
}

} // namespace

// The text field takes its own editing keys, which elsewhere are the
// panes' commands; the model's elements are never touched by them.
TEST_F(SearchDialog, TheTextFieldTakesItsOwnEditingKeys)
{
    shell.Frame()->LocateElement(ElementNamed("Alpha"));
    dlg->GetSearchText().SetFocus();
    PlayText("abc");
    shell.Pump();
    ASSERT_EQ(FieldText(dlg), "abc");
    const struct Step {
        UINT vk, keys;
        const char* text;
    } steps[] = {
        {'A', MK_CONTROL, "abc"}, {'C', MK_CONTROL, "abc"},     {VK_DELETE, 0, ""},
        {'V', MK_CONTROL, "abc"}, {VK_INSERT, MK_SHIFT, "abcabc"}, {'Z', MK_CONTROL, "abc"},
        {'A', MK_CONTROL, "abc"}, {'X', MK_CONTROL, ""},         {VK_INSERT, MK_SHIFT, "abc"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.vk) + " " + std::to_string(step.keys));
        shell.Key(step.vk, step.keys);
        EXPECT_EQ(FieldText(dlg), step.text);
    }
    EXPECT_NE(ElementNamed("Alpha"), 0);
}

TEST_F(SearchDialog, TheFilterKeepsOneMetaclassAndOffersOnlyThoseThatMakeElements)
{
    std::vector<std::string> entries = FilterEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], "");
    EXPECT_TRUE(std::is_sorted(entries.begin() + 1, entries.end()));
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Class"), entries.end());
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "Initial"), entries.end());

    CComboBox& filter = dlg->GetFilter();
    filter.SetCurSel(filter.FindStringExact(-1, "Interface"));
    dlg->OnFilterChange();
    EXPECT_EQ(AllListed(), BruteForce("", "Interface").listed);
    EXPECT_EQ(Search("\xE6\x97\xA5"), 1);
    EXPECT_EQ(Search("Alpha"), 0);

    Check(true);
    entries = FilterEntries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Initial"), entries.end());
    Check(false);
    entries = FilterEntries();
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "Initial"), entries.end());

    // Showing again clears the text and the filter, not the mode.
    Check(true);
    shell.Command(kSearch);
    EXPECT_EQ(dlg->GetFilter().GetCurSel(), 0);
    EXPECT_EQ(dlg->GetSearchText().GetWindowTextLength(), 0);
    EXPECT_EQ(dlg->GetInDiagram().GetCheck(), BST_CHECKED);
}

// Enter keeps the text in the history unless it is there in any case; the
// oldest of fifty goes.
TEST_F(SearchDialog, TheHistoryIsCaseBlindAndKeepsFiftyTexts)
{
    auto enter = [this](const std::string& text) {
        shell.Command(kSearch);
        dlg->GetSearchText().SetWindowText(text.c_str());
        shell.Key(VK_RETURN);
        EXPECT_FALSE(dlg->IsWindowVisible());
    };
    CComboBox& history = dlg->GetSearchText();
    enter("Alpha");
    enter("ALPHA");
    ASSERT_EQ(history.GetCount(), 1);
    for (int i = 1; i < 50; ++i)
        enter("text" + std::to_string(i));
    ASSERT_EQ(history.GetCount(), 50);
    enter("one more");
    ASSERT_EQ(history.GetCount(), 50);
    CString first, last;
    history.GetLBText(0, first);
    history.GetLBText(49, last);
    EXPECT_EQ(std::string(first.GetString()), "text1");
    EXPECT_EQ(std::string(last.GetString()), "one more");
}

TEST_F(SearchDialog, EnterOpensTheSelectedHitAndInDiagramModeItsPage)
{
    Search("AlphaInner");
    shell.Key(VK_RETURN);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(GetCheckedModel(), ElementNamed("AlphaInner"));

    shell.Command(kSearch);
    Check(true);
    EXPECT_EQ(Search("'here"), 1);
    EXPECT_EQ(std::string(dlg->GetCountText().GetString()), "Found: 1 symbol");
    char caption[32] = {};
    dlg->GetWindowText(caption, sizeof caption);
    EXPECT_STREQ(caption, "Search");
    EXPECT_EQ(std::string(dlg->GetPathText().GetString()).substr(std::string(dlg->GetPathText().GetString()).size() - 3), "/P2");
    shell.Key(VK_RETURN);
    EXPECT_EQ(GetCheckedModel(), ElementNamed("P2"));

    // Esc hides without opening; Enter without hits opens nothing.
    shell.Command(kSearch);
    EXPECT_EQ(Search("no such text"), 0);
    EXPECT_EQ(std::string(dlg->GetPathText().GetString()), "");
    shell.Key(VK_RETURN);
    EXPECT_EQ(GetCheckedModel(), ElementNamed("P2"));
    shell.Command(kSearch);
    shell.Key(VK_ESCAPE);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

// Enter opens the hit and hands the keys to its row in the browser: F2
// opens the rename editor there, with the caret after the name, and what
// is typed lands on the hit.
TEST_F(SearchDialog, AfterEnterTheKeysGoToTheLocatedRow)
{
    const struct Case {
        bool inDiagram;
        const char* text;
        const char* located;
    } cases[] = {{false, "AlphaInner", "AlphaInner"}, {true, "'here", "P2"}};
    CModelBrowser& browser = shell.Frame()->GetModelBrowser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shell.Command(kSearch);
        Check(c.inDiagram);
        ASSERT_EQ(Search(c.text), 1);
        const int located = ElementNamed(c.located);
        shell.Key(VK_RETURN);
        ASSERT_EQ(GetCheckedModel(), located);
        EXPECT_EQ(CWnd::GetFocus(), &browser);
        shell.Key(VK_F2);
        ASSERT_EQ(browser.GetState(), CModelBrowser::Renaming);
        const std::string renamed = std::string(c.located) + "X";
        PlayText(renamed.c_str());
        shell.Key(VK_RETURN);
        EXPECT_EQ(ElementNamed(renamed.c_str()), located) << "the typed name replaces the old one";
    }
}

TEST_F(SearchDialog, ShowsItsHits)
{
    Search("Alpha");
    dlg->GetResultList().SendMessage(WM_KEYDOWN, VK_DOWN);
    const std::string dir = std::string(VEXAL_TEST_OUTPUT) + "/App/";
    std::filesystem::create_directories(dir);
    dlg->UpdateWindow();
    EXPECT_TRUE(SaveWindowPicture(dlg->GetSafeHwnd(), (dir + "SearchDialog.png").c_str()));
    EXPECT_EQ(dlg->GetResultList().GetSelectedRow(), 1);
}

// A hundred hits in a list of twenty rows: a page at a time, a row at a
// time past either end, never beyond the last page.
TEST(SearchResultList, PagesAHundredHitsTwentyAtATime)
{
    ShellHarness shell;
    std::string elements;
    for (int i = 0; i < 100; ++i)
        elements += "<Class Name=\"Hit" + std::to_string(i) + "\" GUID=\"H" + std::to_string(i) + "\"/>\r\n";
    ASSERT_TRUE(shell.Start({ shell.MakeProject("Hundred", elements) }));
    CFindResultList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20 * 16 + 8), shell.Frame(), 1));
    ASSERT_EQ(list.GetRowsPerPage(), 20);
    EXPECT_EQ(list.Search("Hit", "", false), 100);

    std::vector<int> order;
    dbQueryText all;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    for (int n = c.Select(all, dbCursorViewOnly); n > 0; --n, c.Next()) {
        if (std::string(c->Name).rfind("Hit", 0) == 0)
            order.push_back(c->ID);
    }
    ASSERT_EQ(order.size(), 100u);
    auto page = [&order](int first, int count) {
        return std::vector<int>(order.begin() + first, order.begin() + first + count);
    };
    EXPECT_EQ(list.GetLoadedIds(), page(0, 20));
    list.SendMessage(WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(list.GetLoadedIds(), page(20, 20));
    list.SendMessage(WM_KEYDOWN, VK_PRIOR);
    list.SendMessage(WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(list.GetFirstHit(), 0);

    for (int i = 0; i < 19; ++i)
        list.SendMessage(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(list.GetSelectedRow(), 19);
    EXPECT_EQ(list.GetFirstHit(), 0);
    list.SendMessage(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(list.GetFirstHit(), 1);
    EXPECT_EQ(list.GetSelectedId(), order[20]);
    list.SendMessage(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(list.GetSelectedRow(), 18);

    list.SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(list.GetFirstHit(), 80);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 95));
    EXPECT_EQ(list.GetFirstHit(), 80);
    EXPECT_EQ(list.GetLoadedIds(), page(80, 20));
    list.SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(list.GetFirstHit(), 0);

    // The same search again reloads nothing; a click selects the row drawn
    // under it (rows start below a 4-pixel margin, which the first row
    // takes), a double click opens it.
    list.SendMessage(WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(list.Search("Hit", "", false), 100);
    EXPECT_EQ(list.GetFirstHit(), 20);
    const struct {
        int y, row;
    } clicks[] = { { 1, 0 }, { 19, 0 }, { 20, 1 }, { 51, 2 }, { 52, 3 } };
    for (const auto& click : clicks) {
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, click.y));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, click.y));
        EXPECT_EQ(list.GetSelectedRow(), click.row) << "y " << click.y;
    }
    list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 4 + 3 * 16 + 2));
    EXPECT_EQ(GetCheckedModel(), order[23]);
    list.DestroyWindow();
}

// 70,000 hits, more than the 16 bits of a scroll message hold: the thumb
// dragged to the bottom of its bar shows the last hit on the last row, in
// a list of any height, and the bar's page steps show every hit in turn.
// The thumb's position reached the list in 16 bits, which put Hit004447 at
// the top.
TEST(SearchResultList, TheThumbAtTheBottomShowsTheLastOfSeventyThousandHits)
{
    ShellHarness shell;
    const int count = 70000;
    std::string elements;
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "<Class Name=\"Hit%06d\" GUID=\"H%d\"/>\r\n", i, i);
        elements += line;
    }
    ASSERT_TRUE(shell.Start({ shell.MakeProject("Many", elements) }));
    auto nameOf = [](int id) {
        ModelT row;
        return FetchElementById(id, row) && row.Name ? std::string(row.Name) : std::string();
    };
    for (int rows : { 1, 7, 20 }) {
        SCOPED_TRACE(rows);
        CFindResultList list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, rows * 16 + 8), shell.Frame(), 1));
        ASSERT_EQ(list.GetRowsPerPage(), rows);
        ASSERT_EQ(list.Search("Hit", "", false), count);
        auto* bar = WndFrameWidget(list.GetSafeHwnd())->findChild<QScrollBar*>();
        ASSERT_NE(nullptr, bar);
        bar->setSliderPosition(bar->maximum());
        EXPECT_EQ(list.GetFirstHit(), count - rows);
        const std::vector<int> shown = list.GetLoadedIds();
        ASSERT_EQ(shown.size(), size_t(rows));
        EXPECT_EQ(nameOf(shown.back()), "Hit069999");

        bar->setSliderPosition(0);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(list.GetFirstHit(), rows) << "a page on shows the hit after the last one shown";
        list.DestroyWindow();
    }
}

} // namespace
