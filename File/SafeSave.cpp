// The reason reported is the checked open's for a name that is no regular
// file or nothing, else that of the first write that failed (errno), or EIO
// when the failure left none.
#include "File/SafeSave.h"

#include "File/UnitFiles.h"
#include "Platform/AtomicSave.h"
#include "Platform/CheckedOpen.h"
#include "Pub/XmlFile.h"

#include <cerrno>
#include <cstring>

std::string PrepareXmlFile(CAtomicFileSet& set, const std::string& path, const std::function<void(CXmlFile&)>& body,
                           uint64_t* writtenHash)
{
    CString refusal;
    if (!WritableName(path.c_str(), &refusal))
        return refusal.GetString();
    int error = 0;
    errno = 0;
    AtomicSaveMarks marks{CXmlFile::Head(), {}};
    const BOOL saved = set.Prepare(path.c_str(), [&](const char* temporary) {
        CXmlFile xml;
        if (!xml.Open(temporary, XML_WRITE)) {
            error = errno ? errno : EIO;
            return FALSE;
        }
        // The first failed write leaves its reason (a full disk, a file-size
        // limit) in errno: nothing after it that succeeds sets errno.
        errno = 0;
        body(xml);
        xml.Close();
        if (writtenHash)
            *writtenHash = xml.WrittenHash();
        if (xml.WriteFailed()) {
            error = errno ? errno : EIO;
            return FALSE;
        }
        return TRUE;
    }, &marks);
    for (const std::string& kept : marks.kept)
        ReportStoreProblem("Kept " + kept + ": the program did not make this file, so the save of " + path +
                           " went through another temporary file");
    if (saved)
        return std::string();
    if (!error)
        error = errno ? errno : EIO;
    return std::strerror(error);
}

std::string SaveXmlFile(const std::string& path, const std::function<void(CXmlFile&)>& body, uint64_t* writtenHash)
{
    CAtomicFileSet set;
    std::string reason = PrepareXmlFile(set, path, body, writtenHash);
    if (reason.empty() && !set.Commit())
        reason = std::strerror(errno ? errno : EIO);
    return reason;
}
