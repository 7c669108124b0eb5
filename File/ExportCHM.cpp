// The help export and its compile. The element tree is walked depth first on a
// stack of its own, each element's page and label coming from its metaclass
// prototype; the help window's styles and placement come from the help options
// in theSysConfig. While the export runs, the windows repaint but input waits.
#include "File/ExportCHM.h"

#include "File/ChmWorkFolder.h"
#include "File/HelpLanguage.h"
#include "File/KeepPainted.h"
#include "File/ProjectStore.h"
#include "Platform/AtomicSave.h"
#include "Platform/CheckedOpen.h"
#include "Platform/FileSystem.h"
#include "Platform/Process.h"
#include "Platform/ProgressWindow.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Platform/TextConv.h"
#include "Pub/BufferedFile.h"
#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/Paths.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/HtmlRows.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void Message(const std::string& text)
{
    theShellHooks.OutputMessage(text.c_str());
    KeepPainted();
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The bytes of path when it is a regular file, "" otherwise; never waits on
// a FIFO or a device put in a page's place.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, size_t(n));
    close(fd);
    return bytes;
}

// The style word of the help window's navigation pane; the search tab shows
// only where the help file is searchable.
int NavigationStyle(const CSysConfig& config, bool searchable)
{
    int style = config.m_bShowBookmark ? 0x61460 : 0x60460;
    if (!config.m_bShowSearch || !searchable)
        style &= ~0x20400;
    if (!config.m_bHideText)
        style &= ~0x40;
    if (!config.m_bRecPosition)
        style &= ~0x40000;
    return style;
}

int TreeStyle(const CSysConfig& config)
{
    int style = config.m_bShowPlus ? 0x827 : 0x826;
    if (!config.m_bShowLine)
        style &= ~2;
    return style;
}

// The pages of an export fill the work folder in the order they are written,
// kPagesPerFolder to a folder: the root, then "1", "2", ... below it. chmcmd's
// time grows with the square of the folders it reads, so their count must
// stay a small fraction of the pages'.
const size_t kPagesPerFolder = 1000;

// The packaged chmcmd's full-text index costs time that grows with the square
// of the pages: with that compiler a larger export is compiled without it,
// keeping the compile linear. The program's own Lib/chmcmd indexes any count.
const size_t kSearchablePages = 10000;

// The help compiler to run: Lib/chmcmd in the program folder, built with an
// indexer whose time grows in step with the pages, else chmcmd on PATH; an
// empty program when neither is there.
struct ChmCompiler {
    std::string program;
    bool indexesAnyCount = false;
    // Its exit code says whether it failed. The packaged chmcmd ends with 0
    // after a complaint it prints as a line of its own beginning with
    // "Error:" or "Warning:".
    bool exitCodeTells = false;
};

ChmCompiler FindChmCompiler()
{
    const std::string bundled = std::string(theModuleDir) + "Lib/chmcmd";
    if (access(bundled.c_str(), X_OK) == 0)
        return {bundled, true, true};
    const std::string packaged = FindOnPath("chmcmd");
    if (packaged.empty())
        LOG_FAILURE(LogWarning, ("Can't load " + bundled + "\r\n").c_str());
    return {packaged, false, false};
}

// One export: the work folder, the three project files being written and
// the progress shown.
struct ChmProject {
    ChmProject() : progress("Help export") {}
    ChmWorkFolder work;
    CProgressWindow progress;
    // The pages the export will write, for the progress.
    size_t pages = 0;
    // The language the help file declares, and its code page, in which the
    // contents' and the index's names are written.
    const HelpLanguage* language = nullptr;
    std::unique_ptr<CodePageText> inCodePage;
    CBufferedFile hhp;
    CBufferedFile hhc;
    CBufferedFile hhk;
    // The [FILES] lines of hhp, written after its options, which depend on
    // the count of pages.
    std::string files;
    // Elements written so far: an owner loop ends at the first repeat.
    std::set<int> visited;
};

// The folder of the next page, relative to the root ("" for the root).
std::string NextPageFolder(const ChmProject& project)
{
    const size_t folder = (project.visited.size() - 1) / kPagesPerFolder;
    return folder == 0 ? std::string() : std::to_string(folder);
}

