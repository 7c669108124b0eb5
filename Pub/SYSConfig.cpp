// The system configuration, cfg/sys.xml and the user's profile.
#include "Pub/SYSConfig.h"
#include "Platform/AtomicSave.h"
#include "Platform/CommandIds.h"
#include "Platform/WinApp.h"
#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/PageLimits.h"
#include "Pub/TextHelpers.h"
#include "Pub/XmlFile.h"

#include <algorithm>
#include <strings.h>

// Its constructor sets the defaults and records their texts as the shared ones, so a Save before
// any Load writes to the profile only what differs from the defaults.
CSysConfig theSysConfig;

namespace {

// These defaults are also the fallbacks Bounded and Apply use when a size read from the file is
// out of bounds.
const int kDefaultPageWidth = 21000;
const int kDefaultPageHeight = 29700;
const int kDefaultFontSize = 500;
const int kDefaultChmWidth = 800;
const int kDefaultChmHeight = 600;
const int kDefaultChmBoardWidth = 180;

// Element and attribute names match without regard to case, so "page" in the file is taken as
// PAGE.
bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// theModuleDir is joined with no separator added, so it must already end in one.
CString ConfigPath() { return CString(theModuleDir) + "cfg/sys.xml"; }

// A size out of its bounds would divide by zero or leave no room later: the
// default stays.
int Bounded(const char* text, bool (*valid)(int), int fallback)
{
    // ParseHex stops at the first character that is not a hex digit, so a text with none, such as
    // "x", gives 0 and, with Positive, the fallback; "7D0" gives 2000, which is kept.
    const int value = ParseHex(text);
    return valid(value) ? value : fallback;
}

bool Positive(int value) { return value > 0; }

// The command icons of the program folder, in the order they are added.
struct IconName {
    const char* folder;
    const char* file;
    UINT id;
};

// LoadCommandIcons appends these in table order, which is the order the registry adds them.
const IconName kIcons[] = {
    {"common", "Workspace.bmp", ID_WORKSPACE_IMAGE},
    {"common", "empty.bmp", ID_EDIT_SELECT_ALL},
    {"toolbar", "new.bmp", ID_FILE_NEW},
    {"toolbar", "open.bmp", ID_FILE_OPEN},
    {"toolbar", "save.bmp", ID_FILE_SAVE},
    {"toolbar", "saveas.bmp", ID_FILE_SAVE_AS},
    {"toolbar", "cut.bmp", ID_EDIT_CUT},
    {"toolbar", "copy.bmp", ID_EDIT_COPY},
    {"toolbar", "paste.bmp", ID_EDIT_PASTE},
    {"toolbar", "print.bmp", ID_FILE_PRINT},
    {"toolbar", "about.bmp", ID_APP_ABOUT},
    {"toolbar", "close.bmp", ID_FILE_CLOSE},
    {"toolbar", "delete.bmp", ID_EDIT_DELETE},
    {"toolbar", "saveall.bmp", ID_FILE_SAVE_ALL},
    {"toolbar", "undo.bmp", ID_EDIT_UNDO},
    {"toolbar", "redo.bmp", ID_EDIT_REDO},
    {"toolbar", "exportchm.bmp", ID_FILE_EXPORT_CHM},
    {"toolbar", "closewnd.bmp", ID_WINDOW_CLOSE},
    {"toolbar", "closeall.bmp", ID_WINDOW_CLOSE_ALL},
    {"toolbar", "zoomin.bmp", ID_ZOOM_IN},
    {"toolbar", "zoomout.bmp", ID_ZOOM_OUT},
    {"toolbar", "actualsize.bmp", ID_ZOOM_ACTUAL_SIZE},
    {"toolbar", "moveup.bmp", ID_EDIT_MOVE_UP},
    {"toolbar", "movedown.bmp", ID_EDIT_MOVE_DOWN},
    {"toolbar", "nextpage.bmp", ID_PAGE_NEXT},
    {"toolbar", "forepage.bmp", ID_PAGE_PREV},
    {"toolbar", "search.bmp", ID_EDIT_SEARCH},
    {"toolbar", "options.bmp", ID_TOOLS_OPTIONS},
    {"toolbar", "javascript.bmp", ID_TOOLS_RUN_SCRIPT},
    {"toolbar", "loadlib.bmp", ID_FILE_LOAD_LIBRARY},
    {"toolbar", "removelib.bmp", ID_FILE_REMOVE_LIBRARY},
};

// The settings each user keeps in the profile: those the Options dialog
// edits, under the element (section) and attribute (entry) cfg/sys.xml
// gives them, as the text the file holds.
struct UserSetting {
    const char* element;
    const char* attribute;
    // Reads the setting's current value from a configuration; flag settings give their BOOL as an
    // int.
    int (*value)(const CSysConfig&);
    // A flag is kept as "TRUE" or "FALSE", any other setting as a hex number.
    bool flag;
};

// Save pairs entry i of this table with text i of UserTexts and m_sharedTexts, so entries must
// keep one order. The element and attribute names are the ones Apply matches, "DIGRAMBG" spelling
// included.
const UserSetting kUserSettings[] = {
    {"PAGE", "WIDTH", [](const CSysConfig& c) { return c.m_nPageWidth; }, false},
    {"PAGE", "HEIGHT", [](const CSysConfig& c) { return c.m_nPageHeight; }, false},
    {"COLOR", "DIGRAMBG", [](const CSysConfig& c) { return int(c.m_clrDiagramBg); }, false},
    {"COLOR", "SYMBOLBG", [](const CSysConfig& c) { return int(c.m_clrSymbolBg); }, false},
    {"COLOR", "SYMBOLBDR", [](const CSysConfig& c) { return int(c.m_clrSymbolBorder); }, false},
    {"CHM", "Left", [](const CSysConfig& c) { return c.m_nChmLeft; }, false},
    {"CHM", "Top", [](const CSysConfig& c) { return c.m_nChmTop; }, false},
    {"CHM", "Width", [](const CSysConfig& c) { return c.m_nChmWidth; }, false},
    {"CHM", "Height", [](const CSysConfig& c) { return c.m_nChmHeight; }, false},
    {"CHM", "BoardWidth", [](const CSysConfig& c) { return c.m_nChmBoardWidth; }, false},
    {"CHM", "RecPosition", [](const CSysConfig& c) { return c.m_bRecPosition; }, true},
    {"CHM", "ShowSearch", [](const CSysConfig& c) { return c.m_bShowSearch; }, true},
    {"CHM", "ShowBookmark", [](const CSysConfig& c) { return c.m_bShowBookmark; }, true},
    {"CHM", "HideText", [](const CSysConfig& c) { return c.m_bHideText; }, true},
    {"CHM", "ShowPlus", [](const CSysConfig& c) { return c.m_bShowPlus; }, true},
    {"CHM", "ShowLine", [](const CSysConfig& c) { return c.m_bShowLine; }, true},
};

// The profile section of the recent projects, most recent first in File1,
// File2 and on, at most kRecentLength of them (AddRecentProject).
const char kRecentSection[] = "Recent Projects";
const int kRecentLength = 5;

// Entry names count from one: index 0 gives "File1", index 4 gives "File5".
CString RecentEntry(INT_PTR index)
{
    CString entry;
    entry.Format("File%d", int(index + 1));
    return entry;
}

} // namespace

