// A target is "file::topic", the topic "/Index.htm" when none is given. The
// contents come from the first ".hhc" at the archive's top level, and the
// browser reads every page and picture through the archive
// (File/ChmArchive.h).
#include "App/HelpViewer.h"

#include "App/HelpContents.h"
#include "Platform/MessageMap.h"
#include "UML/Model/HtmlRows.h"

#include <cctype>

namespace {

const UINT kContentsId = 1;
const UINT kBrowserId = 2;
// Pixel width of the contents list at the left; the browser takes the rest of the client area.
const int kContentsWidth = 220;
const char kDefaultTopic[] = "/Index.htm";

// The one viewer window: set once Make succeeds, cleared when its window is destroyed.
CHelpViewer* theViewer = nullptr;

std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

bool IsPage(const std::string& path)
{
    const std::string lower = Lower(path);
    const auto endsWith = [&](const std::string& tail) {
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    return endsWith(".htm") || endsWith(".html");
}

// Roots a contents path the way topics are rooted: "Index.htm" becomes "/Index.htm", and an empty
// path stays empty.
std::string Absolute(const std::string& local)
{
    return local.empty() || local[0] == '/' ? local : "/" + local;
}

// The title is escaped but text goes in as given, so callers escape their own parts and keep their
// markup.
std::string NotFoundPage(const std::string& title, const std::string& text)
{
    return "<html><head><title>" + HtmlEscape(title.c_str()) + "</title></head><body><h2>" +
           HtmlEscape(title.c_str()) + "</h2><p>" + text + "</p></body></html>";
}

} // namespace

BEGIN_MESSAGE_MAP(CHelpViewer, CWnd)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(kContentsId, OnContentsSelChange)
END_MESSAGE_MAP()

CHelpViewer* CHelpViewer::Get()
{
    return theViewer;
}

void CHelpViewer::ShowTopic(const char* target)
{
    const std::string text = target ? target : "";
    const size_t separator = text.find("::");
    const std::string file = text.substr(0, separator);
    // For "/prog/help.chm::Index.htm" the file is "/prog/help.chm" and the topic "/Index.htm";
    // without "::" the whole text is the file, and an empty topic falls back to the start page.
    std::string topic = separator == std::string::npos ? kDefaultTopic : Absolute(text.substr(separator + 2));
    if (topic.empty())
        topic = kDefaultTopic;
    // Made on first use; when making fails nothing is shown, and the next call tries again.
    if (!theViewer) {
        auto* viewer = new CHelpViewer;
        if (!viewer->Make()) {
            delete viewer;
            return;
        }
        theViewer = viewer;
    }
    // The archive is opened before the source is set, because the loader reads the page from it.
    theViewer->OpenFile(file);
    theViewer->browser_.SetSource(topic.c_str());
    theViewer->ShowWindow(SW_SHOW);
    theViewer->BringWindowToTop();
    theViewer->browser_.SetFocus();
}

bool CHelpViewer::Make()
{
    if (!CreateEx(0, nullptr, "Vexal Help", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 120, 80, 900, 640, nullptr,
                  nullptr))
        return false;
    CRect client;
    GetClientRect(&client);
    const CRect list(0, 0, kContentsWidth, client.Height());
    const CRect page(kContentsWidth, 0, client.Width(), client.Height());
    if (!contents_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, list,
                          this, kContentsId) ||
        !browser_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, page, this, kBrowserId)) {
        DestroyWindow();
        return false;
    }
    // Every page and picture the browser asks for comes through Load, and each new page moves the
    // list selection and the window title along with it.
    browser_.SetLoader([this](const std::string& path, std::string& bytes) { return Load(path, bytes); });
    browser_.SetSourceChanged([this](const std::string& path) {
        SelectEntryOf(path);
        const CString title = browser_.GetDocumentTitle();
        SetWindowText(title.IsEmpty() ? "Vexal Help" : (CString("Vexal Help - ") + title).GetString());
    });
    return true;
}

void CHelpViewer::PostNcDestroy()
{
    if (theViewer == this)
        theViewer = nullptr;
    // The window owns itself; clearing theViewer first makes the next ShowTopic build a new one.
    delete this;
}

void CHelpViewer::OpenFile(const std::string& file)
{
    // An archive that failed to open is tried again on the next call, and the list is rebuilt.
    if (file == file_ && archive_.IsOpen())
        return;
    file_ = file;
    archive_.Open(file);
    contents_.ResetContent();
    locals_.clear();
    std::string sitemap;
    for (const std::string& name : archive_.List())
        if (Lower(name).size() > 4 && Lower(name).compare(name.size() - 4, 4, ".hhc") == 0 && name.find('/', 1) == std::string::npos) {
            archive_.Read(name, sitemap);
            break;
        }
    for (const HelpContentsEntry& entry : ParseHelpContents(sitemap)) {
        // Four spaces per depth; locals_ stays parallel to the list, so list index i opens
        // locals_[i].
        contents_.AddString((std::string(4 * entry.depth, ' ') + entry.name).c_str());
        locals_.push_back(Absolute(entry.local));
    }
}

// Anything the archive has is returned unchanged; a missing page becomes a generated page that
// says whether the file or only the topic is missing, so Load is true for every page.
bool CHelpViewer::Load(const std::string& path, std::string& bytes) const
{
    if (archive_.Read(path, bytes))
        return true;
    // Pictures of a missing page stay empty; the page says what is missing.
    if (!IsPage(path))
        return false;
    if (!archive_.IsOpen())
        bytes = NotFoundPage("Help file not found",
                             "The help file <b>" + HtmlEscape(file_.c_str()) + "</b> cannot be opened.");
    else
        bytes = NotFoundPage("Topic not found", "The topic <b>" + HtmlEscape(path.c_str()) + "</b> is not in <b>" +
                                                    HtmlEscape(file_.c_str()) + "</b>.");
    return true;
}

void CHelpViewer::SelectEntryOf(const std::string& path)
{
    const std::string topic = Lower(path);
    for (size_t i = 0; i < locals_.size(); ++i)
        if (Lower(locals_[i].substr(0, locals_[i].find('#'))) == topic) {
            if (contents_.GetCurSel() != int(i))
                contents_.SetCurSel(int(i));
            return;
        }
    contents_.SetCurSel(-1);
}

void CHelpViewer::OpenContentsEntry(int index)
{
    // Also drops -1, which GetCurSel gives when nothing is selected.
    if (index < 0 || index >= int(locals_.size()))
        return;
    contents_.SetCurSel(index);
    browser_.SetSource(locals_[index].c_str());
}

void CHelpViewer::OnContentsSelChange()
{
    OpenContentsEntry(contents_.GetCurSel());
}

void CHelpViewer::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The first size messages can arrive before Make has created the children; a window narrower
    // than the list gives the browser zero width.
    if (contents_.GetSafeHwnd())
        contents_.MoveWindow(0, 0, kContentsWidth, cy);
    if (browser_.GetSafeHwnd())
        browser_.MoveWindow(kContentsWidth, 0, cx > kContentsWidth ? cx - kContentsWidth : 0, cy);
}
