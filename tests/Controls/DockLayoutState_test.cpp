// Saving the panes' sizes and the docking layout, and bringing them back
// into a rebuilt main window.
#include "DockFrame.h"

#include "Platform/DockState.h"

#include <memory>

namespace {

// The profile name that prefixes every section name these tests write, clear and read.
const char kProfile[] = "Vexal";

class DockLayoutState : public ::testing::Test {
protected:
    // Every section a saved layout may use is deleted before each test: Vexal-Bar0 to Vexal-Bar15,
    // the summary, and each pane's size section. Writing a null entry removes the whole section,
    // so values left by earlier runs cannot leak in.
    void SetUp() override
    {
        // The profile calls below go through this application object, which has to exist before
        // them.
        app = std::make_unique<CWinApp>("Vexal");
        app->SetRegistryKey("VexalUML");
        for (int i = 0; i < 16; ++i) {
            CString section;
            section.Format("%s-Bar%d", kProfile, i);
            app->WriteProfileString(section, nullptr, nullptr);
        }
        app->WriteProfileString("Vexal-Summary", nullptr, nullptr);
        for (UINT id : { kModelBar, kPropertiesBar, kMessagesBar }) {
            CString section;
            section.Format("%s-SCBar-%u", kProfile, id);
            app->WriteProfileString(section, nullptr, nullptr);
        }
    }
    std::unique_ptr<CWinApp> app;
};

// Returns null for a docked bar, and also when the floating bar's frame is not a
// CSCBMiniDockFrameWnd.
CSCBMiniDockFrameWnd* FloatingFrameOf(CControlBar& bar)
{
    return bar.IsFloating() ? DYNAMIC_DOWNCAST(CSCBMiniDockFrameWnd, bar.GetParentFrame()) : nullptr;
}

// The first frame saves its state and is destroyed at the end of the block; a second frame is then
// rebuilt from the profile.
TEST_F(DockLayoutState, SizesRowsVisibilityAndAFloatingPlaceComeBack)
{
    CRect floatingPlace;
    CSize floatSize;
    {
        DockFrame f;
        f.model.SetSizeVert(CSize(250, f.model.GetSizeVert().cy));
        f.messages.SetSizeHorz(CSize(f.messages.GetSizeHorz().cx, 120));
        f.frame->FloatControlBar(&f.properties, CPoint(900, 300));
        f.Idle();
        f.frame->ShowControlBar(&f.messages, FALSE, FALSE);
        f.Idle();
        CSCBMiniDockFrameWnd* floating = FloatingFrameOf(f.properties);
        ASSERT_NE(floating, nullptr);
        floating->GetWindowRect(&floatingPlace);
        floatSize = f.properties.GetSizeFloat();
        // The sizes are saved before the docking layout, and on load they are restored in the same
        // order.
        CSizeControlBar::SaveAllBarStates(f.frame, kProfile);
        f.frame->SaveBarState(kProfile);
    }
    DockFrame g;
    CSizeControlBar::LoadAllBarStates(g.frame, kProfile);
    g.frame->LoadBarState(kProfile);
    g.Idle();
    EXPECT_EQ(g.model.GetSizeVert().cx, 250);
    EXPECT_EQ(g.InFrame(g.model).Width(), 250);
    EXPECT_EQ(g.messages.GetSizeHorz().cy, 120);
    EXPECT_FALSE(g.messages.IsWindowVisible());
    EXPECT_TRUE(g.model.IsWindowVisible());
    CSCBMiniDockFrameWnd* floating = FloatingFrameOf(g.properties);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->IsWindowVisible());
    CRect place;
    floating->GetWindowRect(&place);
    EXPECT_EQ(place.TopLeft(), floatingPlace.TopLeft());
    EXPECT_EQ(place.Size(), floatingPlace.Size());
    EXPECT_EQ(g.properties.GetSizeFloat(), floatSize);
    // The right dock bar keeps the pane's place for when it docks again.
    CDockBar* right = g.DockBar(AFX_IDW_DOCKBAR_RIGHT);
    // A positive index means the right dock bar still lists the pane's placeholder while the pane
    // floats.
    EXPECT_GT(right->FindBar(static_cast<CControlBar*>(AfxPlaceHolderOf(&g.properties))), 0);
}

