/*
 * Holds the staged texts of one record back to back in a fixed area and builds one more text right
 * after them. Used recomputes the end of the staged texts from the stored sizes on each call;
 * Stage writes there, while Append and Built work from the fill position.
 */
#include "Pub/TextPool.h"

#include <cstring>

CTextPool TextPool;

void CTextPool::Reset()
{
    m_count = 0;
    m_fill = 0;
    m_text[0] = 0;
    m_long.clear();
}

int CTextPool::Used() const
{
    int used = 0;
    for (int i = 0; i < m_count; ++i)
        used += int(m_lengths[i]);
    return used;
}

const char* CTextPool::Stage(const char* text)
{
    const char* src = text ? text : "";
    const size_t n = std::strlen(src);
    const int used = Used();
    if (Count() >= MaxTexts)
        return nullptr;
    // The room is Capacity - used - 1: with 32000 bytes used, 767 remain, so a 767-byte text goes
    // to the deque and a 766-byte one still fits.
    if (n >= size_t(Capacity - used - 1)) {
        m_long.emplace_back(src, n);
        return m_long.back().c_str();
    }
    char* copy = m_text + used;
    std::memcpy(copy, src, n + 1);
    m_lengths[m_count++] = UINT(n + 1);
    m_fill = used + int(n) + 1;
    return copy;
}

int CTextPool::Append(const char* bytes, int length)
{
    if (m_fill < Used())
        m_fill = Used();
    if (!bytes || length <= 0)
        return BuiltLength();
    int take = length < Capacity - 1 - m_fill ? length : Capacity - 1 - m_fill;
    // On a cut, take backs off over UTF-8 continuation bytes so that bytes[take] starts a
    // character. With room 2 for "a" followed by a two-byte character, only "a" is kept.
    if (take < length)
        while (take > 0 && (static_cast<unsigned char>(bytes[take]) & 0xC0) == 0x80)
            --take;
    std::memcpy(m_text + m_fill, bytes, size_t(take));
    m_fill += take;
    m_text[m_fill] = 0;
    return BuiltLength();
}

int CTextPool::Append(const char* text)
{
    return Append(text, text ? int(std::strlen(text)) : 0);
}

const char* CTextPool::Built()
{
    const int start = Used();
    if (m_fill < start)
        m_fill = start;
    m_text[m_fill] = 0;
    return m_text + start;
}