// text as the value of a sitemap's PARAM, in double quotes: escaped, but
// with its apostrophes as they are, which such a value takes and which
// viewers that know no numeric reference drop.
std::string SitemapText(const std::string& text)
{
    std::string escaped = HtmlEscape(text.c_str());
    for (size_t at = escaped.find("&#39;"); at != std::string::npos; at = escaped.find("&#39;", at + 1))
        escaped.replace(at, 5, "'");
    return escaped;
}

std::string SitemapEntry(const ChmProject& project, const char* name, const std::string& local)
{
    return "<LI><OBJECT TYPE=\"text/sitemap\">\r\n<PARAM NAME=\"Name\" VALUE=\"" +
           (*project.inCodePage)(SitemapText(HelpLabel(name))) +
           "\">\r\n<PARAM NAME=\"Local\" VALUE=\"" + HtmlEscape(local.c_str()) + "\">\r\n</OBJECT>\r\n";
}

// The relative targets of src="..." in a page: the pictures it shows.
std::vector<std::string> PicturesOf(const std::string& page)
{
    std::vector<std::string> pictures;
    const std::string key = "src=\"";
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at)) {
        at += key.size();
        const size_t end = page.find('"', at);
        if (end == std::string::npos)
            break;
        const std::string target = page.substr(at, end - at);
        if (!target.empty() && target[0] != '/' && target.find(':') == std::string::npos &&
            target.find("..") == std::string::npos)
            pictures.push_back(target);
    }
    return pictures;
}

// An element whose entry is open in the contents and the children still to
// write.
struct TocNode {
    std::string relative;
    std::vector<int> children;
    size_t next = 0;
};

// Writes element's page and its lines into the three files, and fills node
// for its children; false, nothing written, when its Type is no metaclass or
// it was written already. The index takes the label the model browser shows;
// an element without one gets no index entry, since chmcmd fails on entries
// with an empty name.
bool OpenTocNode(ChmProject& project, const ModelT& element, TocNode& node)
{
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(element.Type, prototype) || !prototype)
        return false;
    if (!project.visited.insert(element.ID).second)
        return false;
    const std::string relativeFolder = NextPageFolder(project);
    const std::string folder = relativeFolder.empty() ? project.work.Root() : project.work.Root() + "/" + relativeFolder;
    if (!project.work.MakeFolder(folder))
        Message("Can't create \"" + folder + "\": " + std::strerror(errno));
    const std::string pageName = prototype->HtmlPageName(element).GetString();
    const std::string pagePath = folder + "/" + pageName;
    project.work.AddFile(pagePath);
    prototype->WriteHtmlPage(folder.c_str(), element);
    const std::string prefix = relativeFolder.empty() ? "" : relativeFolder + "/";
    node.relative = prefix + pageName.substr(0, pageName.size() - 4);
    const std::string page = prefix + pageName;
    const char* label = prototype->GetLabel(element);
    const std::string entry = SitemapEntry(project, label ? label : "", page);
    if (label && *label)
        project.hhk.WriteString(entry.c_str());
    project.files += page + "\r\n";
    // chmcmd does not follow the pages' references: every picture is listed.
    for (const std::string& picture : PicturesOf(ReadFile(pagePath))) {
        const std::string path = folder + "/" + picture;
        if (!IsRegularFile(path))
            continue;
        project.work.AddFile(path);
        project.files += prefix + picture + "\r\n";
    }
    node.children = prototype->GetMmc() == MMC_DIAGRAM ? std::vector<int>() : ChildElementIds(element.ID);
    project.hhc.WriteString((node.children.empty() ? entry : entry + "<UL>\r\n").c_str());
    return true;
}

// The pages an export of root writes, by the rules of its walk (a page for
// each element of a metaclass, once; nothing below a diagram), each page's
// label given to language.
size_t CountPages(const ModelT& root, HelpLanguageChoice& language)
{
    std::set<int> seen;
    std::vector<int> ids{root.ID};
    while (!ids.empty()) {
        const int id = ids.back();
        ids.pop_back();
        ModelT element;
        CSymbol* prototype = nullptr;
        if (!FetchElementById(id, element) || !FindMetaclass(element.Type, prototype) || !prototype ||
            !seen.insert(id).second)
            continue;
        const char* label = prototype->GetLabel(element);
        language.Add(HelpLabel(label ? label : ""));
        if (prototype->GetMmc() != MMC_DIAGRAM)
            for (int child : ChildElementIds(id))
                ids.push_back(child);
    }
    return seen.size();
}

bool StopRequested(ChmProject& project)
{
    return PaintedWork::StopNow() || project.progress.Stopped();
}

