// The label of an actor and of a lifeline is its element's typed text
// ("name" or "name:Type"), never an attribute line's with a visibility mark,
// whichever way the element is renamed: F2 in the browser, the text on the
// page or the pane's Name row. A page stored with such a mark reads as the
// name.
#include "BrowserDriver.h"
#include "ShellHarness.h"

#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "Platform/Playback.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PlacementTool.h"
#include "UML/Model/PropertyRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A use case diagram and a sequence diagram, and the class that types a
// lifeline.
const char* kElements = "<Class Name=\"Member\" GUID=\"GM\"/>\r\n"
                        "<Usecasediagram Name=\"UD\" GUID=\"GU\">\r\n<Page Name=\"P1\" GUID=\"GP1\"/>\r\n"
                        "</Usecasediagram>\r\n"
                        "<Sequencediagram Name=\"SD\" GUID=\"GS\">\r\n<Page Name=\"P2\" GUID=\"GP2\"/>\r\n"
                        "</Sequencediagram>\r\n";

// Walks the property pane two levels deep, categories and then their rows, and returns the first
// row whose key is "Name". Rows without a key are skipped, and the result is null when no category
// holds such a row.
COptionTreeItem* NameRow()
{
    for (COptionTreeItem* category = thePropertyPane->GetRootItem()->GetFirstChild(); category;
         category = category->GetNextSibling())
        for (COptionTreeItem* row = category->GetFirstChild(); row; row = row->GetNextSibling())
            if (row->GetKey() && std::string(row->GetKey()) == "Name")
                return row;
    return nullptr;
}

// Takes the symbol with the highest ID among those whose PID is the page as the newest one. The
// loop runs on the count that SelectByKey returns and steps with Next. If the page has no symbols,
// the value-initialized SymbolT comes back.
SymbolT LastSymbolOn(int pageId)
{
    SymbolT last{};
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    for (int n = c.SelectByKey("PID", pageId); n > 0; --n, c.Next())
        if (c->ID > last.ID)
            last = *c.GetRecord();
    return last;
}

// Gives an empty string when the symbol cannot be fetched or has no text, so a label comparison
// fails instead of reading a null pointer.
std::string TextOf(int symbolId)
{
    SymbolT row;
    return FetchSymbolById(symbolId, row) && row.Text ? row.Text : "";
}

enum class Way { BrowserF2, OnThePage, InThePane };

class ParticipantLabels : public ::testing::Test {
protected:
    // Resets the placement tool so that a tool armed in one test does not carry over into the
    // next.
    void TearDown() override { PlacementTool::Reset(); }

