/*
 * Moves a script File object's characters between UTF-16 text and the bytes of a regular file.
 * Writing encodes the text for the file's type and passes it through PutBytes. Reading pulls bytes
 * through NextByte, which first drains m_pending and then calls getc within m_readable, and
 * ReadCodePoint decodes them. Bytes taken ahead of the characters handed out stay in m_pending or
 * as m_pushedBack. Position, PrepareWrite and SetPosition all account for those bytes. PrepareRead
 * and PrepareWrite run before each change of direction, because standard I/O needs a flush or a
 * seek between reading and writing.
 */
#include "Scripting/ScriptFile.h"
#include "Scripting/Utf8Sequence.h"

#include "Platform/CheckedOpen.h"
#include "Platform/FileSystem.h"
#include "Platform/TextConv.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Stands for each malformed part that is read, and for a lone surrogate written to a UTF-8 file.
constexpr long kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendCodePoint(std::u16string& text, long cp)
{
    // Example: U+1F600 less 0x10000 is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
    // 0x200 = 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        text += char16_t(0xD800 + (cp >> 10));
        text += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
        text += char16_t(cp);
    }
}

// The code point at text[i], a surrogate pair taken whole (i moves to its
// second unit); a lone surrogate gives -1.
long CodePointAt(const std::u16string& text, size_t& i)
{
    const char16_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        ++i;
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((long(u) - 0xD800) << 10) + (text[i] - 0xDC00);
    }
    return IsHighSurrogate(u) || IsLowSurrogate(u) ? -1 : u;
}

// cp must not be negative, because callers replace -1 with kReplacement first. Example: U+00E9
// gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void AppendUtf8(std::string& bytes, long cp)
{
    if (cp < 0x80) {
        bytes += char(cp);
    } else if (cp < 0x800) {
        bytes += char(0xC0 | (cp >> 6));
        bytes += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        bytes += char(0xE0 | (cp >> 12));
        bytes += char(0x80 | ((cp >> 6) & 0x3F));
        bytes += char(0x80 | (cp & 0x3F));
    } else {
        bytes += char(0xF0 | (cp >> 18));
        bytes += char(0x80 | ((cp >> 12) & 0x3F));
        bytes += char(0x80 | ((cp >> 6) & 0x3F));
        bytes += char(0x80 | (cp & 0x3F));
    }
}

std::string Encode(const std::u16string& text, FileType type)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unicode files store each UTF-16 unit low byte first, and surrogates are stored unit by
        // unit with no pairing.
        if (type == FileType::Unicode) {
            bytes += char(text[i] & 0xFF);
            bytes += char(text[i] >> 8);
            continue;
        }
        // CodePointAt may move i onto a low surrogate, so the loop's ++i then lands on the next
        // character.
        const long cp = CodePointAt(text, i);
        // Text files get '?' both above U+00FF and for a lone surrogate (-1); UTF-8 files turn
        // U+2028 and U+2029 into a line feed.
        if (type == FileType::Text)
            bytes += cp >= 0 && cp <= 0xFF ? char(cp) : '?';
        else if (cp == 0x2028 || cp == 0x2029)
            bytes += '\n';
        else
            AppendUtf8(bytes, cp < 0 ? kReplacement : cp);
    }
    return bytes;
}

bool Accessible(const std::string& path, int mode)
{
    // An empty path is refused without asking the system.
    return !path.empty() && access(path.c_str(), mode) == 0;
}

// The open(2) flags of a standard I/O mode, as fopen takes them.
int OpenFlags(const std::string& stdioMode)
{
    // stdioMode comes from StdioMode here, so its first character is 'r', 'w' or 'a'. Example:
    // "a+b" gives O_RDWR | O_CREAT | O_APPEND.
    const bool both = stdioMode.find('+') != std::string::npos;
    if (stdioMode[0] == 'r')
        return both ? O_RDWR : O_RDONLY;
    // OpenRegularFile applies the O_TRUNC for 'w' only after the file has proved regular.
    return (both ? O_RDWR : O_WRONLY) | O_CREAT | (stdioMode[0] == 'w' ? O_TRUNC : O_APPEND);
}

bool WriteWhole(int fd, const char* bytes, size_t count)
{
    // A partial write moves on and EINTR retries; a write of zero bytes or an error gives false.
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

} // namespace

