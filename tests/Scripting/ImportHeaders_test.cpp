// The shipped Tools script "Import C++ headers" on a folder of headers:
// the classes they define become classes of the checked package.
#include "ScriptFixture.h"

#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "Platform/CommonDialogs.h"
#include "MemDB/dbCursor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using ImportHeadersTest = ScriptFixture;

// The script is run from the source tree, so the test checks the file that ships, not a copy.
const std::string kScript = std::string(VEXAL_SOURCE_DIR) + "/Script/menu_Import C++ headers.js";

// Names of the rows whose FID is owner and whose Type is Class, so only direct children count and
// other metaclasses are skipped; sorted so a comparison does not depend on the order the rows were
// made in.
std::vector<std::string> ClassesUnder(int owner)
{
    std::vector<std::string> names;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    // SelectByKey answers the number of rows found; with none, the do/while below is not entered,
    // so no record is read.
    if (c.SelectByKey("FID", owner) > 0) {
        do {
            if (std::string(c->Type) == "Class")
                names.push_back(c->Name);
        } while (c.Next());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An answer that presses OK on the next folder browser after writing folder into its path buffer;
// snprintf cuts it to nMaxPath and ends it with a NUL.
Answer ChooseFolder(const std::string& folder)
{
    return { DialogKind::Folder, IDOK, [folder](DialogRequest& request) {
                auto* info = static_cast<BROWSEINFO*>(request.data);
                std::snprintf(info->pszPath, info->nMaxPath, "%s", folder.c_str());
            } };
}

TEST_F(ImportHeadersTest, HeadersBecomeClassesOfTheCheckedPackage)
{
    const std::string folder = shell.Folder() + "headers";
    fs::create_directories(folder + "/inner");
    // Of this file only Box, Shape, Point and Circle become classes: the class in the line
    // comment, the forward declaration of Shape, the enum and the classes in the block comment are
    // each left out.
    std::ofstream(folder + "/shapes.h") << "// class Commented { };\n"
                                          "#pragma once\n"
                                          "namespace geo {\n"
                                          "class Shape;\n"
                                          "template <typename A, class T> class Box {\n"
                                          "};\n"
                                          "class Shape {\n"
                                          "public:\n"
                                          "    virtual ~Shape();\n"
                                          "};\n"
                                          "struct Point : public Shape { int x; };\n"
                                          "class EXPORT Circle final : public Shape {};\n"
                                          "enum class Colour { Red };\n"
                                          "/* class Hidden {};\n"
                                          "   class AlsoHidden {}; */\n"
                                          "}\n";
    // CR LF line ends and a brace on the next line must still yield Gamma; Beta already exists
    // under Core, so it is not counted again.
    std::ofstream(folder + "/more.hpp") << "class Beta {};\r\nclass Gamma\r\n{\r\n};\r\n";
    // Neither the .txt file nor the header in the subfolder is read: the report counts two
    // headers, and Deep and Ignored never appear.
    std::ofstream(folder + "/notes.txt") << "class Ignored {};\n";
    std::ofstream(folder + "/inner/deep.h") << "class Deep {};\n";

    const int core = ElementId("Core");
    shell.Frame()->LocateElement(core);
    // Five new classes, Box, Circle, Gamma, Point and Shape; Alpha and Beta were there before.
    EXPECT_EQ(shell.RunPath(kScript, { ChooseFolder(folder) }), Lines{ "Imported 5 classes from 2 headers" });
    EXPECT_EQ(ClassesUnder(core), (Lines{ "Alpha", "Beta", "Box", "Circle", "Gamma", "Point", "Shape" }));

    // Run again: nothing new.
    EXPECT_EQ(shell.RunPath(kScript, { ChooseFolder(folder) }), Lines{ "Imported 0 classes from 2 headers" });
    // Cancelled: nothing happens.
    EXPECT_EQ(shell.RunPath(kScript), Lines{});
    EXPECT_EQ(ClassesUnder(core).size(), 7u);
}

TEST_F(ImportHeadersTest, TheFolderBrowserStartsInTheProjectFolder)
{
    shell.Frame()->LocateElement(ElementId("Core"));
    // Stays "<not asked>" if the folder browser never opens, so a missing dialog fails the
    // comparison instead of passing it.
    std::string start = "<not asked>";
    shell.RunPath(kScript, { { DialogKind::Folder, IDCANCEL, [&start](DialogRequest& request) {
                                  const auto* info = static_cast<BROWSEINFO*>(request.data);
                                  start = info->lpszInitialFolder ? info->lpszInitialFolder : "";
                              } } });
    // Without this the comparison would pass with both sides empty.
    EXPECT_FALSE(theProjectDir.IsEmpty());
    EXPECT_EQ(start, theProjectDir.GetString());
}

TEST_F(ImportHeadersTest, AsksForAPackage)
{
    shell.Frame()->LocateElement(ElementId("Alpha"));
    EXPECT_EQ(shell.RunPath(kScript), Lines{ "Check the package that receives the classes in the model browser first" });
    // The last dialog recorded is of the FileOpen kind, so no folder browser was asked for once
    // the check failed.
    EXPECT_EQ(shell.Questions().back().kind, DialogKind::FileOpen);
}

} // namespace
