// The help export and its compile. The element tree is walked depth first on a
// stack of its own, each element's page and label coming from its metaclass
// prototype; the help window's styles and placement come from the help options
// in theSysConfig. While the export runs, the windows repaint but input waits.
#include "File/ExportCHM.h"

#include "File/ChmWorkFolder.h"
#include "File/KeepPainted.h"
#include "File/ProjectStore.h"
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
#include <fcntl.h>
#include <functional>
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
};

ChmCompiler FindChmCompiler()
{
    const std::string bundled = std::string(theModuleDir) + "Lib/chmcmd";
    if (access(bundled.c_str(), X_OK) == 0)
        return {bundled, true};
    const std::string packaged = FindOnPath("chmcmd");
    if (packaged.empty())
        LOG_FAILURE(LogWarning, ("Can't load " + bundled + "\r\n").c_str());
    return {packaged, false};
}

// One export: the work folder, the three project files being written and
// the progress shown.
struct ChmProject {
    ChmProject() : progress("Help export") {}
    ChmWorkFolder work;
    CProgressWindow progress;
    // The pages the export will write, for the progress.
    size_t pages = 0;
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

std::string SitemapEntry(const char* name, const std::string& local)
{
    return "<LI><OBJECT TYPE=\"text/sitemap\">\r\n<PARAM NAME=\"Name\" VALUE=\"" + HtmlEscape(HelpLabel(name).c_str()) +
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
    const std::string entry = SitemapEntry(label ? label : "", page);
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
// each element of a metaclass, once; nothing below a diagram).
size_t CountPages(const ModelT& root)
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

void WriteProjectFile(ChmProject& project, const std::string& name, const std::string& topic, bool searchable)
{
    const CSysConfig& c = theSysConfig;
    CString head;
    head.Format("[OPTIONS]\r\n"
                "Compatibility=1.1 or later\r\n"
                "Compiled file=%s.chm\r\n"
                "Default Window=Main\r\n"
                "Default topic=%s\r\n"
                "Default font=\xE5\xAE\x8B\xE4\xBD\x93,9,1\r\n"
                "Contents file=%s.hhc\r\n"
                "Index file=%s.hhk\r\n"
                "Display compile progress=Yes\r\n"
                "Full-text search=%s\r\n"
                "Language=0x804 \xE4\xB8\xAD\xE6\x96\x87(\xE4\xB8\xAD\xE5\x9B\xBD)\r\n"
                "[WINDOWS]\r\n"
                "Main=\"%s\",\"%s.hhc\",\"%s.hhk\",\"%s\",\"%s\",,,,,0x%X,%d,0x10304e,[%d,%d,%d,%d],0x0,0x0,,,,,0\r\n"
                "\r\n"
                "[FILES]\r\n",
                name.c_str(), topic.c_str(), name.c_str(), name.c_str(), searchable ? "Yes" : "No", name.c_str(),
                name.c_str(), name.c_str(), topic.c_str(), topic.c_str(), NavigationStyle(c, searchable), c.m_nChmBoardWidth, c.m_nChmLeft, c.m_nChmTop,
                c.m_nChmLeft + c.m_nChmWidth, c.m_nChmTop + c.m_nChmHeight);
    project.hhp.WriteString(head);
    project.hhp.WriteString(project.files.c_str());
}

// chmcmd's exit code is no sign of success: these lines in its output are.
bool IsComplaint(const std::string& line)
{
    for (const char* sign : {"Error:", "Warning:", "Can't find", "Exception", "exception"})
        if (line.find(sign) != std::string::npos)
            return true;
    return false;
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

// name cut, without splitting a character, so that it takes a four-byte
// extension (".hhp", ".chm") within the file system's longest name in
// folder.
std::string FittingName(const std::string& name, const std::string& folder)
{
    return name.substr(0, size_t(MbFitLength(name.c_str(), int(NameMax(folder) - 4))));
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
    const std::string name = FittingName(
        CleanFileName(element.Name, page.substr(0, page.size() - 4).c_str()).GetString(), project.work.Root());
    if (!OpenProjectFiles(project, name))
        return Abandon(project);
    WriteContentsHeads(project);
    project.pages = CountPages(element);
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
    const Compiled result = Compile(compiler, hhp, [&] { return StopRequested(project); });
    if (result == Compiled::Stopped)
        return Stopped(project);
    if (result == Compiled::Failed)
        return Abandon(project);
    const std::string target = PathJoin(project.work.Parent().c_str(), (name + ".chm").c_str()).GetString();
    if (std::rename(compiled.c_str(), target.c_str()) != 0) {
        Message("Can't move \"" + compiled + "\" to \"" + target + "\": " + std::strerror(errno));
        return Abandon(project);
    }
    project.work.RemoveMade();
    CString done;
    done.Format(LoadResString(IDS_CHM_COMPILE_DONE).GetString(), target.c_str());
    Message(done.GetString());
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
    const int code = RunProcess(compiler.program, {"--no-html-scan", file}, PathDir(project.c_str()).GetString(),
                                [&](const std::string& line) {
                                    if (complaint.empty() && IsComplaint(line))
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
    struct stat st;
    const bool made = stat(compiled.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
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
        reason = "it wrote no compiled file";
    Message("chmcmd failed on \"" + project + "\": " + reason);
    return Compiled::Failed;
}

} // namespace
