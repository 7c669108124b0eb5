// The predefined unit's file in the program folder counts as one of the
// project's files.
#include "App/ProjectFiles.h"

#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/CheckedOpen.h"
#include "Pub/ModuleDir.h"
#include "Pub/Paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A null path counts as an empty one, and the path is joined to theProjectDir before its identity
// is taken, so every comparison below is between identities, not spellings.
FileIdentity Identity(const char* path) { return IdentityOf(PathJoin(theProjectDir, path ? path : "").GetString()); }

std::string Quoted(const char* name) { return std::string("\"") + (name ? name : "") + "\""; }

} // namespace

std::string ProjectFileRole(const char* path, int exceptId)
{
    const FileIdentity file = Identity(path);
    // The predefined unit is checked before any model row, so its file is named even when no row
    // of the model points at it.
    if (file == Identity(PathJoin(theModuleDir, "cfg/predefined.uml")))
        return "it is the file of the predefined unit";
    dbQueryText q;
    q.Append(dbFragText, "File!=''");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    // Only rows with a non-empty File are read; when Select finds none, the loop is skipped and
    // the file has no role.
    if (c.Select(q, dbCursorViewOnly) > 0)
        do {
            // The first row whose file is the same file decides the answer: the project root
            // first, then a child of the library root, otherwise an ordinary unit.
            if (c->ID == exceptId || Identity(ProjectStore::UnitFilePath(c->ID).c_str()) != file)
                continue;
            if (c->ID == theProjectRootId)
                return "it is the project file";
            if (c->FID == theLibraryRootId)
                return "it is the file of the library " + Quoted(c->Name);
            return "it is the file of the unit " + Quoted(c->Name);
        } while (c.Next());
    return "";
}

void InstallProjectFileRole()
{
    SetHeldFileRoleHook(ProjectFileRole);
}

std::string MakeProjectFolder(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    if (!folder.empty())
        fs::create_directories(folder, error);
    // An empty parent, as for a bare file name, creates nothing and gives an empty reason; an
    // already existing folder sets no error either.
    return error ? error.message() : "";
}
