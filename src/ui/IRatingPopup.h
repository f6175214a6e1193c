// IRatingPopup: what the store-rating prompt needs of its popup screen: its two actions.
// The rating popup screen implements it; RatingManager registers its actions once the popup is open.
#pragma once

#include <functional>

namespace quorble {

class IRatingPopup {
public:
    virtual ~IRatingPopup() = default;
    // Stores the rate and close actions (either may be empty); they live until the popup's next hide.
    virtual void RegisterEvents(std::function<void()> onRate, std::function<void()> onClose) = 0;
};

}  // namespace quorble