TEST_F(DockLayoutState, AbsurdProfileValuesLoadClamped)
{
    CString section;
    section.Format("%s-SCBar-%u", kProfile, kModelBar);
    // These values check the clamping: horizontal cx 10 reads back as 33, vertical cx 100000 as
    // the screen width, and vertical cy -5 as 32.
    app->WriteProfileInt(section, "sizeHorzCX", 10);
    app->WriteProfileInt(section, "sizeVertCX", 100000);
    app->WriteProfileInt(section, "sizeVertCY", -5);
    app->WriteProfileInt(section, "sizeFloatCX", 300);
    // The summary claims 100000 bars, but only kMaxBarInfos records are loaded.
    app->WriteProfileInt("Vexal-Summary", "Bars", 100000);
    app->WriteProfileInt("Vexal-Bar0", "BarID", AFX_IDW_DOCKBAR_LEFT);
    app->WriteProfileInt("Vexal-Bar0", "Bars", 1000000);
    app->WriteProfileInt("Vexal-Bar0", "Bar#0", 0);
    app->WriteProfileInt("Vexal-Bar0", "Bar#1", int(kModelBar));
    app->WriteProfileInt("Vexal-Bar0", "Bar#2", 0x7FFFFFFF);
    // An unknown dock bar id in the second record loads as 0.
    app->WriteProfileInt("Vexal-Bar1", "BarID", 0x123456);

    CDockState state;
    state.LoadState(kProfile);
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), CDockState::kMaxBarInfos);
    auto* first = static_cast<CControlBarInfo*>(state.m_arrBarInfo[0]);
    EXPECT_EQ(first->m_nBarID, UINT(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(first->m_arrBarID.GetSize(), 2);  // the bad id skipped, the count bounded
    EXPECT_EQ(static_cast<CControlBarInfo*>(state.m_arrBarInfo[1])->m_nBarID, 0u);

    DockFrame f;
    f.model.LoadState(kProfile);
    EXPECT_EQ(f.model.GetSizeHorz().cx, 33);
    EXPECT_EQ(f.model.GetSizeVert().cx, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(f.model.GetSizeVert().cy, 32);
    EXPECT_EQ(f.model.GetSizeFloat(), CSize(300, 200));  // a missing value leaves the size as it was
    f.frame->LoadBarState(kProfile);
    f.Idle();
    // Even after these bad values, loading the layout keeps the model pane shown.
    EXPECT_TRUE(f.model.IsWindowVisible());
}

// Two floating records: Bar0 holds the properties pane at (400, 300), Bar1 the model pane at (10,
// 20).
TEST_F(DockLayoutState, LoadingSizesMovesTheSavedFloatingPlaceOnce)
{
    app->WriteProfileInt("Vexal-Summary", "Bars", 2);
    app->WriteProfileInt("Vexal-Bar0", "BarID", AFX_IDW_DOCKBAR_FLOAT);
    app->WriteProfileInt("Vexal-Bar0", "Floating", 1);
    app->WriteProfileInt("Vexal-Bar0", "XPos", 400);
    app->WriteProfileInt("Vexal-Bar0", "YPos", 300);
    app->WriteProfileInt("Vexal-Bar0", "Bars", 2);
    app->WriteProfileInt("Vexal-Bar0", "Bar#0", int(kPropertiesBar));
    app->WriteProfileInt("Vexal-Bar0", "Bar#1", 0);
    app->WriteProfileInt("Vexal-Bar1", "BarID", AFX_IDW_DOCKBAR_FLOAT);
    app->WriteProfileInt("Vexal-Bar1", "Floating", 1);
    app->WriteProfileInt("Vexal-Bar1", "XPos", 10);
    app->WriteProfileInt("Vexal-Bar1", "YPos", 20);
    app->WriteProfileInt("Vexal-Bar1", "Bars", 1);
    app->WriteProfileInt("Vexal-Bar1", "Bar#0", int(kModelBar));
    DockFrame f;
    f.properties.LoadState(kProfile);
    // Only the record that holds the properties pane moves: x goes from 400 to 401, and y grows by
    // the small caption height plus 1. The model pane's record keeps x 10.
    EXPECT_EQ(app->GetProfileInt("Vexal-Bar0", "XPos", 0), 401u);
    EXPECT_EQ(app->GetProfileInt("Vexal-Bar0", "YPos", 0), UINT(300 + GetSystemMetrics(SM_CYSMCAPTION) + 1));
    EXPECT_EQ(app->GetProfileInt("Vexal-Bar1", "XPos", 0), 10u);
}

} // namespace