// 'r' is looked for before 'w' and 'a', wherever it stands, so "wr" opens for reading only.
FileMode ScriptFile::ParseMode(const std::string& text)
{
    FileMode mode;
    if (text.find('r') != std::string::npos)
        mode.bits = FileModeRead;
    else if (text.find('w') != std::string::npos)
        mode.bits = FileModeWrite | FileModeCreate | FileModeTruncate;
    else if (text.find('a') != std::string::npos)
        mode.bits = FileModeAppend | FileModeCreate;
    // A "+" with none of r, w or a leaves the bits at 0, which StdioMode turns into no mode.
    if (mode.bits && text.find('+') != std::string::npos)
        mode.bits |= FileModeRead | FileModeWrite;
    // Example: "w+" gives Read, Write, Create, Truncate and ReadWrite.
    if ((mode.bits & FileModeRead) && (mode.bits & FileModeWrite))
        mode.bits |= FileModeReadWrite;
    if (text.find('u') != std::string::npos)
        mode.type = FileType::Utf8;
    else if (text.find('b') != std::string::npos)
        mode.type = FileType::Unicode;
    return mode;
}

std::string ScriptFile::StdioMode(unsigned bits)
{
    const bool reads = bits & (FileModeRead | FileModeReadWrite);
    const bool writes = bits & (FileModeWrite | FileModeReadWrite | FileModeAppend);
    // Append is checked before Truncate. Write alone, with neither Read nor Truncate, reaches the
    // empty result, and Open then fails.
    if (bits & FileModeAppend)
        return reads ? "a+b" : "ab";
    if (bits & FileModeTruncate)
        return reads ? "w+b" : "wb";
    if (reads)
        return writes ? "r+b" : "rb";
    return std::string();
}

