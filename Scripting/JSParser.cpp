// A word starts with a letter, an additional character or a non-ASCII
// character and goes on with those and digits; a number starts with a digit
// and may hold "."; any other character starts an operator, grown while listed.
#include "Scripting/JSParser.h"
#include "Scripting/Utf8Sequence.h"

#include "Platform/CheckedOpen.h"
#include "Platform/FileSystem.h"
#include "Platform/TextConv.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns a source file into tokens one character at a time. NextByte serves any bytes UnreadBytes
// handed back, then bytes from a 64 KiB buffer refilled from the file, dropping carriage returns.
// ReadChar groups bytes into single bytes or whole well-formed UTF-8 sequences, returning first a
// character PushBack kept. ReadWord skips blanks and writes each token into the next ring slot as
// a line end, a word or number, or an operator that ReadOperator grows. Rollback moves the ring
// cursor, and Reserve makes the next ReadWord return an old slot instead of reading.
bool IsAsciiLetter(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// Only ASCII letters fold, so IsSameStr compares non-ASCII bytes exactly.
unsigned char Lower(unsigned char b)
{
    return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
}

} // namespace

// The ring is zeroed so that every slot reads as empty text before any token is written there.
JSParser::JSParser() : m_fd(-1), m_unreadInFile(0)
{
    std::memset(m_ring, 0, sizeof m_ring);
    Reset();
}

JSParser::~JSParser() { Close(); }

// The ring and the cursor are left alone, so tokens already read stay readable through Word after
// the file is closed.
void JSParser::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_unreadInFile = 0;
}

// Drops buffered, unread and pushed-back input and any reservation while keeping the ring texts.
// The next token goes to slot 1, since ReadWord advances the cursor before writing.
void JSParser::Reset()
{
    m_reserved = -1;
    m_current = 0;
    m_position = 0;
    m_filled = 0;
    m_unreadCount = 0;
    m_pushedBack.length = 0;
}

// Any open file is closed first, even when the new one then fails. Backslashes become slashes, so
// paths written with either separator open.
bool JSParser::OpenFile(const char* path)
{
    Close();
    std::string native = path ? path : "";
    for (char& c : native)
        if (c == '\\')
            c = '/';
    m_fd = OpenRegularFile(native.c_str(), O_RDONLY);
    struct stat status;
    if (m_fd < 0 || fstat(m_fd, &status) != 0) {
        Close();
        return false;
    }
    // The size is taken once here and bounds all later reads.
    m_unreadInFile = status.st_size;
    Reset();
    return true;
}

bool JSParser::CloseFile()
{
    if (m_fd < 0)
        return false;
    Close();
    return true;
}

// At most MaxAdditionalChars bytes are kept, so a multibyte character may be cut; IsWordChar only
// ever matches the ASCII bytes among them.
void JSParser::SetAdditionalChars(const std::string& chars)
{
    m_additional = chars.substr(0, MaxAdditionalChars);
}

// Unread bytes come first. The buffer is refilled only when fully used, and never with more than
// the bytes left of the opening size. A short read still counts, but a read of nothing or an error
// ends the file for good. Carriage returns are skipped here, so a CRLF line end reaches ReadChar
// as a lone newline.
int JSParser::NextByte()
{
    if (m_unreadCount > 0)
        return m_unread[--m_unreadCount];
    for (;;) {
        if (m_position == m_filled) {
            m_position = 0;
            m_filled = 0;
            if (m_unreadInFile <= 0)
                return -1;
            const ssize_t n = ReadFully(m_fd, m_buffer, size_t(std::min<long long>(m_unreadInFile, BufferSize)));
            if (n <= 0) {
                m_unreadInFile = 0;
                return -1;
            }
            m_filled = int(n);
            m_unreadInFile -= n;
        }
        const unsigned char b = m_buffer[m_position++];
        if (b != '\r')
            return b;
    }
}

