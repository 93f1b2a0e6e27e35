#include "platform/sdk/SdkScheduler.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
// Real time is summed from float frame deltas, which fall a hair short of round figures.
constexpr double kTimeTolerance = 1e-5;
}  // namespace

void SdkScheduler::After(double now, float seconds, std::function<void()> work) {
    items_.push_back({now + seconds, nextOrder_++, std::move(work)});
}

void SdkScheduler::RunDue(double now) {
    auto notDue = std::stable_partition(items_.begin(), items_.end(),
                                        [now](const Item& item) { return item.due <= now + kTimeTolerance; });
    std::vector<Item> due(std::make_move_iterator(items_.begin()), std::make_move_iterator(notDue));
    items_.erase(items_.begin(), notDue);
    std::sort(due.begin(), due.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Item& item : due) item.work();
}

}  // namespace engine
