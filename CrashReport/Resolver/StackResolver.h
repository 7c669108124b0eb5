// StackResolver: the crash record's stack levels in words. It runs in the
// resolver program, a process of its own that the crash handler starts, so
// that it may allocate and read files: it reports the modules of the crashed
// (still living, waiting) process from /proc/<pid>/maps and looks each
// address up in their symbol tables and DWARF line tables.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

struct ResolvedLevel {
    std::string shortName;  // the demangled name without parameters or return type
    std::string fullName;   // the demangled name as it is declared
    long declOffset = 0;    // the address less the symbol's start
    std::string srcfile;    // empty when no line table covers the address
    int line = 0;
    long lineOffset = 0;    // the address less the line's first instruction
};

// The name without its parameter list, qualifiers, clone suffix and (for a
// template function) return type: "void ns::F<int>(int) const" gives
// "ns::F<int>". A name that is no function's is kept whole.
std::string ShortName(const std::string& demangled);

class StackResolver {
public:
    explicit StackResolver(pid_t pid);
    ~StackResolver();
    StackResolver(const StackResolver&) = delete;
    StackResolver& operator=(const StackResolver&) = delete;

    // False when the process's modules could not be read.
    bool Ready() const { return m_ready; }
    // A return address (every level but the first) is looked up at the
    // byte before it, the call's last byte, since a call that ends its
    // function returns past the function's end; the offsets stay the
    // address's own.
    ResolvedLevel Resolve(uintptr_t address, bool returnAddress) const;

private:
    struct Dwfl* m_dwfl = nullptr;
    bool m_ready = false;
};