void ShowPagesWritten(ChmProject& project)
{
    const int done = int(project.visited.size());
    const int total = int(std::max(project.pages, project.visited.size()));
    project.progress.Show(("Writing pages: " + std::to_string(done) + " of " + std::to_string(total)).c_str(), done,
                          total);
}

// Writes root and everything below it, depth first, each element's Messages
// line after its subtree's. The open entries are kept on a stack of their
// own, so the depth of the model does not bound the export. False when a
// stop was requested before the last page.
bool WriteChmToc(ChmProject& project, const ModelT& root)
{
    std::vector<TocNode> open(1);
    if (!OpenTocNode(project, root, open.back()))
        return true;
    ShowPagesWritten(project);
    while (!open.empty()) {
        if (StopRequested(project))
            return false;
        TocNode& node = open.back();
        if (node.next < node.children.size()) {
            const int id = node.children[node.next++];
            ModelT child;
            TocNode below;
            if (FetchElementById(id, child) && OpenTocNode(project, child, below)) {
                open.push_back(std::move(below));
                ShowPagesWritten(project);
            }
            continue;
        }
        if (!node.children.empty())
            project.hhc.WriteString("</UL>\r\n");
        Message(node.relative);
        open.pop_back();
    }
    return true;
}

void WriteContentsHeads(ChmProject& project)
{
    project.hhk.WriteString("<HTML><HEAD></HEAD><BODY><UL>\r\n");
    CString contents;
    contents.Format("<html><head></head><body>\r\n<OBJECT type=\"text/site properties\"><param name=\"Window "
                    "Styles\" value=\"0x%X\"></OBJECT>\r\n<UL>\r\n",
                    TreeStyle(theSysConfig));
    project.hhc.WriteString(contents);
}

// The project file: its file names as the file system has them, the window's
// caption and the language in the language's code page.
void WriteProjectFile(ChmProject& project, const std::string& name, const std::string& topic, bool searchable)
{
    const CSysConfig& c = theSysConfig;
    CString head;
    head.Format("[OPTIONS]\r\n"
                "Compatibility=1.1 or later\r\n"
                "Compiled file=%s.chm\r\n"
                "Default Window=Main\r\n"
                "Default topic=%s\r\n"
                "Default font=%s\r\n"
                "Contents file=%s.hhc\r\n"
                "Index file=%s.hhk\r\n"
                "Display compile progress=Yes\r\n"
                "Full-text search=%s\r\n"
                "Language=%s\r\n"
                "[WINDOWS]\r\n"
                "Main=\"%s\",\"%s.hhc\",\"%s.hhk\",\"%s\",\"%s\",,,,,0x%X,%d,0x10304e,[%d,%d,%d,%d],0x0,0x0,,,,,0\r\n"
                "\r\n"
                "[FILES]\r\n",
                name.c_str(), topic.c_str(), project.language->font, name.c_str(), name.c_str(),
                searchable ? "Yes" : "No", project.language->lcid, (*project.inCodePage)(name).c_str(),
                name.c_str(), name.c_str(), topic.c_str(), topic.c_str(), NavigationStyle(c, searchable),
                c.m_nChmBoardWidth, c.m_nChmLeft, c.m_nChmTop, c.m_nChmLeft + c.m_nChmWidth,
                c.m_nChmTop + c.m_nChmHeight);
    project.hhp.WriteString(head);
    project.hhp.WriteString(project.files.c_str());
}

// A line the packaged chmcmd prints for a complaint: its kind begins the
// line, before any name it quotes.
bool IsComplaint(const std::string& line)
{
    return line.rfind("Error:", 0) == 0 || line.rfind("Warning:", 0) == 0;
}

// A compiled help file: a regular file that begins with the format's
// signature.
bool IsHelpFile(const std::string& path)
{
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    char head[4];
    const bool isHelp = read(fd, head, sizeof head) == ssize_t(sizeof head) && std::memcmp(head, "ITSF", 4) == 0;
    close(fd);
    return isHelp;
}

// The names in folder, "." and ".." left out.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.insert(entry->d_name);
    closedir(listing);
    return names;
}

enum class Compiled { Done, Failed, Stopped };

// A failure is named in Messages; a stop is not, its caller says it.
Compiled Compile(const ChmCompiler& compiler, const std::string& project, const std::function<bool()>& stopRequested);

