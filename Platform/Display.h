// The display the toolkit draws on: whether one answers, asked before the
// toolkit starts (it aborts the process when none does), and the end of the
// program when it goes away.
#pragma once

// True when the toolkit will draw on an X display: its platform is left to
// its default or names xcb (QT_QPA_PLATFORM). The offscreen and minimal
// platforms need no display.
bool AfxOnXDisplay();
// The display named by DISPLAY, or "" when it is unset.
const char* AfxXDisplayName();
// True when an X server answered on that display at the first call: a
// connection is made and closed again once a process, at its start (the
// crash reporter's installer and main both ask).
bool AfxXDisplayAnswers();
// The toolkit ends the process through exit() when its X connection breaks,
// and so runs every exit-time teardown in the middle of an event. From this
// call on, the program ends then at once instead: one line naming the
// display on the standard error, status 1, nothing written.
void AfxEndOnDisplayLoss();
