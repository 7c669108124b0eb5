// What the project store does once an element row has another owner or
// File: the units below it keep their files (ProjectStore::KeepUnitFiles).
// MemDbUpdate calls it after such a change; Undo and Redo, which write
// through the engine directly, call MemDbOwnersChanged after theirs. Nothing happens until a hook is set; null unsets it.
#pragma once

void MemDbSetOwnersHook(void (*hook)());
void MemDbOwnersChanged();
