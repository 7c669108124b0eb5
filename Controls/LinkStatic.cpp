// A link saved to the desktop is a ".desktop" entry of Type=Link; when the name
// is taken, " (2)" up to " (100)" is added before the extension.
#include "Controls/LinkStatic.h"

#include "Controls/SafeLink.h"
#include "Platform/CheckedOpen.h"
#include "Platform/Messages.h"
#include "Platform/Shell.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// The reflected control-color message lets the control pick its own font and colors; the mouse and
// cursor handlers drive the hover and visited states.
BEGIN_MESSAGE_MAP(CLinkStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CLinkStatic::Update()
{
    // Setters may run before the window exists, so painting only happens once it has a handle;
    // RDW_UPDATENOW repaints at once.
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CLinkStatic::SetLinkEnabled(BOOL bEnabled)
{
    m_bLinkEnabled = bEnabled;
    Update();
}

void CLinkStatic::SetUnvisitedColor(const COLORREF& color)
{
    m_crUnvisited = color;
    Update();
}

void CLinkStatic::SetVisitedColor(const COLORREF& color)
{
    m_crVisited = color;
    Update();
}

void CLinkStatic::SetHoverColor(const COLORREF& color)
{
    m_crHover = color;
    Update();
}

COLORREF CLinkStatic::TextColor() const
{
    // Hover wins over the saved state, so a visited link shows the hover color while the pointer
    // is over it.
    return m_nState == Hover ? m_crHover : m_nState == Visited ? m_crVisited : m_crUnvisited;
}

HBRUSH CLinkStatic::CtlColor(CDC* pDC, UINT)
{
    // A static without SS_NOTIFY does not get mouse input, so the style is added on the first
    // paint to make clicks and hover work.
    if (!(GetStyle() & SS_NOTIFY))
        ModifyStyle(0, SS_NOTIFY);
    // The underlined font is built only once, from the control's current font, or from a zeroed
    // LOGFONT when there is none.
    if (!m_fontUnderline.GetSafeHandle()) {
        LOGFONT font{};
        if (CFont* current = GetFont())
            current->GetLogFont(&font);
        font.lfUnderline = TRUE;
        m_fontUnderline.CreateFontIndirect(&font);
    }
    pDC->SelectObject(&m_fontUnderline);
    pDC->SetTextColor(TextColor());
    pDC->SetBkMode(TRANSPARENT);
    // A hollow brush and transparent text mode let the parent's background show through behind the
    // link.
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

BOOL CLinkStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // With the default cursor the base class chooses; otherwise TRUE stops any further cursor
    // choice.
    if (m_bDefaultCursor)
        return CStatic::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_bLinkEnabled ? m_hLinkCursor : m_hNoLinkCursor);
    return TRUE;
}

void CLinkStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTrackHover) {
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) {
            if (m_nState != Hover) {
                // Capture keeps mouse moves coming after the pointer leaves the client area, which
                // is how leaving gets noticed.
                SetCapture();
                // Saved so that leaving restores Unvisited or Visited rather than a fixed state.
                m_nStateBeforeHover = m_nState;
                m_nState = Hover;
                Update();
            }
        } else if (m_nState == Hover) {
            m_nState = m_nStateBeforeHover;
            Update();
            // Capture is released only after leaving hover.
            ReleaseCapture();
        }
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CLinkStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The state changes and repaints only when the link really opened.
    if (OpenLink()) {
        // Leaving the link restores the state saved on entry: visited now.
        if (m_nState == Hover)
            m_nStateBeforeHover = Visited;
        else
            m_nState = Visited;
        Update();
    }
    CStatic::OnLButtonDown(nFlags, point);
}

BOOL CLinkStatic::OpenLink()
{
    // A disabled link never opens and reports FALSE.
    if (!m_bLinkEnabled)
        return FALSE;
    return OpenSafeLink(m_strLink);
}

CString CLinkStatic::CleanFileName(LPCTSTR lpszText)
{
    std::string name;
    for (const char* p = lpszText ? lpszText : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Control characters, DEL and both slashes are dropped so the text cannot add path parts.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            continue;
        name += char(c);
    }
    // Leading dots and spaces are removed, so "..  Docs " becomes "Docs" after the trailing spaces
    // go too.
    const size_t first = name.find_first_not_of(". ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.size() > 200) {
        size_t cut = 200;
        // The cut moves back over UTF-8 continuation bytes: if byte 200 continues a character that
        // starts at 199, 199 bytes are kept.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name.empty() ? CString("Link") : CString(name.c_str());
}

BOOL CLinkStatic::SaveToDesktop()
{
    const CString url = SafeLinkUrl(m_strLink);
    const CString folder = GetDesktopFolder();
    // FALSE without writing anything when the link, the desktop folder or the window is missing.
    if (url.IsEmpty() || folder.IsEmpty() || !GetSafeHwnd())
        return FALSE;
    const int length = GetWindowTextLength();
    CString text;
    // length + 1 leaves room for the terminator in the buffer.
    GetWindowText(text.GetBuffer(length), length + 1);
    text.ReleaseBuffer();
    const std::string base = std::string(folder) + "/" + std::string(CleanFileName(text));
    // Tries "Docs.desktop", then "Docs (2).desktop" up to " (100)"; FALSE when every name is
    // taken.
    for (int n = 1; n <= 100; ++n) {
        const std::string path = base + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".desktop";
        // O_EXCL creates the file only when nothing has its name, so nothing is overwritten.
        const int fd = OpenRegularFile(path.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        // Only a name clash moves on to the next name; any other open failure ends with FALSE.
        if (fd < 0 && errno == EEXIST)
            continue;
        std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "w");
        if (!file) {
            if (fd >= 0)
                close(fd);
            return FALSE;
        }
        const std::string body = "[Desktop Entry]\nVersion=1.0\nType=Link\nName=" + std::string(CleanFileName(text)) +
                                 "\nURL=" + std::string(url) + "\n";
        const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
        // TRUE only when every byte was written and closing succeeded; fclose also closes the
        // descriptor.
        return std::fclose(file) == 0 && written;
    }
    return FALSE;
}

BOOL CLinkStatic::SaveToFavorites() { return FALSE; }
