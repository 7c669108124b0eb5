// Opening a model of 20,000 classes with nine attributes each (200,000
// element rows) beside 2,000 libraries of one class each, against the same
// model alone: each library's check for repeated identifiers should cost what
// the library added, not the rows loaded before it.
//   build/bin/bench_library_repeats [libraries=2000]
// Target: the libraries add at most 1 ms each to the open.
#include "StoreBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using StoreBench::kHeader;
using StoreBench::Write;

const char kUml[] = "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n";
const int kClasses = 20000, kAttributes = 9;

std::string Guid()
{
    char guid[GuidTextLength + 1];
    MakeGuidText(guid, sizeof guid, TRUE);
    return guid;
}

std::string ClassText(int i, int attributes)
{
    std::string text = "<Class Name=\"C" + std::to_string(i) + "\" GUID=\"" + Guid() + "\">\r\n";
    for (int a = 0; a < attributes; ++a)
        text += "<Attribute Name=\"a" + std::to_string(a) + "\" GUID=\"" + Guid() + "\"/>\r\n";
    return text + "</Class>\r\n";
}

// Opens the project and returns the seconds it took, or -1 when it failed.
double TimedOpen(const std::string& project)
{
    const auto start = std::chrono::steady_clock::now();
    const BOOL opened = ProjectStore::Open(project.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ProjectStore::Close();
    return opened ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int libraries = argc > 1 ? std::atoi(argv[1]) : 2000;
    const StoreBench::Setting setting("<Package/><Class/><Attribute/>");
    if (!setting.ready)
        return 1;
    const std::string dir = setting.home + "P/";
    std::filesystem::create_directories(dir + "lib");

    std::string model = std::string(kHeader) + kUml;
    for (int i = 0; i < kClasses; ++i)
        model += ClassText(i, kAttributes);
    Write(dir + "Model.uml", model + "</uml>\r\n");
    std::string entries;
    for (int i = 0; i < libraries; ++i) {
        const std::string name = "lib/L" + std::to_string(i) + ".uml";
        Write(dir + name, std::string(kHeader) + kUml + ClassText(i, 0) + "</uml>\r\n");
        entries += "<Library file=\"" + name + "\"/>\r\n";
    }
    const std::string project = std::string(kHeader) + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n"
                                                       "<Model file=\"Model.uml\"/>\r\n";
    Write(dir + "Alone.fup", project + "</Project>\r\n");
    Write(dir + "Libraries.fup", project + entries + "</Project>\r\n");

    const double alone = TimedOpen(dir + "Alone.fup");
    const double withLibraries = TimedOpen(dir + "Libraries.fup");
    const double each = libraries ? (withLibraries - alone) / libraries * 1000 : 0;
    std::printf("model of %d rows alone: open %.3f s; with %d libraries: open %.3f s, %.3f ms a library "
                "(target <= 1 ms)\n",
                kClasses * (kAttributes + 1), alone, libraries, withLibraries, each);
    return alone >= 0 && withLibraries >= 0 ? 0 : 1;
}
