// Repaints while a long task holds the program's only thread.
#pragma once

// Lets the windows repaint what is due, at most every kProcessWaitMs; input
// waits in the message queue until the task is done. Cheap to call often.
void KeepPainted();
