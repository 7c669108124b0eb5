// Undo and Redo as the shell gives them: the replay, then what the model's
// change means for the units, the open diagrams and the panes.
#pragma once

// Undoes (or redoes) the last group. The property pane's open edit is
// committed first, as leaving its field would commit it: it becomes a group
// of its own, so an Undo never takes back an older change in its place.
// Marks modified the unit of each element the replay touched (and of its
// owner, whose file lists it), and the unit of the page of each symbol
// touched; closes every open diagram the replay removed; leaves the view's
// selection as it was (a symbol brought back comes unselected); refreshes
// the model tree and the view. 0 when there was nothing to replay, or when the Undo
// came right after an unlogged change.
int ReplayUndoLog(bool redo);

// A change that stays out of the log (Move Up, Move Down) was just made: an
// Undo that follows at once replays nothing and says so in the status bar,
// rather than taking back an older step the user no longer sees.
void NoteUnloggedChange();
