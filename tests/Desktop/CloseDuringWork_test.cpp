// Close requests from the window manager while the real program is at work
// that keeps its window painted: a project's load ends before the window
// closes, nothing half done is written, and the program then ends normally.
#include "DesktopSession.h"

#include "TestProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Twenty thousand classes in nested unit files, as large projects keep
// their packages: the load lasts well past the window's first paint.
const int kUnits = 20, kPackagesPerUnit = 10, kClassesPerPackage = 100;

// A package of classes, each of three attributes and three operations, and
// a class diagram showing them all.
std::string Package(const std::string& name)
{
    std::string classes, boxes;
    for (int c = 0; c < kClassesPerPackage; ++c) {
        const std::string id = name + "C" + std::to_string(c);
        const int x = 300 + c % 10 * 4000, y = 300 + c / 10 * 6000;
        char area[64];
        std::snprintf(area, sizeof area, "%X,%X,%X,%X", x, y, x + 3000, y + 5000);
        classes += "<Class Name=\"Class" + std::to_string(c) + "\" GUID=\"" + id + "\">\r\n";
        boxes += "<Class sid=\"S" + id + "\" mid=\"" + id + "\" area=\"" + area + "\" text=\"Class" +
                 std::to_string(c) + "\" state=\"1\">\r\n";
        for (const char* m : { "1", "2", "3" }) {
            for (const char* kind : { "Attribute", "Operation" }) {
                const std::string member = id + kind[0] + m;
                classes += std::string("<") + kind + " Name=\"" + kind[0] + m + "\" GUID=\"" + member + "\"/>\r\n";
                boxes += std::string("<") + kind + " sid=\"S" + member + "\" mid=\"" + member + "\" area=\"" + area +
                         "\" text=\"" + kind[0] + m + "\" state=\"1\"/>\r\n";
            }
        }
        classes += "</Class>\r\n";
        boxes += "</Class>\r\n";
    }
    return "<Package Name=\"" + name + "\" GUID=\"" + name + "\">\r\n<Classdiagram Name=\"Classes\" GUID=\"" + name +
           "D\">\r\n<Page Name=\"Page1\" GUID=\"" + name + "P\" PageWidth=\"A410\" PageHeight=\"E808\">\r\n" + boxes +
           "</Page>\r\n</Classdiagram>\r\n" + classes + "</Package>\r\n";
}

// Large/Large.fup, whose model unit names kUnits unit files of packages.
Files LargeProject()
{
    Files files;
    std::string model;
    for (int u = 0; u < kUnits; ++u) {
        const std::string unit = "Unit" + std::to_string(u);
        model += "<Package Name=\"" + unit + "\" File=\"" + unit + ".uml\" GUID=\"" + unit + "\"/>\r\n";
        std::string packages;
        for (int p = 0; p < kPackagesPerUnit; ++p)
            packages += Package(unit + "P" + std::to_string(p));
        files.emplace_back("Large/" + unit + ".uml", ProjectFiles(unit, packages)[1].second);
    }
    for (auto& file : ProjectFiles("Large", model))
        files.push_back(std::move(file));
    return files;
}

bool EndedNormally(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

void WriteFiles(const DesktopSession& desk, const Files& files)
{
    for (const auto& [relative, bytes] : files)
        desk.WriteFile(relative, bytes);
}

void ExpectUnchanged(const DesktopSession& desk, const Files& files)
{
    for (const auto& [relative, bytes] : files)
        EXPECT_TRUE(desk.ReadFile(relative) == bytes) << relative << " was written";
}

// Waits until the program ends or shows a window over the main one; that
// window, or 0.
XWindow EndOrQuestion(DesktopSession& desk, XWindow main)
{
    const std::vector<XWindow> known{ main };
    XWindow question = 0;
    desk.WaitFor([&] { return !desk.VexalRunning() || (question = desk.WaitOtherWindow(known, 0)) != 0; }, 60000);
    return question;
}

// The close request comes as soon as the window shows, while the load runs
// on: nothing changed, so once the load has ended the program ends without
// a question.
TEST(CloseDuringWork, ALoadEndsThenTheWindowClosesWithoutAQuestion)
{
    DesktopSession desk;
    const Files files = LargeProject();
    WriteFiles(desk, files);
    desk.StartVexal(desk.Folder() + "Large/Large.fup");
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    desk.RequestClose(main);
    const XWindow question = EndOrQuestion(desk, main);
    if (question) {
        desk.Settle();
        desk.Shot("asked");
        ADD_FAILURE() << "the program asked before the load ended";
        desk.Key("n");
        desk.WaitFor([&] { return !desk.VexalRunning(); }, 30000);
    }
    EXPECT_FALSE(desk.VexalRunning()) << "the program did not end";
    EXPECT_TRUE(EndedNormally(desk.VexalStatus())) << "wait status " << desk.VexalStatus();
    ExpectUnchanged(desk, files);
}

} // namespace
