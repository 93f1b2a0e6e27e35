#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sdk/SdkSubscription.h"

namespace engine {

/// An event of an SDK stand-in. Handlers run on the main thread, in subscription order, while
/// their SdkSubscription lives. Either side may go away first.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    [[nodiscard]] SdkSubscription Subscribe(Handler handler) {
        auto token = std::make_shared<char>('\0');
        handlers_.push_back({token, std::move(handler)});
        return SdkSubscription(std::move(token));
    }

    /// Calls every subscribed handler. One subscribed during the call waits for the next call;
    /// one unsubscribed during the call is not called.
    void Invoke(const Args&... args) {
        Prune();
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot)
            if (!entry.token.expired()) entry.handler(args...);
    }

    std::size_t HandlerCount() const {
        return static_cast<std::size_t>(
            std::count_if(handlers_.begin(), handlers_.end(), [](const Entry& e) { return !e.token.expired(); }));
    }

private:
    struct Entry {
        std::weak_ptr<void> token;
        Handler handler;
    };

    void Prune() {
        std::erase_if(handlers_, [](const Entry& e) { return e.token.expired(); });
    }

    std::vector<Entry> handlers_;
};

}  // namespace engine