CSysConfig::CSysConfig()
{
    SetDefaults();
    // The defaults' texts count as shared until Load replaces them with the file's.
    m_sharedTexts = UserTexts();
}

std::vector<CString> CSysConfig::UserTexts() const
{
    std::vector<CString> texts;
    for (const UserSetting& setting : kUserSettings) {
        char text[HexTextSize];
        // Numbers take the hex form the file uses and Apply parses: a page width of 21000 becomes
        // "5208".
        FormatHex(setting.value(*this), text, sizeof text);
        // Any non-zero flag gives "TRUE".
        texts.push_back(setting.flag ? (setting.value(*this) ? "TRUE" : "FALSE") : text);
    }
    for (INT_PTR i = 0; i < m_recentProjects.GetSize(); ++i)
        texts.push_back(m_recentProjects[i]);
    return texts;
}

void CSysConfig::LoadUserSettings()
{
    CWinApp* app = AfxGetApp();
    // Without an application there is no profile, and the settings stay as they are.
    if (!app)
        return;
    for (const UserSetting& setting : kUserSettings) {
        const CString text = app->GetProfileString(setting.element, setting.attribute);
        // An empty text means the profile lacks the entry. A present one goes through Apply, so it
        // gets the same range checks as the file's.
        if (!text.IsEmpty())
            Apply(setting.element, setting.attribute, text);
    }
    // Processes that end together keep each other's recent projects.
    AfxProfileMergesList(kRecentSection, "File", kRecentLength);
    CStringArray recent;
    // Reads File1, File2 and on up to the first missing entry; a gap ends the list there.
    for (CString path; !(path = app->GetProfileString(kRecentSection, RecentEntry(recent.GetSize()))).IsEmpty();)
        recent.Add(path);
    // An empty profile list keeps the recent projects cfg/sys.xml gave.
    if (recent.GetSize() > 0) {
        m_recentProjects.RemoveAll();
        for (INT_PTR i = 0; i < recent.GetSize(); ++i)
            m_recentProjects.Add(recent[i]);
    }
}

