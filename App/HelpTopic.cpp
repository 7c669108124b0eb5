// The topic a metaclass's prototype names, in the help file beside the
// program; every pane's Help Topics goes through here.
#include "App/HelpSeam.h"

#include "Pub/ModuleDir.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <string>

void ShowHelpTopicOf(const char* metaclass)
{
    std::string topic = "/Index.htm";
    CSymbol* prototype = nullptr;
    if (FindMetaclass(metaclass, prototype) && prototype && prototype->GetHelpTopic()[0])
        topic = prototype->GetHelpTopic();
    theHelpSeam.ShowTopic((std::string(theModuleDir) + "help.chm::" + topic).c_str());
}
