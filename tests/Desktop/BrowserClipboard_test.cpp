// Cut and Paste in the model browser with the real keys move what an
// element owns: a class with its members, a package with classes, an
// association and a diagram showing them, and a package that was a unit of
// its own. Save All writes it all, Exit asks nothing, and a new start shows
// it again with nothing reported.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout::Holds;

const std::string kUnit = "Moves/Moves.uml";

const char* const kElements = "<Class Name=\"Alpha\" GUID=\"G11\">\r\n"
                              "<Attribute Name=\"a1\" GUID=\"G14\"/>\r\n"
                              "<Operation Name=\"op1\" GUID=\"G15\"/>\r\n"
                              "</Class>\r\n"
                              "<Package Name=\"Holder\" GUID=\"G30\">\r\n"
                              "<Class Name=\"Left\" GUID=\"G31\">\r\n"
                              "<Association Name=\"to\" GUID=\"G33\" Use=\"G32\"/>\r\n"
                              "</Class>\r\n"
                              "<Class Name=\"Right\" GUID=\"G32\"/>\r\n"
                              "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                              "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                              "<Class sid=\"S1\" mid=\"G31\" area=\"7D0,7D0,1F40,1770\" text=\"Left\"/>\r\n"
                              "<Class sid=\"S2\" mid=\"G32\" area=\"2EE0,7D0,3A98,1770\" text=\"Right\"/>\r\n"
                              "<Association sid=\"S3\" mid=\"G33\" src=\"S1\" dest=\"S2\" "
                              "area=\"1F40,FA0,2EE0,FA0\"/>\r\n"
                              "</Page>\r\n"
                              "</Classdiagram>\r\n"
                              "</Package>\r\n"
                              "<Package Name=\"Sub\" GUID=\"G20\" File=\"sub.uml\"/>\r\n"
                              "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n";

const char* const kSubUnit = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                             "<Class Name=\"Inner\" GUID=\"G21\">\r\n"
                             "<Attribute Name=\"i1\" GUID=\"G22\"/>\r\n"
                             "</Class>\r\n"
                             "</uml>\r\n";

// The label of the n-th row under "Model" at the given depth below it.
ScreenPoint Row(int n, int depth = 0)
{
    const ScreenPoint label = layout::ElementRow(n);
    return { label.x + depth * 16, label.y };
}

ScreenPoint ExpandBox(int n, int depth = 0)
{
    return { layout::kModelExpandBox.x + 16 + depth * 16, layout::ElementRow(n).y };
}

// Waits until the row's label changed from what the shot held.
bool RowChanges(DesktopSession& desk, XWindow main, int n, const QImage& before)
{
    const ScreenPoint at = desk.InClient(main, Row(n));
    const ScreenRect label{ at.x - 4, at.y - 6, 60, 12 };
    return desk.WaitFor([&] {
        return desk.Grab().copy(label.x, label.y, label.width, label.height) !=
               before.copy(label.x, label.y, label.width, label.height);
    });
}

} // namespace

// Alpha, Holder and Sub each cut with Ctrl+X and pasted on Pkg with Ctrl+V;
// Pkg stays the last row, so the rows above it hold still.
TEST(BrowserClipboard, CutAndPasteMoveWhatAnElementOwnsThroughSaveAllAndANewStart)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("Moves", kElements);
    desk.WriteFile("Moves/sub.uml", kSubUnit);
    desk.StartVexal(project);
    XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    for (int pkgRow : { 3, 2, 1 }) {
        SCOPED_TRACE(pkgRow);
        desk.Click(desk.InClient(main, Row(0)));
        desk.Settle();
        const QImage before = desk.Grab();
        desk.Key("ctrl+x");
        ASSERT_TRUE(RowChanges(desk, main, 0, before)) << "Cut left the row";
        desk.Settle();
        desk.Click(desk.InClient(main, Row(pkgRow - 1)));
        desk.Settle();
        desk.Key("ctrl+v");
        desk.Settle();
    }
    desk.Click(desk.InClient(main, ExpandBox(0)));
    desk.Settle();
    desk.Shot("pasted");

    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    for (const char* part : { "Name=\"a1\"", "Name=\"op1\"", "Name=\"Left\"", "Name=\"to\"", "Name=\"Right\"",
                              "Name=\"P1\"", "Name=\"Inner\"", "Name=\"i1\"" })
        EXPECT_TRUE(Holds(saved, part)) << part << " is gone:\n" << saved;
    EXPECT_FALSE(Holds(saved, "sub.uml")) << "the pasted package is no unit of its own";
    for (const char* guid : { "G11", "G14", "G30", "G31", "G32", "G33", "G20", "G21" })
        EXPECT_FALSE(Holds(saved, std::string("\"") + guid + "\"")) << guid << ": a paste makes new GUIDs";

    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "Exit asked about unsaved changes";
    desk.StartVexal(project);
    main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    // Pkg, then Alpha, Holder and Sub under it; Holder's Left, Right and D.
    desk.Click(desk.InClient(main, ExpandBox(0)));
    desk.Settle();
    desk.Click(desk.InClient(main, ExpandBox(2, 1)));
    desk.Settle();
    ScreenPoint box;
    const ScreenRect client = desk.ClientRect(main);
    desk.DoubleClick(desk.InClient(main, Row(5, 2)));
    EXPECT_TRUE(desk.WaitFor([&] { return FindColour(desk.Grab(), client, layout::kSymbolFill, &box); }))
        << "the pasted diagram shows no box";
    desk.Settle();
    const QImage shot = desk.Shot("reopened");
    EXPECT_GT(DarkPixels(shot, { box.x, box.y, 150, 25 }), 10) << "the box shows no name";
    EXPECT_EQ(DarkPixels(shot, layout::MessagesArea(desk, main)), 0) << "a load failure is reported";
}
