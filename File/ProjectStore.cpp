// The project file's side of the store: the four roots (the predefined unit is
// read from cfg/predefined.uml in the program folder), opening and saving the
// "*.fup" file, and the hooks. Unit files are read and written in
// UnitFiles.cpp.
#include "File/ProjectStore.h"

#include "File/KeepPainted.h"
#include "File/ModifiedUnits.h"
#include "File/SafeSave.h"
#include "File/UnitFiles.h"
#include "MemDB/OwnersHook.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbEngine.h"
#include "Platform/CheckedOpen.h"
#include "Pub/GuidText.h"
#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/Paths.h"
#include "Pub/XmlFile.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int theProjectRootId = -1;
int theModelRootId = -1;
int theLibraryRootId = -1;
int thePredefinedRootId = -1;
CString theProjectDir;

namespace {

const char kToolText[] = "Vexal 1.10.00";

void LogLoadFailure(const std::string& text)
{
    if (theLog.Enabled(LogDetail))
        LOG_FAILURE(LogDetail, text.c_str());
}

int InsertRoot(CSymbol* prototype, int owner, const char* name, const char* file, int visibility)
{
    char guid[GuidTextLength + 1];
    MakeGuidText(guid, sizeof guid, TRUE);
    ModelT row;
    prototype->FillElementRecord(row, owner, name, guid, "");
    row.File = file;
    row.Visibility = static_cast<int8_t>(visibility);
    row.ItemState = ITEM_FIXED;
    theModelDb.InsertRecord(&ModelT::TableInfo, &row);
    return row.ID;
}

void ReadModelEntry(CXmlFile& xml)
{
    while (xml.ReadNextAttribute()) {
        if (!xml.NameIs("file"))
            continue;
        const std::string value = xml.GetValue();
        ModifiedUnits::SetUnitFile(theModelRootId, value.c_str());
        const BOOL loaded = ProjectStore::LoadUnit(theModelRootId, value.c_str(), FALSE);
        // An incomplete model unit is never written, so it leaves nothing to save.
        if (loaded || ModifiedUnits::IsIncomplete(theModelRootId)) {
            ModifiedUnits::Mark(theModelRootId, ModifiedUnits::UnitClean);
            ModifiedUnits::Mark(theProjectRootId, ModifiedUnits::UnitClean);
        }
        if (!loaded) {
            LogLoadFailure("Fail to load " + value);
            return;
        }
    }
}

void ReadLibraryEntry(CXmlFile& xml)
{
    while (xml.ReadNextAttribute())
        if (xml.NameIs("file") && xml.GetValue()[0] && !ProjectStore::AddLibrary(xml.GetValue()))
            LogLoadFailure(std::string("Fail to load library ") + xml.GetValue() + "\r\n");
    ModifiedUnits::Mark(theLibraryRootId, ModifiedUnits::UnitClean);
}

bool HoldsProject(CXmlFile& xml)
{
    while (xml.ReadNextNode())
        if (xml.GetKind() == XML_START && xml.NameIs("Project"))
            return true;
    return false;
}

// Reads the project file whole into bytes and checks it in xml; false, with
// the reason in the Messages pane and the log, when Open refuses it.
bool ReadProjectFile(const CString& path, std::string& bytes, CXmlFile& xml)
{
    std::string reason = ReadRegularFile(path.GetString(), bytes);
    if (reason.empty() && !xml.OpenBytes(bytes))
        reason = "the XML reader rejected the file";
    // Anything else opened as a project would be written over by its first save.
    if (reason.empty() && !HoldsProject(xml))
        reason = "it is not a project file";
    if (!reason.empty())
        ReportStoreProblem(std::string("Fail to open ") + path.GetString() + ": " + reason);
    return reason.empty();
}

void WriteProjectFile(CXmlFile& xml)
{
    xml.WriteHeader();
    xml.BeginElement("Settings");
    xml.EndElement();
    xml.BeginElement("Project");
    xml.WriteAttribute("tool", kToolText);
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    xml.BeginElement("Model");
    if (c.SelectByKey("ID", theModelRootId) > 0)
        xml.WriteAttribute("file", c->File ? c->File : "");
    xml.EndElement();
    // In sibling order: the index hands rows out in no order of the model's.
    std::vector<std::pair<int, std::string>> libraries;
    if (c.SelectByKey("FID", theLibraryRootId) > 0)
        do
            libraries.emplace_back(c->SN, c->File ? c->File : "");
        while (c.Next());
    std::stable_sort(libraries.begin(), libraries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& library : libraries) {
        xml.BeginElement("Library");
        xml.WriteAttribute("file", library.second.c_str());
        xml.EndElement();
    }
    xml.EndElement();
}

} // namespace