// Bytes are stored in reverse so that popping from the end of m_unread gives them back in file
// order.
void JSParser::UnreadBytes(const unsigned char* bytes, int count)
{
    for (int i = count - 1; i >= 0; --i)
        m_unread[m_unreadCount++] = bytes[i];
}

// A lead byte whose sequence breaks off, at a non-continuation byte or at the end of the file, is
// returned as a one-byte character; the bytes taken after it, the breaking one included, go back
// to be read again. For example, E2 82 41 gives the character E2, and then 82 and 41 are read
// afresh.
JSParser::Char JSParser::ReadChar()
{
    Char c{};
    if (m_pushedBack.length) {
        c = m_pushedBack;
        m_pushedBack.length = 0;
        return c;
    }
    const int lead = NextByte();
    if (lead < 0)
        return c;
    c.bytes[0] = static_cast<unsigned char>(lead);
    c.length = 1;
    const int need = MbCharLength(c.bytes[0]);
    unsigned char taken[3];
    for (int i = 1; i < need; ++i) {
        const int b = NextByte();
        if (b < 0 || !Utf8Continues(c.bytes[0], i, static_cast<unsigned char>(b))) {
            // The lead byte stands alone; what followed it is read again.
            if (b >= 0)
                taken[i - 1] = static_cast<unsigned char>(b);
            UnreadBytes(taken, b >= 0 ? i : i - 1);
            return c;
        }
        taken[i - 1] = static_cast<unsigned char>(b);
    }
    std::memcpy(c.bytes + 1, taken, need - 1);
    c.length = need;
    return c;
}

// A blank is not kept, since ReadWord would skip it anyway. Only one character is held; each
// ReadWord pushes back at most one, and its next ReadChar takes that one first.
void JSParser::PushBack(const Char& c)
{
    if (!IsBlank(c))
        m_pushedBack = c;
}

// NUL counts as a blank, so NUL bytes in the file separate tokens and appear in none.
bool JSParser::IsBlank(const Char& c)
{
    return c.Is(' ') || c.Is('\t') || c.Is('\0');
}

// Any multibyte sequence is a word character, and a lone byte of 0x80 or above never is. Digits
// are tested apart through IsDigit.
bool JSParser::IsWordChar(const Char& c) const
{
    if (c.length > 1)
        return true;
    const unsigned char b = c.bytes[0];
    if (b == 0 || b >= 0x80)
        return false;
    return IsAsciiLetter(b) || m_additional.find(static_cast<char>(b)) != std::string::npos;
}

// A character that would pass MaxTokenBytes is refused whole rather than split. The text stays
// zero-terminated after each append, and the furthest terminator falls at slot[95].
bool JSParser::Append(char* slot, int& length, const Char& c)
{
    if (length + c.length > MaxTokenBytes)
        return false;
    std::memcpy(slot + length, c.bytes, c.length);
    length += c.length;
    slot[length] = '\0';
    return true;
}

// A reserved slot is returned once, without reading and without moving the cursor. Otherwise the
// cursor advances, wrapping from 679 to 0, and that slot is overwritten, so a token stays readable
// only until 680 more have been read.
const char* JSParser::ReadWord()
{
    if (m_fd < 0)
        return nullptr;
    if (m_reserved >= 0) {
        const int slot = m_reserved;
        m_reserved = -1;
        return m_ring[slot];
    }
    m_current = int(NextIndex(m_current));
    char* slot = m_ring[m_current];
    int length = 0;
    slot[0] = '\0';

    Char c;
    do
        c = ReadChar();
    while (c.length && IsBlank(c));
    // End of file after nothing but blanks answers null; the cursor has already moved and the new
    // slot is left empty.
    if (!c.length)
        return nullptr;
    // The first character always fits, since a slot holds 95 bytes and a character at most 4.
    Append(slot, length, c);
    // A newline is always a token of its own, so scripts see line ends.
    if (c.Is('\n'))
        return slot;

    // A number also takes word characters and dots, so 3.14 and 12ab are each one token; a word
    // takes digits but no dot. A character that does not belong, or would overflow the slot, is
    // pushed back to start the next token.
    if (IsWordChar(c) || IsDigit(c)) {
        const bool number = IsDigit(c);
        for (;;) {
            c = ReadChar();
            if (!c.length)
                break;
            const bool belongs = IsWordChar(c) || IsDigit(c) || (number && c.Is('.'));
            if (!belongs || !Append(slot, length, c)) {
                PushBack(c);
                break;
            }
        }
        return slot;
    }
    ReadOperator(slot, length);
    return slot;
}

