/*
 * Runs one crash in a forked child with the reporter installed and reads back what it left, and
 * parses the record it wrote. Every test shares one folder string: CrashTestFolder fills it on
 * first use in a test and makes the folder, RunCrashChild and ParseCrashRecord write their files
 * there, and the FolderCleanup listener removes the folder when the test passed and then empties
 * the string for the next test. RunCrashChild sends the child's standard output and error to
 * files, waits for the child with a deadline, and gives back its status, log, output and
 * allocation count. FunctionLines finds the lines of a definition so that a record's line can be
 * checked against them.
 */
#include "CrashReport/support/CrashChild.h"

#include "CrashReport/CrashReporter.h"
#include "Pub/XmlFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Called before the fork and again once the child has ended; the second call's value becomes the
// result's allocations.
long TakeAllocationCount();

namespace {

namespace fs = std::filesystem;

// Removes the test's folder when the test passed.
class FolderCleanup : public ::testing::EmptyTestEventListener {
    // A failed test keeps its folder, and the string is emptied either way so the next test makes
    // its own.
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (info.result()->Passed() && !Folder().empty())
            fs::remove_all(Folder());
        Folder().clear();
    }

public:
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
};

// Runs during static initialisation, so the listener is in place before any test starts; gtest
// owns the listener once it is appended.
int theListener = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FolderCleanup);
    return 0;
}();

void RedirectTo(int fd, const std::string& path)
{
    // O_TRUNC drops whatever an earlier run left in the file; the descriptor is closed once dup2
    // has put it in place.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, fd);
    close(file);
}

} // namespace

std::string CrashTestFolder()
{
    std::string& folder = FolderCleanup::Folder();
    if (folder.empty()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised names hold '/', so "Names/ShortNameTest" with
        // "CutsTheNameOutOfTheDeclaration/0" becomes the single folder
        // "Names_ShortNameTest.CutsTheNameOutOfTheDeclaration_0".
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            c = c == '/' ? '_' : c;
        folder = std::string(VEXAL_TEST_OUTPUT) + "/CrashReport/" + name;
        // A folder kept by an earlier failed run is cleared before it is used again.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    return folder;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

CrashChildResult RunCrashChild(const std::function<void()>& crash, const CrashChildOptions& options)
{
    CrashChildResult r;
    const std::string folder = CrashTestFolder();
    r.logPath = options.logPath.empty() ? folder + "/crash.exp.xml" : options.logPath;
    const std::string outPath = folder + "/stdout.txt", errPath = folder + "/stderr.txt";
    TakeAllocationCount();
    // Flushed before the fork so that buffered output is not written a second time by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        RedirectTo(STDOUT_FILENO, outPath);
        RedirectTo(STDERR_FILENO, errPath);
        CrashReporter::FailDebugHelpForTesting(options.failDebugHelp);
        CrashReporter::Install(options.mode, true, 0);
        CrashReporter::SetExceptionLogPath(r.logPath.c_str());
        if (!options.resolverPath.empty())
            CrashReporter::SetResolverPath(options.resolverPath.c_str());
        crash();
        // Reached only when the crash returns; _exit skips the exit handlers and static
        // destructors, and the status shows a normal exit with code 0.
        _exit(0);
    }
    // The handler waits for the resolver ten seconds at most; a loaded
    // machine adds to that, a hang never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Polls every 5 ms rather than blocking, so that a hung child cannot hold up the test past the
    // deadline.
    while (child > 0 && !r.finished) {
        const pid_t done = waitpid(child, &r.status, WNOHANG);
        if (done == child)
            r.finished = true;
        else if (std::chrono::steady_clock::now() > deadline)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child that is still running is killed and reaped; finished stays false.
    if (child > 0 && !r.finished) {
        kill(child, SIGKILL);
        waitpid(child, &r.status, 0);
    }
    r.allocations = TakeAllocationCount();
    // A FIFO there would block the read.
    r.log = fs::is_regular_file(r.logPath) ? ReadWholeFile(r.logPath) : std::string();
    r.out = ReadWholeFile(outPath);
    r.err = ReadWholeFile(errPath);
    return r;
}

CrashXmlRecord ParseCrashRecord(const std::string& text)
{
    CrashXmlRecord record;
    const std::string path = CrashTestFolder() + "/record.xml";
    {
        std::ofstream out(path, std::ios::binary);
        // The declaration is written ahead of the record because the record itself starts at its
        // EXCEPTION element.
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" << text;
    }
    CXmlFile xml;
    if (!xml.Open(path.c_str(), XML_READ))
        return record;
    // Exactly one EXCEPTION element holding only empty STACKENTRY elements.
    auto attributes = [&xml] {
        // An attribute name given twice keeps its last value.
        std::map<std::string, std::string> a;
        while (xml.ReadNextAttribute())
            a[xml.GetName()] = xml.GetValue();
        return a;
    };
    if (!xml.ReadNextNode() || xml.GetKind() != XML_START || !xml.NameIs("EXCEPTION"))
        return record;
    // Any early return below leaves parsed false, with exception and entries holding what was read
    // up to that point.
    record.exception = attributes();
    for (;;) {
        if (!xml.ReadNextNode())
            return record;
        if (xml.GetKind() == XML_TEXT)
            continue;
        if (xml.GetKind() == XML_END && xml.NameIs("EXCEPTION"))
            break;
        if (xml.GetKind() != XML_START || !xml.NameIs("STACKENTRY"))
            return record;
        record.entries.push_back(attributes());
        // Each STACKENTRY must come back as a closed element followed by its end node; a child
        // element or text inside it ends the parse.
        if (xml.GetKind() != XML_CLOSED || !xml.ReadNextNode() || xml.GetKind() != XML_END)
            return record;
    }
    // Parsed only when nothing follows the EXCEPTION end.
    record.parsed = !xml.ReadNextNode();
    return record;
}

SourceLines FunctionLines(const std::string& source, const std::string& function)
{
    std::ifstream in(source);
    std::string line;
    SourceLines lines;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!lines.first) {
            // A definition line starts in column 0, does not end in ';' and holds " name(": "int
            // CrashRecurse(int depth)" matches, and its declaration in the header, which ends in
            // ';', does not.
            const bool opens = !line.empty() && line[0] != ' ' && line.back() != ';' &&
                               line.find(" " + function + "(") != std::string::npos;
            lines.first = opens ? number : 0;
        } else if (line == "}") {
            lines.last = number;
            return lines;
        }
    }
    // A file without the function, or without a "}" line after it, gives {0, 0}.
    return SourceLines{};
}
