/*
 * Path helpers on strings: each path function first turns backslashes into slashes, so both
 * separate folders and results use '/'. The file name starts after the last slash, and the
 * extension at the last dot that comes after the name's first character. Only a leading slash or
 * backslash makes a path absolute. PathAbsolute and PathFromFolder normalize lexically with
 * std::filesystem, and DeleteDirTree removes a folder with all it holds.
 */
#include "Pub/Paths.h"

#include "Platform/FileFind.h"
#include "Platform/FileSystem.h"

#include <cstring>
#include <filesystem>

namespace {

CString Slashed(const char* path)
{
    CString s(path);
    s.Replace('\\', '/');
    return s;
}

int LastSeparator(const CString& path)
{
    return path.ReverseFind('/');
}

// Index of the extension dot within the file name of path, or -1.
int ExtensionDot(const CString& path)
{
    const int name = LastSeparator(path) + 1;
    const int dot = path.ReverseFind('.');
    return dot > name ? dot : -1;
}

} // namespace

BOOL PathIsAbsolute(const char* path)
{
    const CString p(path);
    return !p.IsEmpty() && (p[0] == '/' || p[0] == '\\');
}

CString PathJoin(const char* dir, const char* name)
{
    // An absolute name stands alone, and an empty dir gives an empty result rather than name.
    if (PathIsAbsolute(name))
        return Slashed(name);
    CString result = Slashed(dir);
    if (result.IsEmpty())
        return result;
    if (result[result.GetLength() - 1] != '/')
        result += '/';
    result += Slashed(name);
    return result;
}

CString PathAbsolute(const char* path)
{
    const CString p = Slashed(path);
    if (p.IsEmpty() || PathIsAbsolute(p))
        return p;
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error)
        return p;
    // Normalized lexically, so a/../b becomes the current folder followed by /b; with no current
    // folder the path is returned as given.
    return CString((cwd / p.GetString()).lexically_normal().generic_string().c_str());
}

CString PathDir(const char* path)
{
    const CString p = Slashed(path);
    const int sep = LastSeparator(p);
    // No separator gives an empty string, as does /x, whose slash is at 0.
    return sep < 0 ? CString() : p.Left(sep);
}

CString PathTitle(const char* path)
{
    const CString p = Slashed(path);
    const int start = LastSeparator(p) + 1;
    const int dot = ExtensionDot(p);
    return dot < 0 ? p.Mid(start) : p.Mid(start, dot - start);
}

CString PathRelative(const char* base, const char* path)
{
    const CString b = Slashed(base);
    const CString p = Slashed(path);
    // The path is unchanged when it is no longer than the base or does not start with it; base /p
    // or /p/ with path /p/a gives a.
    if (b.IsEmpty() || p.GetLength() <= b.GetLength())
        return p;
    if (p.Left(b.GetLength()) != b)
        return p;
    if (b[b.GetLength() - 1] == '/')
        return p.Mid(b.GetLength());
    // The base must end at a folder boundary: /Proj is no prefix of /Projects.
    if (p[b.GetLength()] != '/')
        return p;
    return p.Mid(b.GetLength() + 1);
}

CString PathFromFolder(const char* base, const char* path)
{
    auto normal = [](const char* text) {
        const std::filesystem::path p = std::filesystem::path(Slashed(text).GetString()).lexically_normal();
        return p.has_filename() ? p : p.parent_path();
    };
    const std::filesystem::path b = normal(base), p = normal(path);
    // Elements: the root "/", then the top folder the two must share.
    auto bi = b.begin(), pi = p.begin();
    // Both must be absolute with the same top folder, or the slashed path is returned: base
    // /home/u/docs with /home/u/img/x.png gives ../img/x.png.
    if (!b.is_absolute() || !p.is_absolute() || std::distance(bi, b.end()) < 2 || std::distance(pi, p.end()) < 2 ||
        *std::next(bi) != *std::next(pi))
        return Slashed(path);
    return CString(p.lexically_relative(b).generic_string().c_str());
}

CString PathExt(const char* path)
{
    const CString p = Slashed(path);
    const int dot = ExtensionDot(p);
    return dot < 0 ? CString() : p.Mid(dot + 1);
}

CString PathStripExt(const char* path)
{
    const CString p = Slashed(path);
    const int dot = ExtensionDot(p);
    return dot < 0 ? p : p.Left(dot);
}

CString PathFileName(const char* path)
{
    const CString p = Slashed(path);
    return p.Mid(LastSeparator(p) + 1);
}

CString CleanFileName(const char* name, const char* fallback)
{
    CString clean(name ? name : "");
    for (int i = 0; i < clean.GetLength(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(clean[i]);
        // Bytes from 0x80 up pass, so UTF-8 names are kept; a:b?.txt becomes a_b_.txt.
        if (ch < 0x20 || ch == 0x7F || std::strchr("/\\\"*:<>?|", ch))
            clean.SetAt(i, '_');
    }
    // An empty name, . or .. gives the fallback, or an empty string for a null fallback.
    if (clean.IsEmpty() || clean == "." || clean == "..")
        return CString(fallback ? fallback : "");
    return clean;
}

void DeleteDirTree(const char* dir)
{
    CString root = Slashed(dir);
    while (root.GetLength() > 1 && root[root.GetLength() - 1] == '/')
        root.Delete(root.GetLength() - 1);
    if (root.IsEmpty())
        return;
    // A symbolic link is removed, never followed.
    if ((GetFileAttributes(root) & FILE_ATTRIBUTE_DIRECTORY) && DeleteFile(root))
        return;
    CFileFind find;
    BOOL more = find.FindFile(root + "/*");
    while (more) {
        // FindNextFile steps to the next entry and tells whether another follows, so the last
        // entry is still handled.
        more = find.FindNextFile();
        if (find.IsDots())
            continue;
        const CString entry = find.GetFilePath();
        if (find.IsReadOnly())
            SetFileAttributes(entry, FILE_ATTRIBUTE_NORMAL);
        // A folder entry is tried with DeleteFile first, as the root was, and recursed into only
        // when that fails.
        if (find.IsDirectory() && !DeleteFile(entry))
            DeleteDirTree(entry);
        else
            DeleteFile(entry);
    }
    RemoveDirectory(root);
}
