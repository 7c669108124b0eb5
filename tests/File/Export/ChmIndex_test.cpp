// The program's own chmcmd on help projects generated here without a model:
// the full-text index it writes, read back as a help window's search would,
// and compiles that end well whatever order its threads finish in.
#include "ChmReaders.h"
#include "ChmSearch.h"

#include "../../TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

class ChmIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(VEXAL_OWN_CHMCMD))
            GTEST_SKIP() << "the build made no chmcmd of its own (no fpc or Free Pascal sources)";
    }

    // Compiles the pages (file name, title, body) into folder's Index.chm,
    // with options (lines of the project's [OPTIONS]) besides; chmcmd's
    // output, which is empty of complaints on success.
    static std::string Compile(const std::string& folder, const std::vector<std::vector<std::string>>& pages,
                               const std::string& options = "")
    {
        std::string files;
        for (const auto& page : pages) {
            TestFolder::Write(folder + page[0], "<html><head><title>" + page[1] + "</title></head><body>" + page[2] +
                                                    "</body></html>");
            files += page[0] + "\r\n";
        }
        TestFolder::Write(folder + "Index.hhp", "[OPTIONS]\r\nCompiled file=Index.chm\r\nDefault topic=" + pages[0][0] +
                                                    "\r\nFull-text search=Yes\r\nTitle=Index\r\n" + options +
                                                    "\r\n[FILES]\r\n" + files);
        const std::string log = folder + "chmcmd.log";
        const std::string command =
            "cd '" + folder + "' && '" VEXAL_OWN_CHMCMD "' --no-html-scan Index.hhp > '" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string said = TestFolder::Read(log);
        EXPECT_EQ(status, 0) << said;
        return said;
    }
};

std::string PageName(int page) { return "p" + std::to_string(page) + ".htm"; }

// A page's number past 65,535 and a word's place in its page past 262,143
// take codes wider than the index's least ones; and so many words make the
// index's tree three levels deep, which readers walk down in two ways.
TEST_F(ChmIndex, WordsOfPagesPastTheCodeLimitsFindTheirPages)
{
    TestFolder folder("chm-index-limits");
    const int pageCount = 65540;
    const uint32_t farPlace = 262200;
    std::vector<std::vector<std::string>> pages;
    for (int page = 0; page < pageCount; ++page)
        pages.push_back({PageName(page), "t" + std::to_string(page), "b" + std::to_string(page)});
    std::string fill;
    for (uint32_t i = 0; i < farPlace; ++i)
        fill += "w ";
    pages.push_back({"far.htm", "far", fill + "farword"});
    const std::string log = Compile(folder.path, pages);
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;

    ChmSearchIndex search;
    ASSERT_TRUE(search.Open(folder.path + "Index.chm"));
    // Pages all along, for words all over the index's tree.
    std::vector<int> sampled{5, 65535, 65536, pageCount - 1};
    for (int page = 0; page < pageCount; page += 997)
        sampled.push_back(page);
    for (int page : sampled)
        for (auto descent : {ChmSearchIndex::Descent::FromFirstEntry, ChmSearchIndex::Descent::FromParentsOffset}) {
            SCOPED_TRACE(std::to_string(page) + (descent == ChmSearchIndex::Descent::FromFirstEntry ? "" : " as chmlib"));
            const std::vector<std::string> only{PageName(page)};
            EXPECT_EQ(search.Pages("b" + std::to_string(page), false, descent), only);
            EXPECT_EQ(search.Pages("t" + std::to_string(page), true, descent), only);
            // A word's body entry holds the pages of its titles too.
            EXPECT_EQ(search.Pages("t" + std::to_string(page), false, descent), only);
        }
    using Hit = ChmSearchIndex::Hit;
    const std::vector<Hit> far{Hit{"far.htm", {farPlace}}};
    EXPECT_EQ(search.Hits("farword", false), far);
    const std::vector<Hit> fills = search.Hits("w", false);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].page, "far.htm");
    ASSERT_EQ(fills[0].places.size(), farPlace);
    EXPECT_EQ(fills[0].places.back(), farPlace - 1);
}

