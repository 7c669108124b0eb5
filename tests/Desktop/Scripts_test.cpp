// Scripts run from the Tools menu of the real program: a script that never
// ends can be stopped, after which the window answers again.
#include "DesktopSession.h"

#include <gtest/gtest.h>

namespace {

const char* const kOrder = "<Class Name=\"Order\" GUID=\"G1\"/>\r\n";

// The last item of the Tools menu, chosen with the keyboard: the script
// menu's items follow Options and Run Javascript.
void ChooseLastToolsItem(DesktopSession& desk)
{
    desk.Key("alt+t");
    desk.Key("Up");
    desk.Key("Return");
}

// How many pixels of the two pictures differ inside the rectangle.
int Changed(const QImage& a, const QImage& b, const ScreenRect& r)
{
    int changed = 0;
    for (int y = r.y; y < r.Bottom(); y += 2) {
        for (int x = r.x; x < r.Right(); x += 2)
            changed += a.pixel(x, y) != b.pixel(x, y);
    }
    return changed;
}

TEST(Scripts, ALoopingScriptIsStoppedAndTheWindowThenAnswersAClick)
{
    DesktopSession desk;
    desk.WriteFile("Script/menu_loop.js", "var n = 0;\nwhile (true) ++n;\n");
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kOrder), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ChooseLastToolsItem(desk);
    desk.Settle();
    const QImage running = desk.Grab();
    const ScreenRect client = desk.ClientRect(main);
    const ScreenRect middle{ client.x + client.width / 4, client.y + client.height / 4, client.width / 2,
                             client.height / 2 };
    // The question shows over the window after the script's few seconds;
    // Return takes its default, Yes.
    ASSERT_TRUE(desk.WaitFor([&] { return Changed(running, desk.Grab(), middle) > 200; }, 30000));
    desk.Shot("question");
    desk.Key("Return");
    desk.Settle();
    desk.Click(desk.InClient(main, { 12, 8 }));
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
    desk.Shot("answers");
    desk.Key("Escape");
}

} // namespace