void CSysConfig::SetDefaults()
{
    SafeStrCopy(m_szTool, "Vexal 1.10.00", sizeof m_szTool);
    SafeStrCopy(m_szUml, "UML2.0", sizeof m_szUml);
    m_nLogLevel = 2;
    m_bAutoTest = FALSE;
    m_nPageWidth = kDefaultPageWidth;
    m_nPageHeight = kDefaultPageHeight;
    m_clrDiagramBg = 0xFFFFFF;
    m_clrSymbolBg = 0xFFF2F3;
    m_clrSymbolBorder = 0;
    m_nFontSize = kDefaultFontSize;
    // 500 * 3 / 4 is 375 in integer arithmetic, the same as Apply's truncated 0.75 for this size.
    m_nSmallFontSize = kDefaultFontSize * 3 / 4;
    SafeStrCopy(m_szFontName, "Arial", sizeof m_szFontName);
    m_nChmLeft = 0;
    m_nChmTop = 0;
    m_nChmWidth = kDefaultChmWidth;
    m_nChmHeight = kDefaultChmHeight;
    m_nChmBoardWidth = kDefaultChmBoardWidth;
    m_bRecPosition = m_bShowSearch = m_bShowBookmark = TRUE;
    m_bHideText = m_bShowPlus = m_bShowLine = TRUE;
}

BOOL CSysConfig::Load()
{
    // The file is read first so that the profile's values can override it.
    const BOOL read = LoadFrom(ConfigPath());
    // Taken after the file and before the profile, so Save can tell which settings the user
    // changed from the file's. When the file cannot be read, the defaults' texts remain the shared
    // ones.
    m_sharedTexts = UserTexts();
    LoadUserSettings();
    // The result reports only the file; the profile is read either way.
    return read;
}

BOOL CSysConfig::Save()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    const std::vector<CString> texts = UserTexts();
    // The number of settings; texts beyond this index are recent projects.
    const size_t settings = sizeof kUserSettings / sizeof kUserSettings[0];
    CProfileWriteBatch batch;
    BOOL saved = TRUE;
    for (size_t i = 0; i < settings; ++i) {
        // A setting equal to the file's text is written as null, which removes the profile entry,
        // so the file's value applies again on the next Load.
        const bool shared = i < m_sharedTexts.size() && texts[i] == m_sharedTexts[i];
        // A failed write makes the result FALSE, but the loop still tries the remaining settings.
        saved &= app->WriteProfileString(kUserSettings[i].element, kUserSettings[i].attribute,
                                         shared ? nullptr : texts[i].GetString());
    }
    // Holds only when the list matches the file's in count and order. The profile then keeps no
    // list, since Load reads the file's anyway.
    const bool sharedRecent = std::equal(texts.begin() + settings, texts.end(), m_sharedTexts.begin() + settings,
                                         m_sharedTexts.end());
    // i survives the loop, so the removal below starts just past the last entry written.
    INT_PTR i = 0;
    for (; !sharedRecent && i < m_recentProjects.GetSize(); ++i)
        saved &= app->WriteProfileString(kRecentSection, RecentEntry(i), m_recentProjects[i]);
    // Entries past the list's end, or all of them when it is cfg/sys.xml's.
    for (; !app->GetProfileString(kRecentSection, RecentEntry(i)).IsEmpty(); ++i)
        saved &= app->WriteProfileString(kRecentSection, RecentEntry(i), nullptr);
    return saved;
}

