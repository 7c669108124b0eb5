// The record's decl is the short name the resolver cuts from a demangled
// one: no parameters, qualifiers, clone suffixes or return type, whatever
// brackets and operator characters the name holds.
#include "CrashReport/Resolver/StackResolver.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* demangled;
    const char* shortName;
};

const NameCase kNames[] = {
    { "CrashWriteNull()", "CrashWriteNull" },
    { "ns::Foo::bar(int, char const*) const", "ns::Foo::bar" },
    { "ns::Foo::bar() const &&", "ns::Foo::bar" },
    { "(anonymous namespace)::Helper(std::vector<int, std::allocator<int> > const&)", "(anonymous namespace)::Helper" },
    { "void ns::Apply<std::pair<int, int> >(std::pair<int, int>&)", "ns::Apply<std::pair<int, int> >" },
    { "ns::Foo::operator()(int) const", "ns::Foo::operator()" },
    { "bool operator< <int>(X<int> const&, X<int> const&)", "operator< <int>" },
    { "std::ostream& operator<<(std::ostream&, Foo const&)", "operator<<" },
    { "Foo::operator int() const", "Foo::operator int" },
    { "Foo::operator new(unsigned long)", "Foo::operator new" },
    { "Foo::bar()::{lambda(int)#1}::operator()(int) const", "Foo::bar()::{lambda(int)#1}::operator()" },
    { "foo(int) [clone .cold]", "foo" },
    { "foo(int) [clone .constprop.0] [clone .isra.0]", "foo" },
    { "memcpy", "memcpy" },
    { "_start", "_start" },
    { "", "" },
};

class ShortNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShortNameTest, CutsTheNameOutOfTheDeclaration)
{
    EXPECT_EQ(ShortName(GetParam().demangled), GetParam().shortName);
}

INSTANTIATE_TEST_SUITE_P(Names, ShortNameTest, ::testing::ValuesIn(kNames));

} // namespace
