#include "Pub/TextPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(TextPool, StagesSixteenTextsAndRefusesMore)
{
    auto pool = std::make_unique<CTextPool>();
    const char* copies[CTextPool::MaxTexts];
    for (int i = 0; i < CTextPool::MaxTexts; ++i) {
        const std::string text = "text" + std::to_string(i);
        copies[i] = pool->Stage(text.c_str());
        ASSERT_NE(copies[i], nullptr);
    }
    EXPECT_EQ(pool->Stage("seventeenth"), nullptr);
    EXPECT_EQ(pool->Count(), CTextPool::MaxTexts);
    for (int i = 0; i < CTextPool::MaxTexts; ++i)
        EXPECT_EQ(copies[i], "text" + std::to_string(i)); // earlier texts stay intact
    pool->Reset();
    EXPECT_EQ(pool->Count(), 0);
    EXPECT_NE(pool->Stage("again"), nullptr);
}

// A text the area cannot hold is kept whole beside it: a record read from a
// file never loses a long text, and the area stays as it was.
TEST(TextPool, KeepsTextsThatDoNotFitTheAreaWhole)
{
    auto pool = std::make_unique<CTextPool>();
    const std::string big(CTextPool::Capacity - 10, 'a');
    ASSERT_NE(pool->Stage(big.c_str()), nullptr);
    // Used is Capacity - 9: a text fits while used + length + 1 stays below Capacity.
    const char* beside = pool->Stage("12345678");
    ASSERT_NE(beside, nullptr);
    EXPECT_STREQ(beside, "12345678");
    EXPECT_EQ(pool->Used(), CTextPool::Capacity - 9);
    const char* last = pool->Stage("1234567");
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last, "1234567");
    EXPECT_EQ(pool->Used(), CTextPool::Capacity - 1);
    EXPECT_STREQ(beside, "12345678");
    EXPECT_EQ(pool->Count(), 3);

    pool->Reset();
    const std::string huge(3 * CTextPool::Capacity, 'b');
    const char* whole = pool->Stage(huge.c_str());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole, huge);
    EXPECT_EQ(pool->Used(), 0);
    EXPECT_NE(pool->Stage(nullptr), nullptr);
    for (int i = pool->Count(); i < CTextPool::MaxTexts; ++i)
        ASSERT_NE(pool->Stage(huge.c_str()), nullptr);
    EXPECT_EQ(pool->Stage("x"), nullptr) << "the 17th text is refused, long or not";
    EXPECT_EQ(whole, huge);
}

// Append takes what fits and returns the new length; a cut never splits a
// UTF-8 character.
TEST(TextPool, BuildsOneTextWithinTheArea)
{
    auto pool = std::make_unique<CTextPool>();
    const char* name = pool->Stage("name");
    EXPECT_EQ(pool->Append("1,2;"), 4);
    EXPECT_EQ(pool->Append("3,4", 3), 7);
    EXPECT_STREQ(pool->Built(), "1,2;3,4");
    EXPECT_STREQ(name, "name");
    const int room = CTextPool::Capacity - 1 - pool->Used() - 7;
    const std::string tooMuch = std::string(room - 1, 'x') + "\xC3\xA9" + "yz";
    EXPECT_EQ(pool->Append(tooMuch.c_str()), 7 + room - 1);
    EXPECT_EQ(pool->Built(), "1,2;3,4" + std::string(room - 1, 'x'));
    EXPECT_EQ(pool->Append("more"), 7 + room);
    EXPECT_EQ(pool->Append("z"), 7 + room);
    EXPECT_EQ(pool->Built(), "1,2;3,4" + std::string(room - 1, 'x') + "m");
}