BOOL CSysConfig::LoadFrom(const char* path)
{
    CXmlFile xml;
    // On failure every setting keeps its value.
    if (!xml.Open(path, XML_READ)) {
        const CString message = CString("Fail to open ") + path;
        LOG_FAILURE(LogError, message);
        return FALSE;
    }
    // Reading ends at the end tag of SYSTEMCONFIG or when the reader has no more nodes.
    while (xml.ReadNextNode()) {
        const char* node = xml.GetName();
        if (xml.GetKind() == XML_END && Is(node, "SYSTEMCONFIG"))
            break;
        // Only start tags carry attributes.
        if (xml.GetKind() != XML_START)
            continue;
        // The NAME attributes are added in file order after any entries the list already holds;
        // the first counts as the most recent.
        if (Is(node, "PROJECT")) {
            // Every NAME attribute up to the end of PROJECT names a recent project.
            while (xml.ReadNextNode()) {
                if (xml.GetKind() == XML_END && Is(xml.GetName(), "PROJECT"))
                    break;
                if (xml.GetKind() != XML_START)
                    continue;
                while (xml.ReadNextAttribute())
                    if (Is(xml.GetName(), "NAME"))
                        m_recentProjects.Add(xml.GetValue());
            }
            // Attributes of PROJECT itself are not applied.
            continue;
        }
        // GetName gives each attribute's name while attributes are read, so the element's name is
        // copied first.
        const CString element = node;
        while (xml.ReadNextAttribute())
            Apply(element, xml.GetName(), xml.GetValue());
    }
    xml.Close();
    // TRUE even when the file ends without the end tag of SYSTEMCONFIG.
    return TRUE;
}

void CSysConfig::Apply(const char* element, const char* name, const char* value)
{
    // Texts too long for their buffers are cut by SafeStrCopy.
    if (Is(element, "SYSTEMCONFIG")) {
        if (Is(name, "TOOL"))
            SafeStrCopy(m_szTool, value, sizeof m_szTool);
        else if (Is(name, "UML"))
            SafeStrCopy(m_szUml, value, sizeof m_szUml);
    } else if (Is(element, "PAGE")) {
        // A side must exceed twice PageEdge and stay within its maximum: "BB8" (3000) fails the
        // first test, so the width stays 21000.
        if (Is(name, "WIDTH"))
            m_nPageWidth = Bounded(value, [](int v) { return IsValidPageSide(v) && v <= kMaxPageWidth; }, kDefaultPageWidth);
        else if (Is(name, "HEIGHT"))
            m_nPageHeight = Bounded(value, [](int v) { return IsValidPageSide(v) && v <= kMaxPageHeight; }, kDefaultPageHeight);
        else if (Is(name, "FONTSIZE")) {
            m_nFontSize = Bounded(value, Positive, kDefaultFontSize);
            // Recomputed whenever FONTSIZE is read: "7D0" (2000) gives 1500.
            m_nSmallFontSize = int(m_nFontSize * 0.75);
        } else if (Is(name, "FONTNAME"))
            SafeStrCopy(m_szFontName, value, sizeof m_szFontName);
    } else if (Is(element, "COLOR")) {
        // Colours are taken without any range check.
        if (Is(name, "DIGRAMBG"))
            m_clrDiagramBg = COLORREF(ParseHex(value));
        else if (Is(name, "SYMBOLBG"))
            m_clrSymbolBg = COLORREF(ParseHex(value));
        else if (Is(name, "SYMBOLBDR"))
            m_clrSymbolBorder = COLORREF(ParseHex(value));
    } else if (Is(element, "DEVELOP")) {
        if (Is(name, "AUTOTEST"))
            m_bAutoTest = ParseBool(value);
        else if (Is(name, "LOGLEVEL"))
            m_nLogLevel = ParseHex(value);
    } else if (Is(element, "CHM")) {
        // A field sets either number or flag, never both.
        struct Field {
            const char* name;
            int* number;
            BOOL* flag;
            int fallback;  // of a size, which must be positive
        };
        const Field fields[] = {
            {"Left", &m_nChmLeft, nullptr, 0},
            {"Top", &m_nChmTop, nullptr, 0},
            {"Width", &m_nChmWidth, nullptr, kDefaultChmWidth},
            {"Height", &m_nChmHeight, nullptr, kDefaultChmHeight},
            {"BoardWidth", &m_nChmBoardWidth, nullptr, kDefaultChmBoardWidth},
            {"RecPosition", nullptr, &m_bRecPosition, 0},
            {"ShowSearch", nullptr, &m_bShowSearch, 0},
            {"ShowBookmark", nullptr, &m_bShowBookmark, 0},
            {"HideText", nullptr, &m_bHideText, 0},
            {"ShowPlus", nullptr, &m_bShowPlus, 0},
            {"ShowLine", nullptr, &m_bShowLine, 0},
        };
        for (const Field& field : fields) {
            if (!Is(name, field.name))
                continue;
            // A non-zero fallback marks a size: Width "0" fails IsValidHelpSize and gives 800.
            // Left and Top, with fallback 0, take any number, negative ones included.
            if (field.number && field.fallback)
                *field.number = Bounded(value, IsValidHelpSize, field.fallback);
            else if (field.number)
                *field.number = ParseHex(value);
            else
                *field.flag = ParseBool(value);
            // Names are unique in the table, so the first match settles the attribute.
            break;
        }
    }
}

