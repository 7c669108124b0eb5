#include "Pub/XmlFile.h"

#include "Platform/CString.h"
#include "Platform/File.h"
#include "Platform/TextConv.h"
#include "Pub/TextHelpers.h"
#include "Pub/XmlChars.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct XmlEntity {
    char ch;
    const char* text;
};

// One table for both directions.
const XmlEntity XmlEntityTable[] = {
    {'&', "&amp;"},  {'"', "&quot;"},  {'\'', "&apos;"}, {'\r', "&#x0D;"},
    {'\n', "&#x0A;"}, {'\t', "&#x09;"}, {'<', "&lt;"},    {'>', "&gt;"},
};

// U+FFFD, in place of a malformed byte and, when writing, of a character
// XML 1.0 forbids.
const char kReplacement[] = "\xEF\xBF\xBD";

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The input bytes markup reading acts on; every other byte joins the markup
// as it stands.
constexpr std::array<bool, 256> kMarkupStop = [] {
    std::array<bool, 256> stop{};
    for (unsigned char c : {'<', '>', '\r', '\n', '\t'})
        stop[c] = true;
    return stop;
}();

// The number of bytes at the start of in[0, n) that markup reading takes as
// they stand. Eight bytes at a time are passed over when no byte is below
// 0x0E (tab, LF, CR) and none is 0x3E once bit 1 is set ('<', '>'). Both
// word tests tell exactly whether such a byte exists, so a word that passes
// holds no byte of kMarkupStop; one that fails is looked at byte by byte.
int PlainMarkupLength(const char* in, int n)
{
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t word;
        std::memcpy(&word, in + k, sizeof word);
        const uint64_t angle = (word | ones * 0x02) ^ (ones * 0x3E);
        if (((word - ones * 0x0E) & ~word & highs) | ((angle - ones) & ~angle & highs))
            break;
    }
    while (k < n && !kMarkupStop[static_cast<unsigned char>(in[k])])
        ++k;
    return k;
}

const char* EntityOf(char ch)
{
    for (const XmlEntity& e : XmlEntityTable)
        if (e.ch == ch)
            return e.text;
    return nullptr;
}

// The bytes that sanitizing copies as they stand and that start no entity:
// 0x01 to 0x7F but "&".
constexpr std::array<bool, 256> kPlainAscii = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x01; c < 0x80; ++c)
        plain[size_t(c)] = c != '&';
    return plain;
}();

// Appends the well-formed UTF-8 of bytes[0, n), each malformed byte as U+FFFD
// and each zero byte dropped. Returns where in out the first "&" appended
// lies, npos when none was, so that a text without entities is not scanned
// for them again.
size_t AppendSanitized(std::string& out, const char* bytes, int n)
{
    size_t ampersand = std::string::npos;
    for (int i = 0; i < n;) {
        int plain = i;
        while (plain < n && kPlainAscii[static_cast<unsigned char>(bytes[plain])])
            ++plain;
        out.append(bytes + i, size_t(plain - i));
        i = plain;
        if (i == n)
            break;
        if (bytes[i] == '&') {
            if (ampersand == std::string::npos)
                ampersand = out.size();
            out += '&';
            ++i;
            continue;
        }
        const int step = MbCharLengthAt(bytes + i, n - i);
        if (step == 0) { // an embedded zero byte
            ++i;
            continue;
        }
        if (step == 1) // a byte of 0x80 or more that starts no sequence
            out += kReplacement;
        else
            out.append(bytes + i, size_t(step));
        i += step;
    }
    return ampersand;
}