    // Places the metaclass's symbol by its toolbar button on the diagram's
    // page; the new symbol.
    SymbolT Place(const char* diagram, const char* metaclass, POINT at)
    {
        // The diagram is opened and the view sized first, because the command IDs below arm tools
        // for the page on show and the click point has to fall inside the view.
        EXPECT_TRUE(OpenDiagram(BrowserDriver::Id(diagram), 0));
        shell.SizeView(1000, 1200);
        bool armed = false;
        // Tries the command IDs 2024 to 2123 in turn and stops at the first one that arms the
        // placement tool for this metaclass. If none does, the expectation below names the
        // metaclass, but the page is still clicked.
        for (UINT id = 2024; id < 2124 && !armed; ++id) {
            shell.Command(id);
            armed = PlacementTool::GetMetaclassName() && std::string(PlacementTool::GetMetaclassName()) == metaclass;
        }
        EXPECT_TRUE(armed) << metaclass;
        ClickPage(at);
        return LastSymbolOn(thePageState.PageId);
    }
    void ClickPage(POINT p)
    {
        // Moves to the point, then presses and releases there, after the driver's wait. The
        // on-page rename relies on two of these clicks at the same point.
        BrowserDriver::Wait(1000);
        shell.ViewMouse(WM_MOUSEMOVE, p);
        shell.ViewMouse(WM_LBUTTONDOWN, p);
        shell.ViewMouse(WM_LBUTTONUP, p);
    }
    void Rename(Way way, const SymbolT& symbol, const char* typed)
    {
        // The element is found through the symbol's GUID. The result is 0 when no element has that
        // GUID.
        const int element = ElementOf(symbol);
        switch (way) {
        case Way::BrowserF2:
            shell.Frame()->LocateElement(element);
            shell.Frame()->GetModelBrowser().SetFocus();
            ui.Key(VK_F2);
            // The F2 route only goes on if F2 has put the browser into its Renaming state. The
            // text is then loaded into the browser's editor and committed with Return.
            ASSERT_EQ(ui.Browser().GetState(), CModelBrowser::Renaming);
            ui.Browser().GetEditor().LoadText(typed, -1);
            ui.Key(VK_RETURN);
            break;
        case Way::OnThePage: {
            SymbolT row;
            ASSERT_TRUE(FetchSymbolById(symbol.ID, row));
            // The symbol is fetched again so that the current text box is used. The copy taken at
            // placement can be out of date after an earlier rename.
            const POINT text{(row.tx1 + row.tx2) / 2, (row.ty1 + row.ty2) / 2};
            ClickPage(text);
            ClickPage(text);
            CColorEdit& editor = GetMainView()->GetEditor();
            // The second click on the text must leave the page's text editor visible; the typed
            // text goes there and Return commits it.
            ASSERT_TRUE(editor.IsWindowVisible());
            editor.LoadText(typed, -1);
            shell.Key(VK_RETURN);
            break;
        }
        case Way::InThePane: {
            // The pane is shown for the element with the expand bits set to PROPERTY_BASE. It is
            // then pumped so that its rows exist before NameRow searches them.
            thePropertyExpandBits = PROPERTY_BASE;
            PropertyPaneShow(element, true);
            shell.Pump();
            ASSERT_NO_FATAL_FAILURE(BrowserDriver::ClickPaneValue(shell, NameRow()));
            // Ctrl+A selects the row's current value, so the typed text replaces it instead of
            // being added to it.
            PlayKey('A', MK_CONTROL);
            PlayText(typed);
            PlayKey(VK_RETURN);
            break;
        }
        }
        // Pumps after every route so that the rename has reached the model and the page before the
        // caller checks them.
        shell.Pump();
    }
    static int ElementOf(const SymbolT& symbol)
    {
        ModelT element;
        return FetchElementByGuid(symbol.GUID, element) ? element.ID : 0;
    }

    // ui drives this same shell. Because members are built in the order they are declared, shell
    // is built before ui.
    ShellHarness shell;
    BrowserDriver ui{shell};
};

} // namespace

