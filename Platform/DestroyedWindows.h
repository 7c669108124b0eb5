// A destroyed window's widget is freed when the event loop next runs at the
// depth that destroyed it, since the window may be destroyed from inside one
// of its own events. Code that makes and destroys windows in a loop of its
// own, without returning to the event loop, frees them at once with this;
// only widgets destroyed at the caller's depth go.
#pragma once

void AfxFreeDestroyedWindows();
