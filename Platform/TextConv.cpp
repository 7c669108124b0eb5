/*
 * Works on UTF-8 and UTF-16 text one character at a time. DecodeOne checks and decodes a single
 * UTF-8 sequence, and the measuring, counting, cutting and converting functions are all built on
 * it. MbCharLengthAt treats a bad byte as a one-byte character so that every scan keeps moving
 * forward, and the UTF-16 helpers pair surrogates in the same way. CutMiddle keeps whole
 * characters from both ends around the dots. The two converters replace bad input with
 * kReplacement instead of failing.
 */
#include "Platform/TextConv.h"

#include <algorithm>
#include <cstring>

namespace {

const char16_t kReplacement = 0xFFFD;

// Decodes one character at s (n bytes available); stores the code point in cp
// and returns the bytes used, or 0 when s does not start a valid sequence.
int DecodeOne(const unsigned char* s, int n, char32_t& cp)
{
    const unsigned char b = s[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int len;
    char32_t min;
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 are refused outright, and min then refuses forms
    // longer than needed. Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC; that value is at
    // least 0x800, so the three bytes are accepted.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Surrogate values and anything above 0x10FFFF cannot be characters in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The length of the character that ends at end (0 < end), stepping back
// over at most three continuation bytes to a lead byte whose sequence ends
// there; else the one byte.
size_t CharLengthBefore(std::string_view text, size_t end)
{
    // Example: in 'a' followed by E2 82 AC with end 4, the loop steps over AC and 82 and reaches
    // the lead byte E2 at back 3; that sequence decodes to three bytes, so 3 is returned.
    // Continuation bytes with no fitting lead byte count as one byte each.
    for (size_t back = 2; back <= 4 && back <= end; ++back) {
        if ((text[end - back + 1] & 0xC0) != 0x80)
            break;
        const size_t start = end - back;
        if ((text[start] & 0xC0) != 0x80)
            return MbCharLengthAt(text.data() + start, int(back)) == int(back) ? back : 1;
    }
    return 1;
}

size_t CharLengthAt(std::string_view text, size_t at)
{
    // At most four bytes are offered, since no sequence is longer; a NUL gives 0 here.
    return size_t(MbCharLengthAt(text.data() + at, int(std::min<size_t>(text.size() - at, 4))));
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

size_t CharLengthBefore(std::u16string_view text, size_t end)
{
    // A lone surrogate counts as one unit.
    return end >= 2 && IsLowSurrogate(text[end - 1]) && IsHighSurrogate(text[end - 2]) ? 2 : 1;
}

size_t CharLengthAt(std::u16string_view text, size_t at)
{
    return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]) ? 2 : 1;
}

// A NUL byte in a view is a character of its own, as MbCharLengthAt would
// end the text there.
template <class Char>
int CountCharsOf(std::basic_string_view<Char> text, int limit)
{
    int count = 0;
    // Counting stops once limit is reached, so a caller can find out whether the text is longer
    // than n characters without counting all of it.
    for (size_t at = 0; at < text.size() && count < limit; ++count)
        at += text[at] ? CharLengthAt(text, at) : 1;
    return count;
}

template <class Char>
std::basic_string<Char> CutMiddleOf(std::basic_string_view<Char> text, int maxChars, std::basic_string_view<Char> dots)
{
    if (maxChars <= 0)
        return {};
    // Passing maxChars + 1 scans only far enough to tell whether the text is over the limit.
    if (CountCharsOf(text, maxChars + 1) <= maxChars)
        return std::basic_string<Char>(text);
    if (maxChars == 1)
        return std::basic_string<Char>(dots);
    // The dots take up one character. For maxChars 5, two characters come from the start and two
    // from the end.
    const int head = maxChars / 2, tail = maxChars - 1 - head;
    size_t headEnd = 0, tailStart = text.size();
    for (int i = 0; i < head; ++i)
        headEnd += text[headEnd] ? CharLengthAt(text, headEnd) : 1;
    for (int i = 0; i < tail; ++i)
        tailStart -= CharLengthBefore(text, tailStart);
    std::basic_string<Char> cut(text.substr(0, headEnd));
    cut += dots;
    cut += text.substr(tailStart);
    return cut;
}

} // namespace

int CountChars(std::string_view text, int limit) { return CountCharsOf(text, limit); }

int CountChars(std::u16string_view text, int limit) { return CountCharsOf(text, limit); }

std::string CutMiddle(std::string_view text, int maxChars)
{
    return CutMiddleOf(text, maxChars, std::string_view("\xE2\x80\xA6"));
}

std::u16string CutMiddle(std::u16string_view text, int maxChars)
{
    return CutMiddleOf(text, maxChars, std::u16string_view(u"\u2026"));
}

int MbCharLength(unsigned char lead)
{
    // The length is judged by the lead byte alone, without checking the continuation bytes; ASCII,
    // continuation and refused lead bytes all give 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

int MbCharLengthAt(const char* text, int available)
{
    // The result is 0 for no text, no room or a NUL, so scans stop at a terminator.
    if (!text || available <= 0 || *text == 0)
        return 0;
    char32_t cp;
    const int len = DecodeOne(reinterpret_cast<const unsigned char*>(text), available, cp);
    return len ? len : 1;
}

int MbFitLength(const char* text, int room)
{
    const int len = text ? int(std::strlen(text)) : 0;
    int n = 0;
    while (n < len) {
        const int step = MbCharLengthAt(text + n, len - n);
        // Example: 'ab' followed by a three-byte character with room 4 gives 2, because the whole
        // character would need 5 bytes.
        if (n + step > room)
            break;
        n += step;
    }
    return n;
}

std::u16string Utf8ToUtf16(const char* text, int length)
{
    std::u16string out;
    if (!text)
        return out;
    const int n = length < 0 ? int(std::strlen(text)) : length;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    out.reserve(n);
    for (int i = 0; i < n;) {
        char32_t cp;
        const int len = DecodeOne(s + i, n - i, cp);
        if (len == 0) {
            // Each bad byte becomes its own replacement, and decoding then resumes at the next
            // byte.
            out += kReplacement;
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Example: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and then 0xDE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(const WCHAR* text, int length)
{
    std::string out;
    if (!text)
        return out;
    int n = length;
    if (n < 0)
        for (n = 0; text[n]; ++n) {}
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

int _mbscmp(const unsigned char* a, const unsigned char* b)
{
    // strcmp compares unsigned bytes, so UTF-8 strings sort in code point order.
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}
