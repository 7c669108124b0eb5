/*
 * Stores a growing byte sequence in fixed blocks: the first lies inside the object and the others
 * are allocated on demand. One shared cursor reads it back. Slot maps an index to its block, and
 * Run hands out one block's contiguous stretch, so Find, Skip and ReadToken scan whole stretches
 * rather than calling Slot for each byte. ReadToken builds a ByteSet from its delimiter string
 * once per call.
 */
#include "Pub/XmlBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A set of bytes that answers membership with one load; the zero byte,
// which ends the string the set is made from, is never in it.
class ByteSet {
public:
    // Byte b sets bit b & 63 of word b >> 6; for example '=' (0x3D) sets bit 61 of word 0. A null
    // string gives an empty set.
    explicit ByteSet(const char* bytes)
    {
        for (; bytes && *bytes; ++bytes) {
            const unsigned char b = static_cast<unsigned char>(*bytes);
            m_bits[b >> 6] |= uint64_t(1) << (b & 63);
        }
    }
    bool Has(char byte) const
    {
        const unsigned char b = static_cast<unsigned char>(byte);
        return (m_bits[b >> 6] >> (b & 63)) & 1;
    }

private:
    uint64_t m_bits[4] = {};
};

} // namespace

// Slot does no bounds check, so index must lie below capacity. Index 9000 maps to added block 1 at
// offset 808.
char* CXmlBuffer::Slot(int index)
{
    return index < BlockSize ? &m_first[index] : &m_blocks[size_t(index / BlockSize - 1)][index % BlockSize];
}

const char* CXmlBuffer::Slot(int index) const
{
    return const_cast<CXmlBuffer*>(this)->Slot(index);
}

// The allocation uses nothrow, so running out of memory gives FALSE rather than an exception.
// Capacity grows only after the block is stored.
BOOL CXmlBuffer::AddBlock()
{
    if (m_capacity > INT32_MAX - BlockSize)
        return FALSE;
    char* block = new (std::nothrow) char[BlockSize];
    if (!block)
        return FALSE;
    m_blocks.emplace_back(block);
    m_capacity += BlockSize;
    return TRUE;
}

BOOL CXmlBuffer::Push(char byte)
{
    if (m_count == m_capacity && !AddBlock())
        return FALSE;
    *Slot(m_count++) = byte;
    return TRUE;
}

BOOL CXmlBuffer::Append(const char* bytes, int n)
{
    while (n > 0) {
        if (m_count == m_capacity && !AddBlock())
            return FALSE;
        // Because capacity is a whole number of blocks and count < capacity here, count's slot is
        // allocated. With count 4000 and n 300, room is 96, and the next pass adds a block.
        const int room = std::min(n, BlockSize - m_count % BlockSize);
        std::memcpy(Slot(m_count), bytes, size_t(room));
        m_count += room;
        bytes += room;
        n -= room;
    }
    return TRUE;
}

BOOL CXmlBuffer::GetAt(int index, char& out) const
{
    if (index < 0 || index >= m_count)
        return FALSE;
    out = *Slot(index);
    return TRUE;
}

BOOL CXmlBuffer::Next(char& out)
{
    return GetAt(m_cursor++, out);
}

BOOL CXmlBuffer::SetCursor(int index)
{
    // The cursor may be placed at or past count; Next and ReadToken then find no bytes there.
    if (index < 0 || index >= m_capacity)
        return FALSE;
    m_cursor = index;
    return TRUE;
}

void CXmlBuffer::Truncate(int count)
{
    // Only shrinks the count. A negative or larger count is ignored, and the cursor is left where
    // it was.
    if (count >= 0 && count < m_count)
        m_count = count;
}

const char* CXmlBuffer::Run(int index, int& length) const
{
    if (index < 0 || index >= m_count) {
        length = 0;
        return nullptr;
    }
    // The capacity is a whole number of blocks, so the block's end is no
    // more than it and cannot overflow.
    length = std::min(m_count, (index / BlockSize + 1) * BlockSize) - index;
    return Slot(index);
}

int CXmlBuffer::Find(int from, char byte) const
{
    int length;
    for (int i = from; const char* run = Run(i, length); i += length) {
        if (const void* hit = std::memchr(run, byte, size_t(length)))
            return i + int(static_cast<const char*>(hit) - run);
    }
    return from < 0 || from >= m_count ? from : m_count;
}

int CXmlBuffer::Skip(int from, char byte) const
{
    int length;
    for (int i = from; const char* run = Run(i, length); i += length) {
        for (int k = 0; k < length; ++k)
            if (run[k] != byte)
                return i + k;
    }
    return from < 0 || from >= m_count ? from : m_count;
}

int CXmlBuffer::ReadToken(char* out, int size, const char* delimiters, char* stop)
{
    if (stop)
        *stop = 0;
    const ByteSet delims(delimiters);
    // When "=" is a delimiter, leading "=" bytes are skipped along with blanks, so the token after
    // one does not begin with it.
    const bool skipEquals = delims.Has('=');
    int length;
    for (const char* run; (run = Run(m_cursor, length)) != nullptr;) {
        int k = 0;
        while (k < length && (run[k] == ' ' || run[k] == '\t' || (skipEquals && run[k] == '=')))
            ++k;
        m_cursor += k;
        if (k < length)
            break;
    }
    int n = 0;
    // The copy stops at size - 1 bytes. If the token fills exactly that many, the byte after it is
    // not consumed: with size 4 and "abcd ", out gets "abc" and the cursor stays at "d".
    for (const char* run; n < size - 1 && (run = Run(m_cursor, length)) != nullptr;) {
        const int take = std::min(length, size - 1 - n);
        int k = 0;
        while (k < take && !delims.Has(run[k]))
            ++k;
        std::memcpy(out + n, run, size_t(k));
        n += k;
        m_cursor += k;
        if (k < take) {
            ++m_cursor;
            if (stop)
                *stop = run[k];
            break;
        }
    }
    // When size is 0, nothing is copied and out is left untouched.
    if (size > 0)
        out[n] = 0;
    return n;
}