BOOL CSysConfig::SaveTo(const char* path)
{
    // Records whether the temporary file opened, so the log can tell a failed open from a failed
    // write.
    BOOL opened = FALSE;
    AtomicSaveMarks marks{CXmlFile::Head(), {}};
    const BOOL saved = SaveFileAtomically(path, [&](const char* temporaryPath) {
        CXmlFile xml;
        opened = xml.Open(temporaryPath, XML_WRITE);
        if (!opened)
            return FALSE;
        Write(xml);
        xml.Close();
        // A failed write leaves the old file in place, because the callback then returns FALSE.
        return xml.WriteFailed() ? FALSE : TRUE;
    }, &marks);
    for (const std::string& kept : marks.kept)
        LOG_FAILURE(LogWarning, ("Kept " + kept + ": the program did not make this file").c_str());
    if (!saved) {
        // The message names the path given, not the temporary file.
        const CString message = CString(opened ? "Fail to write " : "Fail to open ") + path;
        LOG_FAILURE(LogError, message);
    }
    return saved;
}

// The layout mirrors what LoadFrom and Apply read back. m_nSmallFontSize is not written, since
// Apply derives it from FONTSIZE.
void CSysConfig::Write(CXmlFile& xml) const
{
    xml.WriteHeader();
    xml.BeginElement("SYSTEMCONFIG");
    xml.WriteAttribute("TOOL", m_szTool);
    xml.WriteAttribute("UML", m_szUml);
    xml.BeginElement("PAGE");
    xml.WriteAttributeHex("WIDTH", m_nPageWidth);
    xml.WriteAttributeHex("HEIGHT", m_nPageHeight);
    xml.WriteAttribute("FONTNAME", m_szFontName);
    xml.WriteAttributeHex("FONTSIZE", m_nFontSize);
    xml.EndElement();
    xml.BeginElement("COLOR");
    xml.WriteAttributeHex("DIGRAMBG", int(m_clrDiagramBg));
    xml.WriteAttributeHex("SYMBOLBG", int(m_clrSymbolBg));
    xml.WriteAttributeHex("SYMBOLBDR", int(m_clrSymbolBorder));
    xml.EndElement();
    xml.BeginElement("DEVELOP");
    xml.WriteAttributeBool("AUTOTEST", m_bAutoTest);
    xml.WriteAttributeHex("LOGLEVEL", m_nLogLevel);
    xml.EndElement();
    xml.BeginElement("CHM");
    xml.WriteAttributeHex("Left", m_nChmLeft);
    xml.WriteAttributeHex("Top", m_nChmTop);
    xml.WriteAttributeHex("Width", m_nChmWidth);
    xml.WriteAttributeHex("Height", m_nChmHeight);
    xml.WriteAttributeHex("BoardWidth", m_nChmBoardWidth);
    xml.WriteAttributeBool("RecPosition", m_bRecPosition);
    xml.WriteAttributeBool("ShowSearch", m_bShowSearch);
    xml.WriteAttributeBool("ShowBookmark", m_bShowBookmark);
    xml.WriteAttributeBool("HideText", m_bHideText);
    xml.WriteAttributeBool("ShowPlus", m_bShowPlus);
    xml.WriteAttributeBool("ShowLine", m_bShowLine);
    xml.EndElement();
    // An empty list writes no PROJECT element, and LoadFrom then leaves the list as it was.
    if (m_recentProjects.GetSize() > 0) {
        xml.BeginElement("PROJECT");
        for (INT_PTR i = 0; i < m_recentProjects.GetSize(); ++i) {
            xml.BeginElement("FILE");
            xml.WriteAttribute("NAME", m_recentProjects[i]);
            xml.EndElement();
        }
        xml.EndElement();
    }
    xml.EndElement();
}

