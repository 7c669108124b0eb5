/*
 * Wraps the system open, save and folder-browse dialogs behind an MFC-style interface. Setup fills
 * m_ofn with pointers into member storage (m_file, m_title, m_filter), and SetCaption and
 * SetInitialFolder do the same with m_caption and m_initialFolder. That storage must therefore
 * stay unchanged until DoModal returns. After DoModal, the path getters parse the text that the
 * dialog wrote into m_file. GetNextPathName walks a multiple selection stored as a folder followed
 * by names.
 */
#include "Controls/OptionTreeFileDialog.h"

#include "Platform/DialogHook.h"
#include "Platform/Wnd.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for a multiple selection of many names.
const size_t kMultiSelectRoom = 32768;

} // namespace

COptionTreeFileDialog::COptionTreeFileDialog() : m_ofn{}, m_file(kPathRoom, '\0'), m_title{}, m_folder{} {}

COptionTreeFileDialog::COptionTreeFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                             DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : COptionTreeFileDialog()
{
    Setup(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd);
}

COptionTreeFileDialog::~COptionTreeFileDialog() = default;

void COptionTreeFileDialog::Setup(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                                  LPCTSTR lpszFilter, CWnd* pParentWnd)
{
    m_bOpen = bOpenFileDialog;
    m_ofn.lpstrDefExt = lpszDefExt;
    const size_t name = lpszFileName ? std::strlen(lpszFileName) : 0;
    // The buffer holds at least kPathRoom characters, the whole initial name plus its terminator,
    // and, when multiple selection is allowed, at least kMultiSelectRoom.
    size_t room = std::max(kPathRoom, name + 1);
    if (dwFlags & OFN_ALLOWMULTISELECT)
        room = std::max(room, kMultiSelectRoom);
    m_file.assign(room, '\0');
    if (lpszFileName)
        std::memcpy(m_file.data(), lpszFileName, name);
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = DWORD(room);
    m_ofn.lpstrFileTitle = m_title;
    m_ofn.nMaxFileTitle = DWORD(kPathRoom);
    // OFN_EXPLORER is always added, so a multiple selection comes back separated by null
    // characters.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (lpszFilter) {
        m_filter = lpszFilter;
        // Filters use '|' between parts, and each one becomes a null. The system needs a double
        // null at the end, so the filter must end with '|'. For example "Text|*.txt|" becomes
        // "Text\0*.txt\0" followed by the string's own terminator.
        std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
        m_ofn.lpstrFilter = m_filter.c_str();
    }
    if (pParentWnd)
        m_ofn.hwndOwner = pParentWnd->GetSafeHwnd();
}

void COptionTreeFileDialog::SetCaption(const char* caption)
{
    m_caption = caption ? caption : "";
    m_ofn.lpstrTitle = m_caption.empty() ? nullptr : m_caption.c_str();
}

void COptionTreeFileDialog::SetInitialFolder(LPCTSTR folder)
{
    m_initialFolder = folder ? folder : "";
    m_ofn.lpstrInitialDir = m_initialFolder.empty() ? nullptr : m_initialFolder.c_str();
}

INT_PTR COptionTreeFileDialog::DoModal()
{
    // The structure size is set on every call, just before the dialog runs.
    m_ofn.lStructSize = DWORD(sizeof m_ofn);
    const BOOL chosen = m_bOpen ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString COptionTreeFileDialog::GetPathName() const { return CString(m_file.data()); }
CString COptionTreeFileDialog::GetFileTitle() const { return CString(m_title); }

CString COptionTreeFileDialog::GetFileName() const
{
    const char* path = m_file.data();
    if (!*path)
        return CString();
    // The later of the last '/' and the last '\\' marks where the name starts.
    const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    // Returns the name without its extension: "C:\\a\\b.txt" gives "b".
    return dot ? CString(name, int(dot - name)) : CString(name);
}

CString COptionTreeFileDialog::GetFileExt() const
{
    const char* path = m_file.data();
    const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
    const char* dot = std::strrchr(slash ? slash + 1 : path, '.');
    // Only the text after the last dot of the last path part counts: "b.tar.gz" gives "gz", and a
    // name without a dot gives an empty string.
    return dot ? CString(dot + 1) : CString();
}

CString COptionTreeFileDialog::GetFolder() const
{
    const char* path = m_file.data();
    const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
    // Keeps the trailing separator: "C:\\a\\b.txt" gives "C:\\a\\".
    return slash ? CString(path, int(slash - path + 1)) : CString();
}

CString COptionTreeFileDialog::GetDrive() const { return CString(); }

// Walks a selection that pos starts at the buffer's first byte. In explorer form the buffer is the
// folder, then each name, separated by nulls and ended by an empty element. For example
// "C:\\dir\0a.txt\0b.txt\0\0" returns "C:\\dir/a.txt" with pos on "b.txt", then "C:\\dir/b.txt"
// with pos set to null.
CString COptionTreeFileDialog::GetNextPathName(POSITION& pos) const
{
    const char* buffer = m_file.data();
    const bool explorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    const char separator = explorer ? '\0' : ' ';
    const auto elementEnd = [&](const char* p) {
        while (*p && *p != separator)
            ++p;
        return p;
    };
    const char* p = reinterpret_cast<const char*>(pos);
    if (!p) {
        pos = nullptr;
        return CString();
    }
    const char* folderEnd = elementEnd(buffer);
    if (p == buffer) {
        const char* first = explorer || *folderEnd ? folderEnd + 1 : nullptr;
        // Without multiple selection, or when nothing follows the first element, that first
        // element is a complete path and is returned whole.
        if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !first || !*first) {
            pos = nullptr;
            return CString(buffer);
        }
        p = first;
    }
    const CString folder(buffer, int(folderEnd - buffer));
    const char* nameEnd = elementEnd(p);
    const CString name(p, int(nameEnd - p));
    const char* next = explorer || *nameEnd ? nameEnd + 1 : nullptr;
    pos = next && *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    // A separator is added only when the folder does not already end in one.
    const bool ends = !folder.IsEmpty() && (folder[folder.GetLength() - 1] == '/' || folder[folder.GetLength() - 1] == '\\');
    return ends ? folder + name : folder + "/" + name;
}

INT_PTR COptionTreeFileDialog::BrowseForFolder(LPCTSTR lpszTitle, LPCTSTR lpszInitialFolder, UINT nFlags,
                                               CWnd* pParentWnd)
{
    BROWSEINFO info{};
    info.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    info.lpszTitle = lpszTitle;
    info.ulFlags = nFlags;
    info.lpszInitialFolder = lpszInitialFolder;
    // The chosen folder is written into m_folder, with room for kPathRoom characters.
    info.pszPath = m_folder;
    info.nMaxPath = DWORD(kPathRoom);
    return ::BrowseForFolder(&info) ? IDOK : IDCANCEL;
}
