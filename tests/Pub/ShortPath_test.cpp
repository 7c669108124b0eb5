// Paths shortened to one line: a table of name lists from the topmost down
// and what the line shows, then the cut of one name (whole characters, the
// start and the end kept) and a path 100,000 names deep.
#include "Platform/TextConv.h"
#include "Pub/ShortPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kDots = "\xE2\x80\xA6";

std::string Shorten(const std::vector<std::string>& topDown, int room)
{
    ShortPath path(room);
    for (auto it = topDown.rbegin(); it != topDown.rend(); ++it)
        path.AddUpward(*it);
    return path.Text();
}

// Every character of the text whole: decoding and encoding again gives it
// back, so no multi-byte character was split.
bool WholeCharacters(const std::string& text)
{
    const std::u16string wide = Utf8ToUtf16(text.c_str(), int(text.size()));
    return Utf16ToUtf8(wide.c_str(), int(wide.size())) == text;
}

TEST(ShortPath, ShowsAPathOnOneLineOfTheRoom)
{
    const std::string a40(40, 'a'), b40(40, 'b'), z40(40, 'z');
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // 10 x e-acute
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int room;
        std::string shown;
    } const cases[] = {
        { "a short path is kept whole", { "Model", "Pkg", "Diagram" }, 20, "Model/Pkg/Diagram" },
        { "exactly the room is whole", { "Model", "Pkg", "Diagram" }, 17, "Model/Pkg/Diagram" },
        { "one over keeps the ends", { "Model", "Pkg", "Diagram" }, 16, "Model/" + kDots + "/Diagram" },
        { "the lowest names that fit follow the gap", { "Model", "A", "B", "C", "D", "Own" }, 16,
          "Model/" + kDots + "/C/D/Own" },
        { "two names share the room", { "Model", a40 }, 20, "Model/" + std::string(7, 'a') + kDots + std::string(6, 'a') },
        { "a long topmost name takes a quarter", { a40, "P", b40 }, 20,
          "aa" + kDots + "aa/" + kDots + "/" + std::string(6, 'b') + kDots + std::string(5, 'b') },
        { "a long own name keeps its start and end", { "M", "P", b40 + z40 }, 21,
          "M/" + kDots + "/" + std::string(8, 'b') + kDots + std::string(8, 'z') },
        { "one name over the room", { a40 + z40 }, 9, "aaaa" + kDots + "zzzz" },
        { "one name in a room of one", { "Model" }, 1, kDots },
        { "empty names below the lowest named one add nothing", { "Model", "Pkg", "", "" }, 20, "Model/Pkg" },
        { "an empty name between keeps its place", { "Model", "", "X" }, 20, "Model//X" },
        { "no names", {}, 20, "" },
        { "multi-byte characters count as one", { "Model", accents }, 16, "Model/" + accents },
        { "and are never split", { accents }, 5, accents.substr(0, 4) + kDots + accents.substr(16) },
    };
    for (const Case& c : cases) {
        const std::string shown = Shorten(c.names, c.room);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_LE(CountChars(shown, c.room + 1), c.room) << c.what;
        EXPECT_TRUE(WholeCharacters(shown)) << c.what;
    }
}

TEST(ShortPath, CutMiddleKeepsWholeCharactersAtBothEnds)
{
    const std::string euro = "\xE2\x82\xAC", clef = "\xF0\x9D\x84\x9E";  // 3 and 4 bytes
    struct Case {
        std::string text;
        int maxChars;
        std::string cut;
    } const cases[] = {
        { "abcdef", 6, "abcdef" },
        { "abcdefg", 6, "abc" + kDots + "fg" },
        { euro + euro + euro + euro + euro, 4, euro + euro + kDots + euro },
        { clef + "x" + clef + "y" + clef, 4, clef + "x" + kDots + clef },
        { "ab\x80\x80" "cd", 4, "ab" + kDots + "d" },  // a stray byte counts as one character
        { "abc" + euro.substr(0, 2), 4, "ab" + kDots + "\x82" },  // so does a cut-off sequence's byte
        { "abc", 0, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutMiddle(c.text, c.maxChars), c.cut) << c.text;
        const std::u16string wide = Utf8ToUtf16(c.text.c_str(), int(c.text.size()));
        const std::u16string cut = CutMiddle(wide, c.maxChars);
        EXPECT_LE(CountChars(cut, c.maxChars + 1), c.maxChars) << c.text;
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(cut.c_str(), int(cut.size())).c_str()), cut) << c.text;
    }
    const std::u16string pairs = u"\U0001D11E\U0001D11E\U0001D11E\U0001D11E\U0001D11E";
    EXPECT_EQ(CutMiddle(pairs, 4), u"\U0001D11E\U0001D11E\u2026\U0001D11E");
}

// A name of a megabyte and 100,000 names: the line is as long as a short
// path's and holds the topmost and the lowest names.
TEST(ShortPath, AnyDepthAndNameLengthFitsTheRoom)
{
    std::vector<std::string> names{ "Model" };
    for (int level = 0; level < 100000; ++level)
        names.push_back("L" + std::to_string(level));
    names.push_back("DeepDiagram");
    EXPECT_EQ(Shorten(names, 40), "Model/" + kDots + "/L99997/L99998/L99999/DeepDiagram");

    const std::string euro = "\xE2\x82\xAC";
    std::string huge;
    for (int i = 0; i < 200000; ++i)
        huge += "a" + euro;
    const std::string pair = "a" + euro;
    EXPECT_EQ(Shorten({ "Model", huge }, 20), "Model/" + pair + pair + pair + "a" + kDots + pair + pair + pair);
}

} // namespace
