// The base help page of an element: head, the "Base properties" section with
// the four common rows, tail.
#include "UML/Model/Symbol.h"

#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/BufferedFile.h"
#include "Pub/Log.h"
#include "Pub/Paths.h"
#include "UML/Model/HtmlRows.h"

#include <string>

// The name joins metaName, the element's ID and ".htm"; with metaName "Class" and ID 42 it is
// "Class42.htm".
CString CSymbol::HtmlPageName(const ModelT& element) const
{
    return CString((std::string(metaName) + std::to_string(element.ID) + ".htm").c_str());
}

// Creates the page in folder, emptying any file of that name; on failure it logs the full path and
// returns false.
bool CSymbol::OpenHtmlPage(const char* folder, const ModelT& element, CBufferedFile& file) const
{
    const CString path = PathJoin(folder, HtmlPageName(element));
    if (file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::regularOnly))
        return true;
    LOG_FAILURE(LogError, ("Fail to create " + std::string(path.GetString())).c_str());
    return false;
}

// Closes before asking about write errors, so a failure is logged only once the file is closed.
bool CSymbol::CloseHtmlPage(CBufferedFile& file) const
{
    file.Close();
    if (!file.HasWriteError())
        return true;
    LOG_FAILURE(LogError, ("Fail to write " + std::string(file.GetFilePath().GetString())).c_str());
    return false;
}

// The parts go out in page order with no checks of their own; CloseHtmlPage's answer is what
// reports a failed write.
bool CSymbol::WriteHtmlPage(const char* folder, const ModelT& element)
{
    CBufferedFile file;
    if (!OpenHtmlPage(folder, element, file))
        return false;
    HtmlPageHead(element, file);
    HtmlSectionRow(file, LoadResString(IDS_BASE_PROPERTIES));
    HtmlCommonRows(element, file);
    HtmlPageTail(file);
    return CloseHtmlPage(file);
}
