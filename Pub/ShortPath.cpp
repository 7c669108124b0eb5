#include "Pub/ShortPath.h"

#include "Platform/TextConv.h"

#include <algorithm>

namespace {

const char kGap[] = "/\xE2\x80\xA6/";  // "/", the ellipsis, "/": three characters
const int kGapChars = 3;

} // namespace

ShortPath::ShortPath(int room) : room_(std::max(room, 1)) {}

void ShortPath::AddUpward(std::string_view name)
{
    if (names_ == 0 && name.empty())
        return;
    const int chars = CountChars(name, room_ + 1);
    std::string cut = CutMiddle(name, room_);
    if (names_++ == 0) {
        own_ = std::move(cut);
        length_ = chars;
        return;
    }
    length_ = std::min(room_ + 1, length_ + 1 + chars);
    if (aboveLength_ <= room_) {
        aboveLength_ = std::min(room_ + 1, aboveLength_ + chars + 1);
        if (aboveLength_ <= room_)
            above_.push_back(cut);
    }
    top_ = std::move(cut);
}

std::string ShortPath::Text() const
{
    if (names_ <= 1 || length_ <= room_) {
        std::string whole;
        for (auto it = above_.rbegin(); it != above_.rend(); ++it)
            whole += *it + "/";
        return whole + own_;
    }
    // A room too small for two names and the gap shows the element's own.
    if (room_ < 2 * kGapChars)
        return CutMiddle(own_, room_);
    // The element's own name first, beside at most a quarter of the topmost;
    // the topmost then takes what is left, whole or, while names lie between
    // to be shown, cut to its quarter.
    const int gap = names_ == 2 ? 1 : kGapChars;
    const int topChars = CountChars(top_, room_);
    const std::string own = CutMiddle(own_, std::max(0, room_ - gap - std::min(topChars, room_ / 4)));
    const int ownChars = CountChars(own, room_);
    const int topRoom = std::max(0, room_ - gap - ownChars);
    const std::string top = topChars <= topRoom ? top_ : CutMiddle(top_, names_ == 2 ? topRoom : room_ / 4);
    if (names_ == 2)
        return top + "/" + own;
    // The names between the topmost and the element's own, lowest first,
    // while each fits whole in what is left.
    int left = room_ - CountChars(top, room_) - ownChars - kGapChars;
    const size_t between = size_t(names_ - 2);
    size_t kept = 0;
    for (; kept < std::min(between, above_.size()); ++kept) {
        const int chars = CountChars(above_[kept], room_) + 1;
        if (chars > left)
            break;
        left -= chars;
    }
    std::string text = top + (kept == between ? "/" : kGap);
    for (size_t i = kept; i-- > 0;)
        text += above_[i] + "/";
    return text + own;
}
