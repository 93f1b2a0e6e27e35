#pragma once

#include <stdexcept>

namespace engine {

/// A bad asset file or resource path: the message names the file (or path) and what is wrong.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
