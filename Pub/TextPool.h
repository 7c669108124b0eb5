// The shared staging area for the texts of one record being built.
// Invariants: count + the long texts <= MaxTexts; the staged texts lie back
// to back from the start of the area, each with its terminator, and
// lengths[i] is the size of text i (its length plus one); their sum stays
// below Capacity. A staged text that does not fit the area is kept whole
// beside it, so that no record loses a text to the pool's size. One user
// owns the pool from its first write to its Reset; texts live until that
// Reset.
#pragma once

#include "Platform/Types.h"

#include <deque>
#include <string>

class CTextPool {
public:
    static constexpr int Capacity = 32768;
    static constexpr int MaxTexts = 16;

    CTextPool() { Reset(); }
    void Reset();

    // Copies text into the pool and returns the copy, or null when a 17th
    // text is offered (the pool is unchanged).
    const char* Stage(const char* text);
    int Count() const { return m_count + int(m_long.size()); }
    int Used() const;

    // Building one text at the fill position (after the staged texts).
    // Append adds what fits below Capacity, cut before a UTF-8 character
    // that would not fit whole, and returns the built text's new length.
    int Append(const char* bytes, int length);
    int Append(const char* text);
    // The text built so far, terminated.
    const char* Built();
    int BuiltLength() const { return m_fill - Used(); }

private:
    int m_count;
    int m_fill;
    char m_text[Capacity];
    UINT m_lengths[MaxTexts];
    std::deque<std::string> m_long; // never moves its texts
};

extern CTextPool TextPool;