void CSysConfig::LoadCommandIcons()
{
    // Cleared first, so a repeated call does not duplicate the icons.
    m_commandIcons.clear();
    const CString images = CString(theModuleDir) + "Img/";
    for (const IconName& icon : kIcons)
        m_commandIcons.push_back(CommandIconFile{images + icon.folder + "/" + icon.file, 0xFFFFFF, icon.id});
}

void CSysConfig::AddRecentProject(const char* path)
{
    // A null path is ignored.
    if (!path)
        return;
    for (INT_PTR i = 0; i < m_recentProjects.GetSize(); ++i) {
        // Paths match only when equal with regard to case. A match is removed, so adding moves it
        // to the front instead of listing it twice.
        if (m_recentProjects[i].Compare(path) == 0) {
            m_recentProjects.RemoveAt(i);
            break;
        }
    }
    // A full list drops its fifth entry. A,B,C,D,E plus C gives C,A,B,D,E, and plus F gives
    // F,A,B,C,D.
    if (m_recentProjects.GetSize() >= kRecentLength)
        m_recentProjects.RemoveAt(kRecentLength - 1);
    m_recentProjects.InsertAt(0, path);
}

// m_sharedTexts and the command icons are not copied.
void CSysConfig::CopyFrom(const CSysConfig& other)
{
    SafeStrCopy(m_szTool, other.m_szTool, sizeof m_szTool);
    SafeStrCopy(m_szUml, other.m_szUml, sizeof m_szUml);
    m_nLogLevel = other.m_nLogLevel;
    m_bAutoTest = other.m_bAutoTest;
    m_nPageWidth = other.m_nPageWidth;
    m_nPageHeight = other.m_nPageHeight;
    m_clrDiagramBg = other.m_clrDiagramBg;
    m_clrSymbolBg = other.m_clrSymbolBg;
    m_clrSymbolBorder = other.m_clrSymbolBorder;
    m_nFontSize = other.m_nFontSize;
    m_nSmallFontSize = other.m_nSmallFontSize;
    SafeStrCopy(m_szFontName, other.m_szFontName, sizeof m_szFontName);
    m_nChmLeft = other.m_nChmLeft;
    m_nChmTop = other.m_nChmTop;
    m_nChmWidth = other.m_nChmWidth;
    m_nChmHeight = other.m_nChmHeight;
    m_nChmBoardWidth = other.m_nChmBoardWidth;
    m_bRecPosition = other.m_bRecPosition;
    m_bShowSearch = other.m_bShowSearch;
    m_bShowBookmark = other.m_bShowBookmark;
    m_bHideText = other.m_bHideText;
    m_bShowPlus = other.m_bShowPlus;
    m_bShowLine = other.m_bShowLine;
    if (other.m_recentProjects.GetSize() > 0) {
        m_recentProjects.RemoveAll();
        for (INT_PTR i = 0; i < other.m_recentProjects.GetSize(); ++i)
            m_recentProjects.Add(other.m_recentProjects[i]);
    }
}

BOOL CSysConfig::IsSameAs(const CSysConfig& other) const
{
    // Flags compare through BoolEqual, so TRUE and any other true value count as the same.
    return m_nPageWidth == other.m_nPageWidth && m_nPageHeight == other.m_nPageHeight
           && m_clrDiagramBg == other.m_clrDiagramBg && m_clrSymbolBg == other.m_clrSymbolBg
           && m_clrSymbolBorder == other.m_clrSymbolBorder && m_nChmLeft == other.m_nChmLeft
           && m_nChmTop == other.m_nChmTop && m_nChmWidth == other.m_nChmWidth
           && m_nChmHeight == other.m_nChmHeight && m_nChmBoardWidth == other.m_nChmBoardWidth
           && BoolEqual(m_bRecPosition, other.m_bRecPosition) && BoolEqual(m_bShowSearch, other.m_bShowSearch)
           && BoolEqual(m_bShowBookmark, other.m_bShowBookmark) && BoolEqual(m_bHideText, other.m_bHideText)
           && BoolEqual(m_bShowPlus, other.m_bShowPlus) && BoolEqual(m_bShowLine, other.m_bShowLine);
}
