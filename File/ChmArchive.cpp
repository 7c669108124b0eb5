// The archive reader over chmlib's C interface. A listing leaves out folders
// and chmlib's own entries (paths starting "/#", "/$" or ":").
#include "File/ChmArchive.h"

#include <chm_lib.h>

namespace {

// Strips any "#fragment" and makes the name absolute for chmlib's lookup: "pages/a.htm#top"
// becomes "/pages/a.htm", and "" becomes "/".
std::string ArchiveName(const std::string& topic)
{
    std::string name = topic.substr(0, topic.find('#'));
    if (name.empty() || name[0] != '/')
        name.insert(0, "/");
    return name;
}

int AddFile(chmFile*, chmUnitInfo* unit, void* context)
{
    const std::string path = unit->path;
    // A path under two characters counts as internal, which also keeps path.back() below from
    // reading an empty string.
    const bool internal = path.size() < 2 || path[1] == '#' || path[1] == '$' || path[0] == ':';
    if (!internal && path.back() != '/')
        static_cast<std::vector<std::string>*>(context)->push_back(path);
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

ChmArchive::~ChmArchive()
{
    Close();
}

bool ChmArchive::Open(const std::string& path)
{
    // Closing first releases any archive already open; on failure path_ stays cleared.
    Close();
    file_ = chm_open(path.c_str());
    if (file_)
        path_ = path;
    return file_ != nullptr;
}

void ChmArchive::Close()
{
    if (file_)
        chm_close(file_);
    file_ = nullptr;
    path_.clear();
}

std::vector<std::string> ChmArchive::List() const
{
    std::vector<std::string> files;
    if (file_)
        chm_enumerate(file_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, AddFile, &files);
    return files;
}

bool ChmArchive::Contains(const std::string& topic) const
{
    return !Resolve(topic).empty();
}

std::string ChmArchive::Resolve(const std::string& topic) const
{
    chmUnitInfo unit;
    // Empty on any failure, so Contains reports false both for a missing topic and for no open
    // archive.
    if (!file_ || chm_resolve_object(file_, ArchiveName(topic).c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::string();
    return unit.path;
}

bool ChmArchive::Read(const std::string& topic, std::string& bytes) const
{
    bytes.clear();
    chmUnitInfo unit;
    if (!file_ || chm_resolve_object(file_, ArchiveName(topic).c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return false;
    bytes.resize(static_cast<size_t>(unit.length));
    LONGUINT64 done = 0;
    // chm_retrieve_object may return fewer bytes than asked; the loop continues from offset done
    // until unit.length bytes are in place.
    while (done < unit.length) {
        const LONGINT64 got = chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(&bytes[done]), done,
                                                  static_cast<LONGINT64>(unit.length - done));
        // A zero or negative count ends the read with bytes cleared, so a partial object is never
        // returned.
        if (got <= 0) {
            bytes.clear();
            return false;
        }
        done += static_cast<LONGUINT64>(got);
    }
    return true;
}
