// The lookups go through elfutils' libdwfl: the modules as /proc reports them
// for the process, debug information found by libdwfl's standard search.
// Names and source paths are cut at 1024 characters to keep a record bounded.
#include "CrashReport/Resolver/StackResolver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <filesystem>

namespace {

// Names and files are cut here so that a record stays bounded.
constexpr size_t MaxText = 1024;

char* theDebugInfoPath = nullptr;
const Dwfl_Callbacks theCallbacks = { dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr,
                                      &theDebugInfoPath };

// A symbol table's name without its version ("@@GLIBC_2.34"), demangled.
std::string Demangle(const char* symbol)
{
    const std::string name(symbol, std::strcspn(symbol, "@"));
    int status = 0;
    char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : name;
    std::free(text);
    return result;
}

// A line table's file name, which may be relative to its unit's
// compilation folder, as a whole path.
std::string SourcePath(Dwfl_Line* line, const char* file)
{
    const std::filesystem::path path(file);
    if (path.is_absolute())
        return path.lexically_normal();
    Dwarf_Die* unit = dwfl_linecu(line);
    Dwarf_Attribute attribute;
    const char* folder = unit ? dwarf_formstring(dwarf_attr(unit, DW_AT_comp_dir, &attribute)) : nullptr;
    return folder ? (std::filesystem::path(folder) / path).lexically_normal() : path;
}

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Where the keyword "operator" starts as a name of its own, or npos.
size_t FindOperator(const std::string& name)
{
    for (size_t at = name.find("operator"); at != std::string::npos; at = name.find("operator", at + 1)) {
        const size_t end = at + 8;
        if ((at == 0 || !IsIdentifierChar(name[at - 1])) && (end == name.size() || !IsIdentifierChar(name[end])))
            return at;
    }
    return std::string::npos;
}

} // namespace

std::string ShortName(const std::string& demangled)
{
    std::string name = demangled;
    // " [clone .cold]" and its kind follow the parameters.
    while (EndsWith(name, "]")) {
        const size_t clone = name.rfind(" [clone ");
        if (clone == std::string::npos)
            break;
        name.erase(clone);
    }
    static const char* const kQualifiers[] = { " const", " volatile", " &&", " &", " noexcept" };
    for (bool cut = true; cut;) {
        cut = false;
        for (const char* q : kQualifiers) {
            if (EndsWith(name, q)) {
                name.erase(name.size() - std::strlen(q));
                cut = true;
            }
        }
    }
    if (!EndsWith(name, ")"))
        return demangled;
    int depth = 0;
    size_t open = name.size();
    while (open-- > 0) {
        depth += name[open] == ')' ? 1 : name[open] == '(' ? -1 : 0;
        if (depth == 0)
            break;
    }
    if (open == std::string::npos || open == 0)
        return demangled;
    name.erase(open);
    // A return type ends at the last space outside brackets before the
    // name; an operator's own characters (<, <<, ()) are not brackets.
    const size_t scanEnd = std::min(FindOperator(name), name.size());
    size_t start = 0;
    depth = 0;
    for (size_t i = 0; i < scanEnd; ++i) {
        const char c = name[i];
        if (c == '<' || c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == '>' || c == ')' || c == ']' || c == '}')
            --depth;
        else if (c == ' ' && depth == 0)
            start = i + 1;
    }
    return name.substr(start);
}

StackResolver::StackResolver(pid_t pid)
{
    m_dwfl = dwfl_begin(&theCallbacks);
    if (!m_dwfl)
        return;
    dwfl_report_begin(m_dwfl);
    const bool reported = dwfl_linux_proc_report(m_dwfl, pid) == 0;
    m_ready = dwfl_report_end(m_dwfl, nullptr, nullptr) == 0 && reported;
}

StackResolver::~StackResolver()
{
    if (m_dwfl)
        dwfl_end(m_dwfl);
}

ResolvedLevel StackResolver::Resolve(uintptr_t address, bool returnAddress) const
{
    ResolvedLevel r;
    const Dwarf_Addr lookup = returnAddress ? address - 1 : address;
    Dwfl_Module* module = m_ready && address != 0 ? dwfl_addrmodule(m_dwfl, lookup) : nullptr;
    if (!module)
        return r;
    GElf_Off offset = 0;
    GElf_Sym symbol;
    const char* name = dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr);
    if (name && *name) {
        r.fullName = Demangle(name).substr(0, MaxText);
        r.shortName = ShortName(r.fullName).substr(0, MaxText);
        r.declOffset = long(offset + (address - lookup));
    }
    Dwfl_Line* line = dwfl_module_getsrc(module, lookup);
    Dwarf_Addr lineAddress = 0;
    int lineNumber = 0;
    const char* file = line ? dwfl_lineinfo(line, &lineAddress, &lineNumber, nullptr, nullptr, nullptr) : nullptr;
    if (file && *file) {
        r.srcfile = SourcePath(line, file).substr(0, MaxText);
        r.line = lineNumber;
        r.lineOffset = long(address - lineAddress);
    }
    return r;
}