// Replaces each entity of the table, once, by its character, from the "&" at
// from on. In place: a character is shorter than its entity, so what is
// written never overtakes what is still to be read.
void DecodeEntities(std::string& text, size_t from)
{
    size_t out = from;
    for (size_t i = from; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const XmlEntity& e : XmlEntityTable) {
                const size_t len = std::strlen(e.text);
                if (text.compare(i, len, e.text) == 0) {
                    text[out++] = e.ch;
                    i += len;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            text[out++] = text[i++];
    }
    text.resize(out);
}

// A tag name read by ReadNextNode holds fewer than NameSize bytes, so it is
// copied whole, with no cut at a character boundary to look for.
void CopyName(char* to, const char* name)
{
    std::memcpy(to, name, std::strlen(name) + 1);
}

bool EqualNoCase(const char* a, const char* b)
{
    return CString(a).CompareNoCase(b) == 0;
}

} // namespace

CXmlFile::CXmlFile()
{
    m_name[0] = 0;
    m_lastStart[0] = 0;
    m_stack.reserve(10);
}

CXmlFile::~CXmlFile()
{
    Close();
}

void CXmlFile::Reset()
{
    m_kind = 0;
    m_attrState = 0;
    m_name[0] = 0;
    m_value.clear();
    m_pendingEnd = FALSE;
    m_inStartTag = FALSE;
    m_markup.Clear();
    m_stack.clear();
    m_lastStart[0] = 0;
    m_in = m_block;
    m_readPos = 0;
    m_blockBytes = 0;
    m_writePos = 0;
    m_insideTag = FALSE;
    m_writeFailed = FALSE;
    m_writtenHash = kHashStart;
}

