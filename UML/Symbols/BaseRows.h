// The "Base properties" category of the elements that show only their Name
// and Type there (diagrams, pages, notes, stereotype definitions); a class
// adds its own rows to the category it returns.
#pragma once

#include "MemDB/ModelSchema.h"
#include "UML/Model/PaneRows.h"

// The category with the Name row (multi-line for notes) and the read-only
// Type row; -1 when it could not be made.
PaneRows::Group AddNameTypeCategory(const ModelT& element, bool readOnly, bool multiLineName, PaneRows& rows);
