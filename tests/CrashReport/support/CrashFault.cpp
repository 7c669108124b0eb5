/*
 * Checks one fault case with gtest's nonfatal checks on the result of RunCrashChild: how the child
 * ended, its allocations, that the log holds a single record, and the banner on standard error. It
 * then parses the record and checks its exception attributes against the case, today's date and a
 * time pattern, the top entry's address, and each entry that names the case's function against
 * that function's lines in the crash functions' source.
 */
#include "CrashReport/support/CrashFault.h"
#include "CrashReport/support/CrashFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <libgen.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string TestProgramName()
{
    char path[PATH_MAX] = {};
    // readlink does not end the text with a NUL, so the zeroed buffer and the size less one keep
    // the string ended.
    if (readlink("/proc/self/exe", path, sizeof path - 1) <= 0)
        return std::string();
    return basename(path);
}

std::string Today()
{
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[16];
    // Two digits each for month, day and year, in local time, as the record's date is compared.
    strftime(text, sizeof text, "%m/%d/%y", &local);
    return text;
}

// Hexadecimal without a "0x" prefix, so "1a" gives 26; text without digits gives 0.
uint64_t Hex(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 16); }

} // namespace

CrashChildResult ExpectFault(const FaultCase& c)
{
    const CrashChildResult r = RunCrashChild(c.crash);
    EXPECT_TRUE(r.finished) << "the child hung";
    EXPECT_TRUE(WIFSIGNALED(r.status)) << "status " << r.status;
    EXPECT_EQ(WTERMSIG(r.status), c.signal);
    if (AllocationsCounted() && c.countsAllocations) {
        EXPECT_EQ(r.allocations, 0);
    }
    // Equal positions mean at most one "<EXCEPTION" in the log.
    EXPECT_EQ(r.log.find("<EXCEPTION"), r.log.rfind("<EXCEPTION")) << "one record per crash";
    EXPECT_NE(r.err.find("*** Unhandled Exception!\n   ExpCode: 0x" + std::string(c.code)), std::string::npos)
        << r.err;

    const CrashXmlRecord record = ParseCrashRecord(r.log);
    EXPECT_TRUE(record.parsed) << r.log;
    // Stops here so that entries[0] below always exists.
    if (!record.parsed || record.entries.empty())
        return r;
    EXPECT_EQ(record.exception.at("code"), c.code);
    EXPECT_EQ(record.exception.at("code_desc"), c.codeName);
    EXPECT_EQ(record.exception.at("more_desc"), c.detail);
    EXPECT_EQ(record.exception.at("date"), Today());
    EXPECT_TRUE(std::regex_match(record.exception.at("time"), std::regex("\\d\\d:\\d\\d:\\d\\d")));
    EXPECT_LE(record.entries.size(), 256u);
    // The address is level 0's, whole: a 64-bit address is not cut to 32 bits.
    const auto& top = record.entries[0];
    EXPECT_TRUE(top.count("base") && top.count("offset")) << r.log;
    if (top.count("base") && top.count("offset")) {
        // The record's address must equal base plus offset, so a base of "400000" with an offset
        // of "1a2b" must give "401a2b".
        EXPECT_EQ(Hex(record.exception.at("addr")), Hex(top.at("base")) + Hex(top.at("offset")));
    }
    EXPECT_EQ(r.log.find("Stack not resolved"), std::string::npos) << r.log;
    // Each level in the function gives its demangled name, its file and a
    // line of its body.
    const std::string function = c.function;
    const size_t scope = function.rfind("::");
    const SourceLines body =
        FunctionLines(kCrashFunctionsSource, scope == std::string::npos ? function : function.substr(scope + 2));
    EXPECT_NE(body.first, 0) << "no definition of " << function << " in " << kCrashFunctionsSource;
    bool named = false;
    for (const auto& entry : record.entries) {
        if (entry.at("decl") != function)
            continue;
        named = true;
        EXPECT_EQ(entry.at("module"), TestProgramName());
        // Only the file names are compared, since the record may give another directory for the
        // same source.
        EXPECT_EQ(fs::path(entry.at("srcfile")).filename(), fs::path(kCrashFunctionsSource).filename());
        EXPECT_TRUE(entry.count("line")) << r.log;
        const int line = entry.count("line") ? std::atoi(entry.at("line").c_str()) : 0;
        EXPECT_GE(line, body.first) << r.log;
        EXPECT_LE(line, body.last) << r.log;
        EXPECT_TRUE(std::regex_match(entry.at("decl_offset"), std::regex("\\+\\d+")));
        EXPECT_TRUE(std::regex_match(entry.at("line_offset"), std::regex("\\+\\d+")));
    }
    EXPECT_TRUE(named) << r.log;
    return r;
}
