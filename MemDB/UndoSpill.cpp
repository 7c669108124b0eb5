// Spill files of the undo log in the run's private folder.
#include "MemDB/UndoSpill.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

#include "MemDB/db.h"
#include "Pub/BufferedFile.h"

namespace {

// The spill folder's path. It stays empty until the first Write creates the folder, and Read and
// Delete do nothing while it is empty.
std::string folder;

// Removes the folder and its files when the process ends.
struct RemoveAtExit {
    // Runs during static destruction. Delete with an empty prefix matches every .tmp file in the
    // folder; the files must go first because rmdir only removes an empty directory.
    ~RemoveAtExit()
    {
        if (folder.empty())
            return;
        UndoSpill::Delete("");
        rmdir(folder.c_str());
    }
} removeAtExit;

bool MakeFolder()
{
    if (!folder.empty())
        return true;
    // The folder is made under TMPDIR when it is set and non-empty, otherwise under /tmp. Its name
    // is a fixed stem, the database name, and six X's that mkdtemp replaces in place to make a
    // directory no other run uses.
    const char* tmp = getenv("TMPDIR");
    std::string path = tmp && *tmp ? tmp : "/tmp";
    if (path.back() != '/')
        path += '/';
    path += "vexal-";
    path += theDbName;
    path += "-XXXXXX";
    if (!mkdtemp(&path[0]))
        return false;
    folder = path;
    return true;
}

std::string FileName(const char* prefix, int number)
{
    // Prefix "u" and number 3 give the folder path followed by "/u3.tmp".
    return folder + "/" + prefix + std::to_string(number) + ".tmp";
}

// Stores the length low byte first. For example, 258 becomes 02 01 00 00; GetLength reverses this.
void PutLength(unsigned char* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetLength(const unsigned char* in)
{
    return in[0] | in[1] << 8 | in[2] << 16 | static_cast<uint32_t>(in[3]) << 24;
}

} // namespace

namespace UndoSpill {

bool Write(const char* prefix, int number, const char* data, size_t length)
{
    // The length must fit the 4-byte header, so larger images are refused before anything is
    // written.
    if (length > UINT32_MAX || !MakeFolder())
        return false;
    CBufferedFile file;
    if (!file.Open(FileName(prefix, number).c_str(),
                   CFile::modeCreate | CFile::modeWrite | CFile::regularOnly | CFile::shareDenyWrite))
        return false;
    unsigned char head[4];
    PutLength(head, static_cast<uint32_t>(length));
    file.Write(head, sizeof head);
    file.Write(data, static_cast<UINT>(length));
    file.Close();
    // Write errors are collected by the buffered file and checked only after Close. A failure in
    // either Write, or in the final flush, therefore still makes the spill fail.
    return !file.HasWriteError();
}

bool Read(const char* prefix, int number, std::vector<char>& buffer, size_t* length)
{
    if (folder.empty())
        return false;
    CFile file;
    if (!file.Open(FileName(prefix, number).c_str(), CFile::modeRead | CFile::regularOnly | CFile::shareDenyWrite))
        return false;
    unsigned char head[4];
    if (file.Read(head, sizeof head) != sizeof head)
        return false;
    uint32_t n = GetLength(head);
    // The header must be nonzero and the file exactly n + 4 bytes long. A truncated, extended or
    // empty spill is refused, so no damaged image reaches the caller.
    if (n == 0 || file.GetLength() != static_cast<LONGLONG>(n) + 4)
        return false;
    // The buffer only grows and is never shrunk. *length, not buffer.size(), tells the caller how
    // many bytes are valid.
    if (buffer.size() < n)
        buffer.resize(n);
    if (file.Read(buffer.data(), n) != n)
        return false;
    *length = n;
    return true;
}

void Delete(const char* prefix)
{
    if (folder.empty())
        return;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    size_t prefixLength = strlen(prefix);
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        size_t length = strlen(name);
        // A name needs at least one character between the prefix and ".tmp". With prefix "r",
        // "r12.tmp" is deleted but "r.tmp" is not.
        if (length > prefixLength + 4 && strncmp(name, prefix, prefixLength) == 0
            && strcmp(name + length - 4, ".tmp") == 0)
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

const char* Folder()
{
    return folder.c_str();
}

} // namespace UndoSpill