bool Failed()
{
    Message(LoadResString(IDS_CHM_COMPILE_FAILED).GetString());
    return false;
}

// Removes what the export made and reports the failure.
bool Abandon(ChmProject& project)
{
    project.work.RemoveMade();
    return Failed();
}

// Removes what the export made and says it was stopped: a stop is no
// failure.
bool Stopped(ChmProject& project)
{
    project.work.RemoveMade();
    Message("The help export was stopped");
    return false;
}

// The file system's longest name in folder, in bytes.
size_t NameMax(const std::string& folder)
{
    const long max = pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? size_t(max) : 255;
}

// chmcmd trims the values of the project file, as Trim does: a name must
// neither begin nor end with these.
bool IsTrimmed(char ch)
{
    return static_cast<unsigned char>(ch) <= ' ';
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The stem of the project's files for an element named name (fallback for a
// name that gives none), cut without splitting a character so that it takes
// a four-byte extension (".hhp", ".chm") within the file system's longest
// name in folder, and trimmed, so that chmcmd reads back the names the
// project file gives.
std::string ProjectName(const char* name, const std::string& fallback, const std::string& folder)
{
    const std::string clean = CleanFileName(Trimmed(name ? name : "").c_str(), fallback.c_str()).GetString();
    return Trimmed(clean.substr(0, size_t(MbFitLength(clean.c_str(), int(NameMax(folder) - 4)))));
}

// Opens the three project files "<root>/<name>.hh?"; false when one does not open.
bool OpenProjectFiles(ChmProject& project, const std::string& name)
{
    const std::string stem = project.work.Root() + "/" + name;
    CBufferedFile* files[] = {&project.hhp, &project.hhc, &project.hhk};
    const char* extensions[] = {".hhp", ".hhc", ".hhk"};
    for (int i = 0; i < 3; ++i) {
        CFileException error;
        project.work.AddFile(stem + extensions[i]);
        if (!files[i]->Open((stem + extensions[i]).c_str(), CFile::modeCreate | CFile::modeWrite | CFile::regularOnly, &error)) {
            Message("Can't create \"" + stem + extensions[i] + "\": " + std::strerror(error.m_lOsError));
            return false;
        }
    }
    return true;
}

// Puts the compiled file at target through the program's one checked save:
// a link there is written through to its end, and anything there but a
// regular file or a link to one, or a file of the open project under any
// name, is left as it is and refused with the reason; false after a
// Messages line that names the cause.
bool MoveHelpFile(const std::string& compiled, const std::string& target)
{
    if (const std::string refusal = NamedFileRefusal(target.c_str()); !refusal.empty()) {
        Message("Can't write \"" + target + "\": " + refusal);
        return false;
    }
    if (SaveFileAtomically(target.c_str(), [&](const char* temporary) {
            return CopyFile(compiled.c_str(), temporary, FALSE);
        }))
        return true;
    Message("Can't move \"" + compiled + "\" to \"" + target + "\": " + std::strerror(errno));
    return false;
}

bool CloseProjectFiles(ChmProject& project)
{
    project.hhc.WriteString("</UL></BODY></HTML>\r\n");
    project.hhk.WriteString("</UL></BODY></HTML>\r\n");
    bool whole = true;
    for (CBufferedFile* file : {&project.hhp, &project.hhc, &project.hhk}) {
        file->Close();
        whole = whole && !file->HasWriteError();
    }
    return whole;
}

} // namespace