// Grows the token while it stays an operator; the character that would make
// it none, or not fit the slot, starts the next token. A byte that starts no
// UTF-8 sequence joins no other character.
void JSParser::ReadOperator(char* slot, int& length)
{
    if (length == 1 && IsBadByte(static_cast<unsigned char>(slot[0])))
        return;
    // The loop runs only while the text so far is a listed operator. With "=" and "==" listed,
    // "===" reads as "==" and then "="; with only "==" listed, it reads as "=", "=", "=".
    while (IsOperator(std::string(slot, length))) {
        const Char c = ReadChar();
        // A blank ends the operator and is dropped.
        if (!c.length || IsBlank(c))
            return;
        const std::string longer = std::string(slot, length) + std::string(reinterpret_cast<const char*>(c.bytes), c.length);
        if (c.Is('\n') || (c.length == 1 && IsBadByte(c.bytes[0])) || !IsOperator(longer) || !Append(slot, length, c)) {
            PushBack(c);
            return;
        }
    }
}

// Moves the cursor only: the next ReadWord writes into the slot after index, so Rollback(5) makes
// slot 6 the next one overwritten.
bool JSParser::Rollback(int index)
{
    if (index < 0 || index >= RingSize)
        return false;
    m_current = index;
    return true;
}

// The next ReadWord returns this slot's text as it stands, without reading the file; a second
// Reserve before then replaces the first.
bool JSParser::Reserve(int index)
{
    if (index < 0 || index >= RingSize)
        return false;
    m_reserved = index;
    return true;
}

const char* JSParser::Word(int index) const
{
    return index >= 0 && index < RingSize ? m_ring[index] : nullptr;
}

// The extension is looked for anywhere in the types text: with ".js.ts", "a.js" and "a.ts" pass
// while "a.c" and a name without a dot fail.
bool JSParser::IsValidFile(const std::string& name) const
{
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && m_fileTypes.find(name.substr(dot)) != std::string::npos;
}

// The match is exact and case-sensitive.
bool JSParser::IsOperator(const std::string& text) const
{
    for (const std::string& op : m_operators)
        if (op == text)
            return true;
    return false;
}

// The first character is built as ReadChar would build it: the whole sequence when the text holds
// enough bytes and all continue it, otherwise the lead byte alone. Only that character matters, so
// a text starting with a digit is not a word.
bool JSParser::IsWord(const std::string& text) const
{
    if (text.empty())
        return false;
    Char c{};
    const int need = MbCharLength(static_cast<unsigned char>(text[0]));
    c.length = 1;
    c.bytes[0] = static_cast<unsigned char>(text[0]);
    if (need > 1 && text.size() >= size_t(need)) {
        c.length = need;
        for (int i = 1; i < need; ++i)
            if (!Utf8Continues(c.bytes[0], i, static_cast<unsigned char>(text[i])))
                c.length = 1;
    }
    return IsWordChar(c);
}

// Without matchCase the bytes are compared one by one with only ASCII letters folded, so "Abc"
// equals "aBC" but "É" and "é" differ.
bool JSParser::IsSameStr(const std::string& a, const std::string& b, bool matchCase)
{
    if (matchCase)
        return a == b;
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