namespace ProjectStore {

void InstallHooks()
{
    theShellHooks.MarkModified = ModifiedUnits::Mark;
    theShellHooks.GetProjectRoot = GetProjectRoot;
    theShellHooks.GetLibraryRoot = GetLibraryRoot;
    theShellHooks.GetPredefinedRoot = GetPredefinedRoot;
    theShellHooks.WithinIncompleteUnit = [](int elementId) { return ModifiedUnits::WithinIncomplete(elementId) != FALSE; };
    theShellHooks.IsIncompleteUnit = [](int elementId) { return ModifiedUnits::IsIncomplete(elementId) != FALSE; };
    MemDbSetOwnersHook(KeepUnitFiles);
}

BOOL CreateRoots(const char* path)
{
    if (theProjectRootId > 0)
        return TRUE;
    CSymbol* prototype = nullptr;
    if (!FindMetaclass("Syspackage", prototype))
        return FALSE;
    theProjectDir = PathDir(path);
    const CString file = PathRelative(theProjectDir, path);
    const CString title = PathTitle(path);
    // A project starts from empty tables: nothing left from before it
    // belongs to one of its files.
    MemDbClearModel();
    ResetModelCounters();
    ForgetLoadedUnitFiles();
    theProjectRootId = InsertRoot(prototype, 0, title, file, 3);
    theModelRootId = InsertRoot(prototype, theProjectRootId, "Model", "", 0);
    theLibraryRootId = InsertRoot(prototype, theProjectRootId, "Library", "", 0);
    thePredefinedRootId = InsertRoot(prototype, theProjectRootId, "Predefined", "", 0);
    const CString predefined = PathJoin(theModuleDir, "cfg/predefined.uml");
    if (!LoadUnit(thePredefinedRootId, predefined, TRUE)) {
        LogLoadFailure(std::string("Fail to load ") + predefined.GetString());
        return FALSE;
    }
    theShellHooks.RefreshModelTree();
    return TRUE;
}

std::string NewProjectProblem(const char* name)
{
    const CString path = PathAbsolute(name);
    const CString unitPath = PathJoin(PathDir(path), PathTitle(path) + CString(".uml"));
    // Replacing a file of the open project, by any of its names, would lose
    // it once the new project is saved.
    if (const std::string refusal = NamedFileRefusal(path.GetString()); !refusal.empty())
        return refusal;
    std::error_code error;
    if (std::filesystem::exists(unitPath.GetString(), error))
        return std::string(unitPath.GetString()) + " exists already";
    // A regular file there already is the one the user chose to replace;
    // anything else there is refused, without waiting on it.
    CString reason;
    int fd = OpenRegularFile(path.GetString(), O_WRONLY, 0666, &reason);
    const bool made = fd < 0 && errno == ENOENT;
    if (made)
        fd = OpenRegularFile(path.GetString(), O_WRONLY | O_CREAT | O_EXCL, 0666, &reason);
    if (fd < 0)
        return reason.GetString();
    ::close(fd);
    if (made)
        ::unlink(path.GetString());
    return "";
}

BOOL New(const char* name)
{
    if (theProjectRootId > 0 || !name || !name[0])
        return FALSE;
    const CString path = PathAbsolute(name);
    if (const std::string problem = NewProjectProblem(path); !problem.empty()) {
        ReportStoreProblem(std::string("Cannot create the project ") + path.GetString() + ": " + problem);
        return FALSE;
    }
    CreateRoots(path);
    if (theProjectRootId <= 0)
        return FALSE;
    ModifiedUnits::SetUnitFile(theModelRootId, PathTitle(path) + CString(".uml"));
    return TRUE;
}

BOOL CanOpen(const char* name)
{
    std::string bytes;
    CXmlFile xml;
    return name && name[0] && ReadProjectFile(PathAbsolute(name), bytes, xml);
}

BOOL Open(const char* name)
{
    if (theProjectRootId > 0 || !name || !name[0])
        return FALSE;
    const CString path = PathAbsolute(name);
    std::string bytes;
    CXmlFile xml;
    if (!ReadProjectFile(path, bytes, xml))
        return FALSE;
    xml.OpenBytes(std::move(bytes));
    const PaintedWork work;
    CreateRoots(path);
    bool inProject = false;
    while (xml.ReadNextNode()) {
        if (xml.GetKind() != XML_START)
            continue;
        if (!inProject && xml.NameIs("Project")) {
            while (xml.ReadNextAttribute()) {
            }
            inProject = true;
        } else if (inProject && xml.NameIs("Model")) {
            ReadModelEntry(xml);
        } else if (inProject && xml.NameIs("Library")) {
            ReadLibraryEntry(xml);
        }
    }
    xml.Close();
    CheckLoadedSymbols();
    // The indices take the load's queued rows now, in one pass each, rather
    // than one at a time at the first look-ups of the pages opened next.
    theModelDb.GetTreeBatches().SettleAll(&theModelDb);
    // A large load leaves much of the heap free in pieces (the index queues,
    // the files' texts); hand those pages back.
    malloc_trim(0);
    return TRUE;
}

void Close()
{
    if (theProjectRootId > 0) {
        theProjectRootId = 0;
        MemDbClearModel();
    }
    ModifiedUnits::Clear();
    ForgetLoadedUnitFiles();
}

int Save(int unit, FileFailures* failures)
{
    if (theProjectRootId <= 0)
        return 1;
    FileFailures local;
    FileFailures& out = failures ? *failures : local;
    std::string file;
    if (ModifiedUnits::IsModified(theProjectRootId) && ModifiedUnits::GetUnitFile(theProjectRootId, file)) {
        const std::string path = PathJoin(theProjectDir, file.c_str()).GetString();
        const std::string reason = SaveXmlFile(path, WriteProjectFile);
        if (!reason.empty()) {
            out.push_back({path, reason, false});
            return 0;
        }
        ModifiedUnits::Mark(theProjectRootId, ModifiedUnits::UnitClean);
    }
    return SaveUnits(unit, &out);
}

BOOL IsModified()
{
    return theProjectRootId > 0 && ModifiedUnits::IsModified(-1);
}

BOOL IsClosed()
{
    return theProjectRootId <= 0;
}

int GetProjectRoot()
{
    return theProjectRootId;
}

int GetModelRoot()
{
    return theModelRootId;
}

int GetLibraryRoot()
{
    return theLibraryRootId;
}

int GetPredefinedRoot()
{
    return thePredefinedRootId;
}

CString GetProjectDir()
{
    return theProjectDir;
}

BOOL CheckToolVersion(const char* text)
{
    return std::strcmp(text, kToolText) == 0;
}

} // namespace ProjectStore