TEST_F(ParticipantLabels, ARenamedActorOrLifelineShowsItsNameWithoutAMark)
{
    ASSERT_TRUE(shell.Start({shell.MakeProject("Labels", kElements)}));
    const SymbolT actor = Place("UD", "Actor", POINT{3000, 3000});
    // A freshly placed actor is labelled "Actor1" before any rename.
    ASSERT_EQ(TextOf(actor.ID), "Actor1");
    const SymbolT lifeline = Place("SD", "Lifeline", POINT{3000, 3000});
    // The lifeline must have a model element, since every rename route works through it.
    ASSERT_GT(ElementOf(lifeline), 0);
    // typed is what the user enters, name is the element's expected name and label is the symbol's
    // expected text. The cases run in order on the same two symbols, so each case starts from the
    // one before it. For example, typing "m:Member" on the page gives the name "m" and the label
    // "m:Member". The later pane rename to "n" keeps that type, so the label becomes "n:Member".
    const struct {
        const char* what;
        const SymbolT& symbol;
        const char* diagram;
        Way way;
        const char* typed;
        const char* name;
        const char* label;
    } cases[] = {
        {"actor by F2", actor, "UD", Way::BrowserF2, "Clerk", "Clerk", "Clerk"},
        {"actor on the page", actor, "UD", Way::OnThePage, "Teller", "Teller", "Teller"},
        {"actor in the pane", actor, "UD", Way::InThePane, "Guard", "Guard", "Guard"},
        {"lifeline by F2", lifeline, "SD", Way::BrowserF2, "k", "k", "k"},
        {"lifeline typed on the page", lifeline, "SD", Way::OnThePage, "m:Member", "m", "m:Member"},
        {"lifeline in the pane", lifeline, "SD", Way::InThePane, "n", "n", "n:Member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens its own diagram and sizes the view again, because the on-page route
        // clicks at coordinates on that diagram's page.
        ASSERT_TRUE(OpenDiagram(BrowserDriver::Id(c.diagram), 0));
        shell.SizeView(1000, 1200);
        ASSERT_NO_FATAL_FAILURE(Rename(c.way, c.symbol, c.typed));
        EXPECT_EQ(BrowserDriver::Name(ElementOf(c.symbol)), c.name);
        EXPECT_EQ(TextOf(c.symbol.ID), c.label);
    }
}

// Only a label that is exactly the mark of its element's visibility before
// the element's own label is read as the name; reading it modifies nothing.
TEST_F(ParticipantLabels, APageStoredWithTheMarkReadsAsTheName)
{
    // Chief and Mate have Visibility 3 and the other actors keep the default. The expected labels
    // below imply that the default's mark is "-" and that Visibility 3's mark is "+". A mark is
    // therefore dropped only when it matches the element's visibility and is followed by that
    // element's own label.
    const char* elements =
        "<Class Name=\"Member\" GUID=\"GM\"/>\r\n"
        "<Actor Name=\"Clerk\" GUID=\"GA1\"/>\r\n"
        "<Actor Name=\"Boss\" GUID=\"GA2\"/>\r\n"
        "<Actor Name=\"Chief\" GUID=\"GA3\" Visibility=\"3\"/>\r\n"
        "<Actor Name=\"Mate\" GUID=\"GA4\" Visibility=\"3\"/>\r\n"
        "<Lifeline Name=\"m\" GUID=\"GL1\" Use=\"GM\"/>\r\n"
        "<Usecasediagram Name=\"UD\" GUID=\"GU\">\r\n<Page Name=\"P1\" GUID=\"GP1\">\r\n"
        "<Actor sid=\"S1\" mid=\"GA1\" area=\"7D0,7D0,9C4,BB8\" text=\"- Clerk\"/>\r\n"
        "<Actor sid=\"S2\" mid=\"GA2\" area=\"1770,7D0,1964,BB8\" text=\"- Chief\"/>\r\n"
        "<Actor sid=\"S3\" mid=\"GA3\" area=\"2710,7D0,2904,BB8\" text=\"+ Chief\"/>\r\n"
        "<Actor sid=\"S4\" mid=\"GA4\" area=\"36B0,7D0,38A4,BB8\" text=\"- Mate\"/>\r\n"
        "</Page>\r\n</Usecasediagram>\r\n"
        "<Sequencediagram Name=\"SD\" GUID=\"GS\">\r\n<Page Name=\"P2\" GUID=\"GP2\">\r\n"
        "<Lifeline sid=\"S5\" mid=\"GL1\" area=\"7D0,7D0,1388,1388\" text=\"- m:Member\"/>\r\n"
        "</Page>\r\n</Sequencediagram>\r\n";
    ASSERT_TRUE(shell.Start({shell.MakeProject("Stored", elements)}));
    const struct {
        const char* sid;
        const char* label;
    } cases[] = {
        {"S1", "Clerk"},
        {"S2", "- Chief"},  // another element's name
        {"S3", "Chief"},    // the mark of its public element
        {"S4", "- Mate"},   // not the mark of its public element
        {"S5", "m:Member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sid);
        dbTypedCursor<SymbolT> symbol(&SymbolT::TableInfo);
        // Each stored symbol is found by its SGUID, which is the page's sid attribute.
        ASSERT_GT(symbol.SelectByKey("SGUID", c.sid), 0);
        EXPECT_STREQ(symbol->Text, c.label);
    }
    // Correcting the labels while reading must not mark the project as modified.
    EXPECT_FALSE(ProjectStore::IsModified());
}