bool ExportChm(int elementId, const char* folder)
{
    const PaintedWork work;
    ModelT element;
    if (elementId <= 0 || !folder || !*folder || !FetchElementById(elementId, element))
        return Failed();
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(element.Type, prototype) || !prototype)
        return Failed();
    ChmProject project;
    if (!project.work.Prepare(folder, theProjectDir.GetString())) {
        Message("Can't use \"" + std::string(folder) + "\" as the work folder");
        return Failed();
    }
    if (!project.work.Cleared().empty())
        Message("Cleared \"" + project.work.Cleared() + "\", the work folder of an export that was cut short");
    const std::string page = prototype->HtmlPageName(element).GetString();
    const std::string name = ProjectName(element.Name, page.substr(0, page.size() - 4), project.work.Root());
    if (!OpenProjectFiles(project, name))
        return Abandon(project);
    WriteContentsHeads(project);
    HelpLanguageChoice language;
    project.pages = CountPages(element, language);
    project.language = &language.Chosen();
    project.inCodePage = std::make_unique<CodePageText>(language.Chosen());
    if (language.Unheld() > 0)
        Message(std::to_string(language.Unheld()) + " of " + std::to_string(project.pages) +
                " titles hold characters that the help file's code page (" + project.language->codePage +
                ") lacks: its contents and index give them as character references");
    const bool written = WriteChmToc(project, element);
    const ChmCompiler compiler = FindChmCompiler();
    const bool searchable = compiler.indexesAnyCount || project.visited.size() <= kSearchablePages;
    if (!searchable)
        Message("Full-text search was left out: chmcmd indexes at most " + std::to_string(kSearchablePages) +
                " pages in reasonable time");
    WriteProjectFile(project, name, page, searchable);
    const bool closed = CloseProjectFiles(project);
    if (!written)
        return Stopped(project);
    if (!closed)
        return Abandon(project);
    Message(LoadResString(IDS_CHM_COMPILE_START).GetString());
    const std::string hhp = project.work.Root() + "/" + name + ".hhp";
    const std::string compiled = project.work.Root() + "/" + name + ".chm";
    // A failed compile leaves nothing behind, a half-written file included.
    project.work.AddFile(compiled);
    project.progress.Show("Compiling the help file", 0, 0);
    const std::set<std::string> before = NamesIn(project.work.Root());
    const Compiled result = Compile(compiler, hhp, [&] { return StopRequested(project); });
    // Whatever else chmcmd wrote beside the project goes with the work.
    for (const std::string& made : NamesIn(project.work.Root()))
        if (!before.count(made) && made != name + ".chm" && IsRegularFile(project.work.Root() + "/" + made))
            project.work.AddFile(project.work.Root() + "/" + made);
    if (result == Compiled::Stopped)
        return Stopped(project);
    if (result == Compiled::Failed)
        return Abandon(project);
    const std::string target = PathJoin(project.work.Parent().c_str(), (name + ".chm").c_str()).GetString();
    if (!MoveHelpFile(compiled, target))
        return Abandon(project);
    project.work.RemoveMade();
    CString done;
    done.Format(LoadResString(IDS_CHM_COMPILE_DONE).GetString(), target.c_str());
    Message(done.GetString());
    Message("The help file \"" + target + "\" holds " + std::to_string(project.visited.size()) +
            (project.visited.size() == 1 ? " page" : " pages"));
    return true;
}

BOOL OnChmCompileText(const char* text)
{
    Message(text ? text : "");
    return TRUE;
}

int CompileChm(const char* hhpPath)
{
    const Compiled result = Compile(FindChmCompiler(), hhpPath ? hhpPath : "", [] { return PaintedWork::StopNow(); });
    if (result == Compiled::Stopped)
        Message("The help compile was stopped");
    return result == Compiled::Done;
}

namespace {

Compiled Compile(const ChmCompiler& compiler, const std::string& project, const std::function<bool()>& stopRequested)
{
    if (compiler.program.empty()) {
        Message("Can't load chmcmd");
        return Compiled::Failed;
    }
    const std::string compiled = PathStripExt(project.c_str()).GetString() + std::string(".chm");
    DeleteFile(compiled.c_str());
    // "./" keeps a file name that starts with "-" from being read as an option.
    const std::string file = std::string("./") + PathFileName(project.c_str()).GetString();
    std::string complaint;
    bool stopped = false;
    const bool exitCodeTells = compiler.exitCodeTells;
    const int code = RunProcess(compiler.program, {"--no-html-scan", file}, PathDir(project.c_str()).GetString(),
                                [&](const std::string& line) {
                                    if (!exitCodeTells && complaint.empty() && IsComplaint(line))
                                        complaint = line;
                                    OnChmCompileText(line.c_str());
                                },
                                [&] {
                                    KeepPainted();
                                    stopped = stopRequested();
                                    return !stopped;
                                });
    if (stopped)
        return Compiled::Stopped;
    const bool made = IsHelpFile(compiled);
    if (code == 0 && made && complaint.empty())
        return Compiled::Done;
    std::string reason;
    if (code < 0)
        reason = "it could not be started";
    else if (code != 0)
        reason = "it ended with code " + std::to_string(code);
    else if (!complaint.empty())
        reason = "it reported \"" + complaint + "\"";
    else
        reason = "it wrote no help file";
    Message("chmcmd failed on \"" + project + "\": " + reason);
    return Compiled::Failed;
}

} // namespace