// Pages hold text with character references; the index takes the words the
// page shows, each at its place in the page: a word with an apostrophe as
// shown and, at the same place, joined, a typographic one as the one typed;
// apostrophes at a word's ends are not its own; a word of up to 254 bytes
// (as much as an entry's length byte tells) whole, a longer one in pieces of
// whole characters up to 254 bytes, one place each; a reference of an
// unknown name is text.
TEST_F(ChmIndex, TheIndexTakesTheWordsThePageShows)
{
    TestFolder folder("chm-index-words");
    const std::string a150(150, 'a');
    const std::string g254(254, 'g');
    const std::string a300(300, 'a');
    const std::string ideographs = "\xE6\x95\xB0\xE6\x8D\xAE\xE6\xA8\xA1\xE5\x9E\x8B"; // four CJK of 3 bytes
    std::string clause; // 40 ideographs, 120 bytes
    for (int i = 0; i < 10; ++i)
        clause += ideographs;
    std::string longClause; // 100 ideographs, 300 bytes
    for (int i = 0; i < 25; ++i)
        longClause += ideographs;
    using Places = std::vector<uint32_t>;
    const struct {
        std::string body;
        std::vector<std::pair<std::string, Places>> words;
    } cases[] = {
        {"R&amp;D &lt;x&gt; &quot;y&quot;", {{"r", {0}}, {"d", {1}}, {"x", {2}}, {"y", {3}}, {"amp", {}}, {"lt", {}}, {"quot", {}}}},
        {"<td>&nbsp;</td> one&nbsp;two", {{"one", {0}}, {"two", {1}}, {"nbsp", {}}}},
        {"&#x6570;&#25454; &#1114112; &#xD800;", {{"\xE6\x95\xB0\xE6\x8D\xAE", {0}}, {"1114112", {1}}, {"xd800", {}}}},
        {"&bogus; &#;z", {{"bogus", {0}}, {"z", {1}}}},
        {"O&#39;Brien don't users&#39; &#39;q&#39;",
         {{"o'brien", {0}}, {"obrien", {0}}, {"don't", {1}}, {"dont", {1}}, {"users", {2}}, {"q", {3}}, {"o", {}}, {"39", {}}, {"brien", {}}}},
        {"can\xE2\x80\x99t \xE2\x80\x98quoted\xE2\x80\x99", {{"can't", {0}}, {"cant", {0}}, {"quoted", {1}}, {"can", {}}}},
        {a150 + " b", {{a150, {0}}, {"b", {1}}, {a150.substr(0, 99), {}}}},
        {g254 + " c", {{g254, {0}}, {"c", {1}}}},
        {a300 + " e", {{a300.substr(0, 254), {0}}, {a300.substr(254), {1}}, {"e", {2}}, {a300, {}}}},
        {clause + " end", {{clause, {0}}, {"end", {1}}, {clause.substr(0, 99), {}}}},
        {longClause + " f", {{longClause.substr(0, 252), {0}}, {longClause.substr(252), {1}}, {"f", {2}}}},
    };
    std::vector<std::vector<std::string>> pages;
    for (const auto& c : cases)
        pages.push_back({PageName(int(pages.size())), "t", c.body});
    Compile(folder.path, pages);

    ChmSearchIndex search;
    ASSERT_TRUE(search.Open(folder.path + "Index.chm"));
    for (size_t i = 0; i < std::size(cases); ++i)
        for (const auto& [word, places] : cases[i].words) {
            SCOPED_TRACE(cases[i].body.substr(0, 40) + ": " + word);
            std::vector<ChmSearchIndex::Hit> expected;
            if (!places.empty())
                expected.push_back({PageName(int(i)), places});
            EXPECT_EQ(search.Hits(word, false), expected);
        }
}

// Two thousand Chinese words whose characters' second bytes in the file's
// code page (936) are ASCII, letters among them: in that code page each word
// keeps its bytes and stands where chmlib's search, which compares with
// ASCII letters in lower case, looks for it down a tree of two levels.
TEST_F(ChmIndex, WordsOfATwoByteCodePageKeepTheirBytesWhereReadersLookForThem)
{
    TestFolder folder("chm-index-two-bytes");
    std::vector<std::string> characters; // in the code page
    for (int lead = 0xB0; lead <= 0xD7; ++lead)
        for (int trail = 0x40; trail <= 0x7E; ++trail)
            characters.push_back({char(lead), char(trail)});
    std::vector<std::string> words;
    std::string body;
    for (size_t i = 0; words.size() < 2000; ++i) {
        const std::string word = characters[i % characters.size()] + characters[(i * 7 + 3) % characters.size()];
        const std::string text = Recoded(word, "CP936", "UTF-8");
        if (text.empty())
            continue;
        words.push_back(word);
        body += text + " ";
    }
    Compile(folder.path, {{"p.htm", "t", body}}, "Language=0x804\r\n");

    ChmSearchIndex search;
    ASSERT_TRUE(search.Open(folder.path + "Index.chm"));
    ASSERT_GT(search.Depth(), 1u);
    const ReaderHits hits = ChmlibSearch(folder.path + "Index.chm", words, folder.path);
    size_t lost = 0;
    for (const std::string& word : words) {
        const auto found = hits.find(word);
        if (found == hits.end() || found->second.count("p.htm") == 0)
            ++lost;
    }
    EXPECT_EQ(lost, 0u) << "of " << words.size();
}

class ChmCompile : public ChmIndex {};

// The compressor's threads finish their first blocks of 64 KB while the last
// page is still being read and the index written: with two such blocks
// every compile on three cores or more met that moment.
TEST_F(ChmCompile, EndsWellWhenItsFirstBlocksAreDoneBeforeTheLastPageIsRead)
{
    TestFolder folder("chm-compile-early-blocks");
    std::vector<std::vector<std::string>> pages;
    for (int page = 0; page < 2; ++page) {
        std::string words;
        for (int word = 0; words.size() < 65536; ++word)
            words += "w" + std::to_string(page) + "x" + std::to_string(word) + " ";
        pages.push_back({PageName(page), "t" + std::to_string(page), words});
    }
    for (int run = 0; run < 10 && !HasFailure(); ++run) {
        SCOPED_TRACE("compile " + std::to_string(run));
        Compile(folder.path, pages);
        ChmSearchIndex search;
        ASSERT_TRUE(search.Open(folder.path + "Index.chm"));
        EXPECT_EQ(search.Pages("w1x5000", false), std::vector<std::string>{PageName(1)});
    }
}

} // namespace
