// A path of names on one line: a menu item, a title, a status or Messages
// line that names an element by the Names of its owners and its own, joined
// with "/". The line holds at most `room` characters. A path that fits is
// shown whole; a longer one keeps its topmost name and as many of its
// lowest names as fit, with an ellipsis (U+2026) for the names left out
// ("Model/.../L99999/DeepDiagram"). A name too long for its share keeps its
// start and its end with an ellipsis between (CutMiddle): the element's own
// name takes what the topmost leaves, and the topmost at most a quarter.
// Names come from the element upward, one call each, and each is cut as it
// comes, so that the text of a path of any depth and any name length is
// made in one step per name and measured as a short one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ShortPath {
public:
    explicit ShortPath(int room);
    // The next name upward: the element's own first, the topmost last.
    // Names below the lowest one that is not empty add nothing, as no "/"
    // follows a name with nothing after it.
    void AddUpward(std::string_view name);
    std::string Text() const;

private:
    int room_;
    int names_ = 0;           // names from the lowest named one upward
    int length_ = 0;          // characters of the whole path, up to room_ + 1
    std::string own_;         // the lowest named name, cut to the room
    std::vector<std::string> above_;  // the names above it, lowest first, while they fit the room
    int aboveLength_ = 0;     // their characters and a "/" after each, up to room_ + 1
    std::string top_;         // the last name given above own_, cut to the room
};