FileResult ScriptFile::Open(const FileMode& mode)
{
    if (m_stream)
        Close();
    struct stat st;
    // A directory gives a warning rather than an error, and the stream stays closed.
    if (!m_path.empty() && stat(m_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return FileResult::Warning(m_path + " seems to be a directory, there is no point in trying to open it, proceeding");
    const std::string stdioMode = StdioMode(mode.bits);
    if (m_path.empty() || stdioMode.empty())
        return FileResult::Error(FileErrOperation, "open", m_path);
    const int fd = OpenRegularFile(m_path.c_str(), OpenFlags(stdioMode));
    if (fd < 0)
        return FileResult::Error(FileErrOperation, "open", m_path);
    // fdopen takes the descriptor over; when it fails, the descriptor is closed here.
    m_stream = fdopen(fd, stdioMode.c_str());
    if (!m_stream) {
        ::close(fd);
        return FileResult::Error(FileErrOperation, "open", m_path);
    }
    m_mode = mode.bits;
    m_type = mode.type;
    // A fresh stream has nothing read ahead and no measured size.
    m_pendingCount = 0;
    m_pushedBack = -1;
    m_pushedBackBytes = 0;
    m_readable = 0;
    m_lastOp = LastOp::None;
    return FileResult::Success();
}

FileResult ScriptFile::Close()
{
    // The stream is given up even when fclose fails, and the path is cleared, so CanRead and
    // CanWrite then refuse.
    const bool failed = m_stream && std::fclose(m_stream) != 0;
    const std::string path = m_path;
    m_stream = nullptr;
    m_path.clear();
    m_mode = 0;
    m_type = FileType::Text;
    m_autoFlush = false;
    m_pendingCount = 0;
    m_pushedBack = -1;
    m_pushedBackBytes = 0;
    m_readable = 0;
    m_lastOp = LastOp::None;
    return failed ? FileResult::Error(FileErrOperation, "close", path) : FileResult::Success();
}

bool ScriptFile::CanRead() const
{
    // While open, the mode must allow the operation; in both states the path must also pass
    // access().
    if (m_stream && !(m_mode & (FileModeRead | FileModeReadWrite)))
        return false;
    return Accessible(m_path, R_OK);
}

bool ScriptFile::CanWrite() const
{
    if (m_stream && !(m_mode & (FileModeWrite | FileModeReadWrite | FileModeAppend)))
        return false;
    return Accessible(m_path, W_OK);
}

int ScriptFile::NextByte()
{
    // Bytes kept back are handed out first, oldest first.
    if (m_pendingCount > 0) {
        const unsigned char b = m_pending[0];
        for (int i = 1; i < m_pendingCount; ++i)
            m_pending[i - 1] = m_pending[i];
        --m_pendingCount;
        return b;
    }
    // Once m_readable reaches 0, the size is measured again. A file that grew goes on reading, and
    // one that reports size 0 gives -1 at once.
    if (m_readable <= 0 && !MeasureReadable())
        return -1;
    const int b = std::getc(m_stream);
    if (b >= 0)
        --m_readable;
    return b;
}

bool ScriptFile::MeasureReadable()
{
    struct stat status;
    const long here = std::ftell(m_stream);
    if (here < 0 || fstat(fileno(m_stream), &status) != 0)
        return false;
    // ftell counts bytes already taken from the stream. Example: size 10 at offset 4 leaves 6.
    m_readable = status.st_size - here;
    return m_readable > 0;
}

// Inserts at the front, so bytes unread in reverse order come back in their file order; m_pending
// holds 3.
void ScriptFile::UnreadByte(unsigned char b)
{
    for (int i = m_pendingCount; i > 0; --i)
        m_pending[i] = m_pending[i - 1];
    m_pending[0] = b;
    ++m_pendingCount;
}

// A continuation byte that does not fit is put back and read again as a lead. Example: E2 82 41
// gives U+FFFD with bytes 2, then 'A'.
long ScriptFile::DecodeUtf8(int lead, int& bytes)
{
    bytes = 1;
    if (lead < 0x80)
        return lead;
    const int need = MbCharLength(static_cast<unsigned char>(lead));
    if (need == 1)
        return kReplacement;
    // Keeps the payload bits of the lead: 5, 4 or 3 for sequences of 2, 3 or 4 bytes.
    long cp = lead & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
    for (int i = 1; i < need; ++i) {
        const int b = NextByte();
        if (b < 0)
            return kReplacement;
        if (!Utf8Continues(static_cast<unsigned char>(lead), i, static_cast<unsigned char>(b))) {
            UnreadByte(static_cast<unsigned char>(b));
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
        ++bytes;
    }
    return cp;
}

// Gives -1 only when not even one byte is left; a trailing odd byte gives U+FFFD. A high surrogate
// not followed by a low one comes back alone, and what followed it is kept.
long ScriptFile::DecodeUnicode(int& bytes)
{
    const int lo = NextByte();
    if (lo < 0)
        return -1;
    const int hi = NextByte();
    bytes = 1;
    if (hi < 0)
        return kReplacement;
    bytes = 2;
    const char16_t unit = char16_t(lo | (hi << 8));
    if (!IsHighSurrogate(unit))
        return unit;
    const int lo2 = NextByte();
    if (lo2 < 0)
        return unit;
    const int hi2 = NextByte();
    if (hi2 < 0) {
        UnreadByte(static_cast<unsigned char>(lo2));
        return unit;
    }
    const char16_t second = char16_t(lo2 | (hi2 << 8));
    if (!IsLowSurrogate(second)) {
        // hi2 is unread first, so lo2 ends up at the front and is read first again.
        UnreadByte(static_cast<unsigned char>(hi2));
        UnreadByte(static_cast<unsigned char>(lo2));
        return unit;
    }
    bytes = 4;
    return 0x10000 + ((long(unit) - 0xD800) << 10) + (second - 0xDC00);
}

long ScriptFile::ReadCodePoint(int& bytes)
{
    // The character ReadLine took after a carriage return comes first, with its byte count, and
    // the stream is left alone.
    if (m_pushedBack >= 0) {
        const long cp = m_pushedBack;
        bytes = m_pushedBackBytes;
        m_pushedBack = -1;
        m_pushedBackBytes = 0;
        return cp;
    }
    PrepareRead();
    bytes = 0;
    if (m_type == FileType::Unicode)
        return DecodeUnicode(bytes);
    const int b = NextByte();
    if (b < 0)
        return -1;
    if (m_type == FileType::Utf8)
        return DecodeUtf8(b, bytes);
    bytes = 1;
    return b;
}

bool ScriptFile::Read(int count, std::u16string& text)
{
    text.clear();
    int bytes;
    for (int i = 0; i < count && m_stream; ++i) {
        const long cp = ReadCodePoint(bytes);
        if (cp < 0)
            break;
        AppendCodePoint(text, cp);
    }
    return !text.empty();
}

bool ScriptFile::ReadLine(std::u16string& line)
{
    line.clear();
    if (!m_stream)
        return false;
    int bytes;
    long cp = ReadCodePoint(bytes);
    if (cp < 0)
        return false;
    for (; cp >= 0; cp = ReadCodePoint(bytes)) {
        if (cp == '\n')
            break;
        // The character after CR is read to test for LF. Any other character is kept for the next
        // read, together with its byte count, so Position steps back over it.
        if (cp == '\r') {
            const long next = ReadCodePoint(bytes);
            if (next >= 0 && next != '\n') {
                m_pushedBack = next;
                m_pushedBackBytes = bytes;
            }
            break;
        }
        AppendCodePoint(line, cp);
    }
    // A last line with no line end still gives true; the next call finds -1 and gives false.
    return true;
}

void ScriptFile::PrepareRead()
{
    // Standard I/O needs a flush between a write and a following read.
    if (m_lastOp == LastOp::Write)
        std::fflush(m_stream);
    m_lastOp = LastOp::Read;
}

void ScriptFile::PrepareWrite()
{
    // Writing can change the size, so the next read measures it again.
    m_readable = 0;
    if (m_lastOp == LastOp::Read) {
        const long ahead = m_pendingCount + (m_pushedBack >= 0 ? m_pushedBackBytes : 0);
        // Steps back over the bytes read ahead, so the write lands at Position. Example: CR
        // followed by 'x' in a text file leaves one byte to step back.
        std::fseek(m_stream, -ahead, SEEK_CUR);
        m_pendingCount = 0;
        m_pushedBack = -1;
        m_pushedBackBytes = 0;
    }
    m_lastOp = LastOp::Write;
}

FileResult ScriptFile::PutBytes(const std::string& bytes)
{
    if (!m_stream)
        return FileResult::Error(FileErrWrite, m_path);
    PrepareWrite();
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_stream) != bytes.size())
        return FileResult::Error(FileErrWrite, m_path);
    return FileResult::Success();
}

FileResult ScriptFile::Write(const std::u16string& text)
{
    return PutBytes(Encode(text, m_type));
}

FileResult ScriptFile::WriteLineEnd()
{
    // The line end is a single 0A in text and UTF-8 files, and 0A 00 in unicode files.
    FileResult result = PutBytes(Encode(u"\n", m_type));
    if (result.Ok() && m_autoFlush && std::fflush(m_stream) != 0)
        result = FileResult::Error(FileErrWrite, m_path);
    return result;
}

void ScriptFile::Flush()
{
    if (m_stream)
        std::fflush(m_stream);
}

long long ScriptFile::Position() const
{
    if (!m_stream)
        return -1;
    const long offset = std::ftell(m_stream);
    if (offset < 0)
        return -1;
    // Bytes read ahead but not yet handed out count as not read.
    return offset - m_pendingCount - (m_pushedBack >= 0 ? m_pushedBackBytes : 0);
}

bool ScriptFile::SetPosition(long long offset)
{
    if (!m_stream || offset < 0 || std::fseek(m_stream, long(offset), SEEK_SET) != 0)
        return false;
    m_pendingCount = 0;
    m_pushedBack = -1;
    m_pushedBackBytes = 0;
    // The bytes kept back belong to the old offset, so they are dropped.
    m_readable = 0;
    m_lastOp = LastOp::None;
    return true;
}

bool ScriptFile::Seek(int count)
{
    const long long here = Position();
    // A unicode character takes 2 bytes, so Seek(-3) moves back 6 bytes; SetPosition refuses an
    // offset below 0.
    return here >= 0 && SetPosition(here + (m_type == FileType::Unicode ? 2LL : 1LL) * count);
}

FileResult ScriptFile::CopyTo(const std::string& dest)
{
    struct stat from, to;
    if (m_path.empty() || stat(m_path.c_str(), &from) != 0)
        return FileResult::Error(FileErrStatus, m_path);
    // The same device and inode mean the same file, which the truncating open below would empty.
    if (stat(dest.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino)
        return FileResult::Error(FileErrCopyWrite, dest);
    // Bytes still in the stream's buffer reach the file before it is copied.
    Flush();
    const int in = OpenRegularFile(m_path.c_str(), O_RDONLY);
    if (in < 0)
        return FileResult::Error(FileErrCopyRead, m_path);
    const int out = OpenRegularFile(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0) {
        ::close(in);
        return FileResult::Error(FileErrOperation, "open", dest);
    }
    FileResult result;
    // The copy ends at the size the file had when it was opened.
    long long left = fstat(in, &from) == 0 ? from.st_size : 0;
    std::vector<char> chunk(65536);
    while (left > 0) {
        const ssize_t n = ::read(in, chunk.data(), size_t(std::min<long long>(left, chunk.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result = FileResult::Error(FileErrCopyRead, m_path);
        // A read of zero bytes, when the file has shrunk, ends the copy without an error.
        if (n <= 0)
            break;
        if (!WriteWhole(out, chunk.data(), size_t(n))) {
            result = FileResult::Error(FileErrCopyWrite, dest);
            break;
        }
        left -= n;
    }
    ::close(in);
    // A close failure is reported only when no earlier step failed.
    if (::close(out) != 0 && result.Ok())
        result = FileResult::Error(FileErrOperation, "close", dest);
    return result;
}

FileResult ScriptFile::RenameTo(const std::string& dest)
{
    // Needs a stored path with the stream closed.
    if (m_stream)
        return FileResult::Error(FileErrMustBeClosed, "renameTo");
    if (m_path.empty())
        return FileResult::Error(FileErrMustBeOpen, "renameTo");
    if (!MoveFile(m_path.c_str(), dest.c_str()))
        return FileResult::Error(FileErrRename, m_path, dest);
    m_path = dest;
    return FileResult::Success();
}