BOOL CXmlFile::Open(const char* path, int mode)
{
    Close();
    if (mode != XML_READ && mode != XML_WRITE)
        return FALSE;
    Reset();
    std::unique_ptr<CFile> file(new CFile);
    const UINT flags = mode == XML_WRITE
        ? CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary
        : CFile::modeRead | CFile::regularOnly | CFile::shareDenyWrite | CFile::typeBinary;
    if (!file->Open(path, flags))
        return FALSE;
    m_file = std::move(file);
    m_mode = mode;
    if (mode == XML_READ && !ReadHeader()) {
        Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CXmlFile::OpenBytes(std::string bytes)
{
    Close();
    if (bytes.size() > size_t(INT_MAX))
        return FALSE;
    Reset();
    m_bytes = std::move(bytes);
    m_in = m_bytes.data();
    m_blockBytes = int(m_bytes.size());
    m_mode = XML_READ;
    if (!ReadHeader()) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CXmlFile::Close()
{
    // A closed reader hands out nothing more, from memory or from a file.
    std::string().swap(m_bytes);
    m_in = m_block;
    m_readPos = m_blockBytes = 0;
    if (!m_file)
        return;
    if (m_mode == XML_WRITE) {
        Flush();
        m_file->Close();
        if (m_file->HasWriteError())
            m_writeFailed = TRUE;
    } else {
        m_file->Close();
    }
    m_file.reset();
}

BOOL CXmlFile::WriteFailed() const
{
    return m_writeFailed || (m_file && m_file->HasWriteError());
}

BOOL CXmlFile::FillBlock()
{
    if (m_readPos < m_blockBytes)
        return TRUE;
    if (!m_file || m_mode != XML_READ)
        return FALSE;
    if (!m_input)
        m_input.reset(new (std::nothrow) char[InputBlockSize]);
    char* const block = m_input ? m_input.get() : m_block;
    m_in = block;
    m_blockBytes = int(m_file->Read(block, m_input ? InputBlockSize : BlockSize));
    m_readPos = 0;
    if (m_blockBytes <= 0) {
        m_blockBytes = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL CXmlFile::ReadByte(char& out)
{
    if (!FillBlock())
        return FALSE;
    out = m_in[m_readPos++];
    return TRUE;
}

int CXmlFile::ReadMarkup(long long limit)
{
    m_markup.Clear();
    long long left = limit;
    while (left > 0 && FillBlock()) {
        const char* const in = m_in + m_readPos;
        const int available = int(std::min<long long>(m_blockBytes - m_readPos, left));
        const int k = PlainMarkupLength(in, available);
        m_markup.Append(in, k);
        if (k == available) {
            m_readPos += k;
            left -= k;
            continue;
        }
        const char c = in[k];
        m_readPos += k + 1;
        left -= k + 1;
        if (c == '\t') {
            m_markup.Push(' ');
        } else if (c == '<') {
            if (!m_insideTag) {
                m_insideTag = TRUE;
                if (m_markup.Count() > 0)
                    return XML_TEXT;
            }
        } else if (c == '>') {
            if (m_insideTag) {
                m_insideTag = FALSE;
                return XML_START;
            }
        }
    }
    m_markup.Clear();
    return XML_OTHER;
}

BOOL CXmlFile::ReadHeader()
{
    char c;
    if (ReadByte(c)) {
        if (static_cast<unsigned char>(c) == 0xEF) {
            char b, f;
            if (!ReadByte(b) || !ReadByte(f) || static_cast<unsigned char>(b) != 0xBB ||
                static_cast<unsigned char>(f) != 0xBF)
                return FALSE;
        } else {
            m_readPos = 0; // the first block is still loaded: start again at its first byte
        }
    }
    // A device or a file that is no XML must not be read without end.
    if (ReadMarkup(HeaderLimit) == XML_OTHER)
        return FALSE;
    const char* const expected[] = {"?xml", "version=\"1.0\"", "encoding=\"UTF-8\"?"};
    char token[64];
    for (const char* want : expected) {
        m_markup.ReadToken(token, sizeof token, " ", nullptr);
        if (!EqualNoCase(token, want))
            return FALSE;
    }
    m_markup.Clear();
    return TRUE;
}

void CXmlFile::SetValue(int first, int end)
{
    m_value.clear();
    int length = 0;
    const char* run = m_markup.Run(first, length);
    if (!run || end <= first)
        return;
    size_t ampersand;
    if (end - first <= length) {
        ampersand = AppendSanitized(m_value, run, end - first);
    } else {
        // A character may straddle two blocks: sanitize a contiguous copy.
        std::string raw;
        for (int at = first; at < end && (run = m_markup.Run(at, length)) != nullptr; at += length)
            raw.append(run, size_t(std::min(length, end - at)));
        ampersand = AppendSanitized(m_value, raw.data(), int(raw.size()));
    }
    if (ampersand != std::string::npos)
        DecodeEntities(m_value, ampersand);
}

BOOL CXmlFile::ReadNextNode()
{
    if (!Reading())
        return FALSE;
    if (m_pendingEnd || m_attrState == 3) {
        m_pendingEnd = FALSE;
        m_attrState = 2;
        m_inStartTag = FALSE;
        m_kind = XML_END;
        std::memcpy(m_name, m_lastStart, NameSize);
        m_value.clear();
        return TRUE;
    }
    const int scanned = ReadMarkup();
    m_inStartTag = FALSE;
    m_attrState = 2;
    m_name[0] = 0;
    m_value.clear();
    if (scanned == XML_OTHER)
        return FALSE;
    if (scanned == XML_TEXT) {
        m_kind = XML_TEXT;
        SetValue(0, m_markup.Count());
        return TRUE;
    }
    // A tag name keeps at most 63 bytes; an end tag's token has room for one
    // more, the byte its "/" took.
    constexpr int kTokenSize = 64;
    static_assert(kTokenSize < NameSize, "a tag name fits a name buffer whole");
    char token[kTokenSize + 1];
    if (m_markup.ReadToken(token, kTokenSize, " \t", nullptr) == 0)
        return FALSE;
    if (token[0] == '/') {
        const size_t length = std::strlen(token);
        char next;
        if (length == kTokenSize - 1 && m_markup.GetAt(m_markup.GetCursor(), next) && next != ' ' && next != '\t') {
            token[length] = next;
            token[length + 1] = 0;
        }
        m_kind = XML_END;
        CopyName(m_name, token[1] ? token + 1 : m_lastStart);
        return TRUE;
    }
    if (token[0] == '!') {
        m_kind = token[1] == '-' && token[2] == '-' ? XML_COMMENT : XML_OTHER;
        return TRUE;
    }
    // A start tag whose last byte before blanks is "/" closes its element.
    // Dropping the "/" up front gives the end node whether or not the
    // attributes are read.
    char last;
    while (m_markup.GetAt(m_markup.Count() - 1, last) && last == ' ')
        m_markup.Truncate(m_markup.Count() - 1);
    if (m_markup.GetAt(m_markup.Count() - 1, last) && last == '/') {
        const size_t length = std::strlen(token);
        if (m_markup.GetCursor() >= m_markup.Count() && length > 0 && token[length - 1] == '/')
            token[length - 1] = 0;
        else
            m_markup.Truncate(m_markup.Count() - 1);
        m_pendingEnd = TRUE;
    }
    m_kind = XML_START;
    m_inStartTag = TRUE;
    m_attrState = 0;
    CopyName(m_name, token);
    CopyName(m_lastStart, token);
    return TRUE;
}

BOOL CXmlFile::NameIs(const char* name) const
{
    return EqualNoCase(m_name, name);
}

BOOL CXmlFile::ReadNextAttribute()
{
    if (!Reading() || !m_inStartTag || m_attrState == 3 || m_markup.Count() == 0)
        return FALSE;
    m_kind = XML_OTHER;
    m_name[0] = 0;
    m_value.clear();
    char stop = 0;
    char token[NameSize];
    const int length = m_markup.ReadToken(token, sizeof token, " \t=/", &stop);
    if (stop == '/') {
        // The element ends here; its end node comes once, from the next read.
        m_kind = XML_CLOSED;
        m_attrState = 3;
        m_pendingEnd = FALSE;
        return FALSE;
    }
    if (length == 0) {
        if (m_pendingEnd)
            m_kind = XML_CLOSED;
        m_attrState = 2;
        return FALSE;
    }
    std::memcpy(m_name, token, size_t(length) + 1);
    if (stop == '=') {
        char c;
        int pos = m_markup.Skip(m_markup.GetCursor(), ' ');
        int first = pos;
        int end;
        if (m_markup.GetAt(pos, c) && (c == '"' || c == '\'')) {
            first = pos + 1;
            end = m_markup.Find(first, c);
            pos = end + 1;
        } else {
            end = m_markup.Find(pos, ' ');
            pos = end;
        }
        SetValue(first, end);
        m_markup.SetCursor(pos < m_markup.Count() ? pos : m_markup.Count());
    }
    m_attrState = 0;
    return TRUE;
}

void CXmlFile::Put(char byte)
{
    if (m_writePos == BlockSize)
        Flush();
    m_block[m_writePos++] = byte;
}

void CXmlFile::PutRaw(const char* text)
{
    for (; text && *text; ++text)
        Put(*text);
}

int ForbiddenXmlCharLength(const char* text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (!s || !*s)
        return 0;
    if (s[0] < 0x20 && s[0] != '\t' && s[0] != '\r' && s[0] != '\n')
        return 1;
    return s[0] == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF) ? 3 : 0;
}

bool HoldsForbiddenXmlChar(const char* text)
{
    for (; text && *text; ++text) {
        if (ForbiddenXmlCharLength(text))
            return true;
    }
    return false;
}

void CXmlFile::PutEncoded(const char* text)
{
    if (!text)
        return;
    std::string clean;
    AppendSanitized(clean, text, int(std::strlen(text)));
    for (size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        if (const char* entity = EntityOf(c)) {
            PutRaw(entity);
        } else if (const int forbidden = ForbiddenXmlCharLength(clean.c_str() + i)) {
            PutRaw(kReplacement);
            i += size_t(forbidden - 1);
        } else {
            Put(c);
        }
    }
}

void CXmlFile::Flush()
{
    if (!Writing() || m_writePos == 0)
        return;
    m_writtenHash = HashBytes(m_block, size_t(m_writePos), m_writtenHash);
    m_file->Write(m_block, UINT(m_writePos));
    m_writePos = 0;
}

const std::string& CXmlFile::Head()
{
    static const std::string head = std::string("\xEF\xBB\xBF") + kDeclaration;
    return head;
}

void CXmlFile::WriteHeader()
{
    if (!Writing())
        return;
    PutRaw(Head().c_str());
}

void CXmlFile::CloseStartTag(const char* after)
{
    if (!m_stack.empty() && !m_stack.back().content) {
        m_stack.back().content = TRUE;
        PutRaw(">");
        PutRaw(after);
    }
}

void CXmlFile::BeginElement(const char* name)
{
    if (!Writing())
        return;
    CloseStartTag("\r\n");
    Put('<');
    PutRaw(name);
    OpenElement e;
    SafeStrCopy(e.name, name, NameSize);
    e.content = FALSE;
    m_stack.push_back(e);
}

void CXmlFile::EndElement()
{
    if (!Writing() || m_stack.empty())
        return;
    if (m_stack.back().content) {
        PutRaw("</");
        PutRaw(m_stack.back().name);
        PutRaw(">\r\n");
    } else {
        PutRaw("/>\r\n");
    }
    m_stack.pop_back();
}

void CXmlFile::PutAttributeStart(const char* name)
{
    Put(' ');
    PutRaw(name);
    PutRaw("=\"");
}

void CXmlFile::WriteAttribute(const char* name, const char* text)
{
    if (!Writing())
        return;
    PutAttributeStart(name);
    PutEncoded(text);
    Put('"');
}

void CXmlFile::PutAttributeRaw(const char* name, const char* text)
{
    if (!Writing())
        return;
    PutAttributeStart(name);
    PutRaw(text);
    Put('"');
}

void CXmlFile::WriteAttributeInt(const char* name, int value)
{
    CString text;
    text.Format("%d", value);
    PutAttributeRaw(name, text);
}

void CXmlFile::WriteAttributeHex(const char* name, int value)
{
    char text[HexTextSize];
    FormatHex(value, text, sizeof text);
    PutAttributeRaw(name, text);
}

void CXmlFile::WriteAttributeBool(const char* name, BOOL flag)
{
    PutAttributeRaw(name, flag ? "TRUE" : "FALSE");
}

void CXmlFile::WriteAttributeHex4(const char* name, int a, int b, int c, int d)
{
    if (!Writing())
        return;
    PutAttributeStart(name);
    const int values[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        char text[HexTextSize];
        FormatHex(values[i], text, sizeof text);
        if (i)
            Put(',');
        PutRaw(text);
    }
    Put('"');
}

void CXmlFile::WriteAttributeRect(const char* name, const RECT& rect)
{
    WriteAttributeHex4(name, rect.left, rect.top, rect.right, rect.bottom);
}

void CXmlFile::WriteText(const char* text)
{
    if (!Writing())
        return;
    CloseStartTag("");
    PutEncoded(text);
}

void CXmlFile::WriteComment(const char* text)
{
    if (!Writing())
        return;
    CloseStartTag("");
    PutRaw("<!-- ");
    PutEncoded(text);
    PutRaw(" -->\r\n");
}

BOOL ParseBool(const char* text)
{
    return text && (EqualNoCase(text, "true") || std::strcmp(text, "1") == 0);
}

void ParseHex4(const char* text, int& a, int& b, int& c, int& d)
{
    int* const out[] = {&a, &b, &c, &d};
    const char* p = text ? text : "";
    for (int* value : out) {
        char part[16];
        int n = 0;
        for (; *p && *p != ','; ++p)
            if (n < 15)
                part[n++] = *p;
        part[n] = 0;
        *value = ParseHex(part);
        if (*p == ',')
            ++p;
    }
}
