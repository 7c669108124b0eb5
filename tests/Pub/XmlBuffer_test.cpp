/*
 * Checks a byte buffer that grows in fixed blocks of BlockSize bytes. Push and Append add bytes,
 * and GetAt reads one byte by index. SetCursor sets the read position that Next and ReadToken
 * advance from. Run, Find and Skip work by index across block boundaries. Clear resets the count
 * to zero but keeps the blocks it had, so a cursor may still be set anywhere below the old
 * capacity.
 */
#include "Pub/XmlBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(XmlBuffer, GrowsByBlocksAndKeepsEveryByte)
{
    auto buf = std::make_unique<CXmlBuffer>();
    // Three full blocks and five bytes into a fourth, so the buffer must allocate four blocks.
    const int n = 3 * CXmlBuffer::BlockSize + 5;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(buf->Push(char(i * 31)));
    EXPECT_EQ(buf->Count(), n);
    // The first and last byte of the first block, and bytes just past the first and second block
    // edges.
    for (int i : {0, CXmlBuffer::BlockSize - 1, CXmlBuffer::BlockSize, 2 * CXmlBuffer::BlockSize + 1, n - 1}) {
        char c = 0;
        ASSERT_TRUE(buf->GetAt(i, c));
        EXPECT_EQ(c, char(i * 31));
    }
    char c;
    EXPECT_FALSE(buf->GetAt(n, c));
    EXPECT_FALSE(buf->GetAt(-1, c));
    // After 3 * BlockSize + 5 pushes the capacity is four blocks, so the last index below it is
    // accepted even though no byte was pushed there.
    EXPECT_TRUE(buf->SetCursor(4 * CXmlBuffer::BlockSize - 1)); // below capacity, past count
    EXPECT_FALSE(buf->Next(c));
    EXPECT_FALSE(buf->SetCursor(4 * CXmlBuffer::BlockSize));
    buf->Clear();
    EXPECT_EQ(buf->Count(), 0);
    EXPECT_TRUE(buf->SetCursor(4 * CXmlBuffer::BlockSize - 1)); // the blocks are kept
}

TEST(XmlBuffer, ReadTokenStopsAtDelimitersAndSize)
{
    auto buf = std::make_unique<CXmlBuffer>();
    // Leading blanks and "=", a quoted value, a name longer than the 8-byte output, and a "/" at
    // the end.
    for (const char* p = "  = name=\"v\" toolongname/"; *p; ++p)
        buf->Push(*p);
    char out[8];
    char stop = 'x';
    EXPECT_EQ(buf->ReadToken(out, sizeof out, " \t=/", &stop), 4); // leading "=" skipped with "=" a delimiter
    EXPECT_STREQ(out, "name");
    EXPECT_EQ(stop, '=');
    EXPECT_EQ(buf->ReadToken(out, sizeof out, " ", &stop), 3);
    EXPECT_STREQ(out, "\"v\"");
    EXPECT_EQ(stop, ' ');
    EXPECT_EQ(buf->ReadToken(out, sizeof out, " /", &stop), 7); // cut at size - 1
    EXPECT_STREQ(out, "toolong");
    // A token cut by the output size ends on a character that is not a delimiter, so stop is 0 and
    // the rest of the name is read next time.
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(buf->ReadToken(out, sizeof out, " /", &stop), 4);
    EXPECT_STREQ(out, "name");
    EXPECT_EQ(stop, '/');
    // At the end of the data the token is empty and stop is 0.
    EXPECT_EQ(buf->ReadToken(out, sizeof out, " /", &stop), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(stop, 0);

    buf->Clear();
    for (const char* p = "=x"; *p; ++p)
        buf->Push(*p);
    EXPECT_EQ(buf->ReadToken(out, sizeof out, " ", &stop), 2); // "=" is kept when it is no delimiter
    EXPECT_STREQ(out, "=x");
}

TEST(XmlBuffer, AppendAndScansCrossBlockBoundaries)
{
    constexpr int B = CXmlBuffer::BlockSize;
    // Blanks up to just before the first block's end, a word across it, then
    // a run of 'x' to past the second block's end and a closing '"'.
    std::string bytes(B - 3, ' ');
    bytes += "name=";
    bytes += std::string(B + 10, 'x');
    bytes += '"';
    auto buf = std::make_unique<CXmlBuffer>();
    ASSERT_TRUE(buf->Push(bytes[0]));
    // Push writes the first byte, so Append starts one byte into a block and its copy must cross
    // block edges itself.
    ASSERT_TRUE(buf->Append(bytes.data() + 1, int(bytes.size()) - 1));
    ASSERT_EQ(buf->Count(), int(bytes.size()));
    for (int i : {0, B - 1, B, 2 * B - 1, 2 * B, buf->Count() - 1}) {
        char c = 0;
        ASSERT_TRUE(buf->GetAt(i, c));
        EXPECT_EQ(c, bytes[size_t(i)]) << i;
    }

    const int count = buf->Count();
    struct RunCase {
        int index;
        int length; // 0: no run
    };
    // Run returns the bytes that lie together in one block. From 0 that is B bytes; from B - 1 it
    // is 1 byte, because the run stops at the block edge. An index outside 0..count-1 gives null
    // and length 0.
    for (const RunCase& r : {RunCase{0, B}, RunCase{B - 1, 1}, RunCase{B, B}, RunCase{2 * B + 1, count - 2 * B - 1},
                             RunCase{count, 0}, RunCase{-1, 0}}) {
        int length = -1;
        const char* run = buf->Run(r.index, length);
        EXPECT_EQ(length, r.length) << r.index;
        EXPECT_EQ(run != nullptr, r.length > 0) << r.index;
        if (run) {
            EXPECT_EQ(std::string(run, size_t(length)), bytes.substr(size_t(r.index), size_t(length)));
        }
    }

    // "name" starts at B - 3, so it crosses the first block edge, and its value starts after the
    // five bytes of "name=".
    const int word = B - 3, value = word + 5;
    struct ScanCase {
        bool find;
        int from;
        char byte;
        int expected;
    };
    // Find returns the index of the first matching byte, or count when there is none. Skip returns
    // the first index whose byte differs. A start at or past count comes back unchanged, and so
    // does -1.
    for (const ScanCase& s : {ScanCase{true, 0, '=', value - 1}, ScanCase{true, value, '"', count - 1},
                              ScanCase{true, 0, 'z', count}, ScanCase{true, count, ' ', count},
                              ScanCase{true, count + 2, ' ', count + 2}, ScanCase{true, -1, ' ', -1},
                              ScanCase{false, 0, ' ', word}, ScanCase{false, value, 'x', count - 1},
                              ScanCase{false, word, ' ', word}, ScanCase{false, count, 'x', count}}) {
        EXPECT_EQ(s.find ? buf->Find(s.from, s.byte) : buf->Skip(s.from, s.byte), s.expected)
            << (s.find ? "Find " : "Skip ") << s.from << " " << s.byte;
    }

    char out[8];
    char stop = 0;
    EXPECT_EQ(buf->ReadToken(out, sizeof out, " =", &stop), 4); // blanks and the word both cross the boundary
    EXPECT_STREQ(out, "name");
    EXPECT_EQ(stop, '=');
    // ReadToken consumes the "=" that stopped it, leaving the cursor on the first byte of the
    // value.
    EXPECT_EQ(buf->GetCursor(), value);
}
