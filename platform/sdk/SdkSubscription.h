#pragma once

#include <memory>
#include <utility>

namespace engine {

/// Keeps one handler of an SdkEvent subscribed while it lives; destroying or resetting it
/// unsubscribes, so an object that goes away takes its handlers with it. Move-only.
class SdkSubscription {
public:
    SdkSubscription() = default;
    explicit SdkSubscription(std::shared_ptr<void> token) : token_(std::move(token)) {}
    SdkSubscription(SdkSubscription&&) noexcept = default;
    SdkSubscription& operator=(SdkSubscription&&) noexcept = default;
    SdkSubscription(const SdkSubscription&) = delete;
    SdkSubscription& operator=(const SdkSubscription&) = delete;

    void Reset() { token_.reset(); }
    explicit operator bool() const { return token_ != nullptr; }

private:
    std::shared_ptr<void> token_;
};

}  // namespace engine
