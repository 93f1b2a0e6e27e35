#pragma once

namespace Brisko {

/// Makes FullScreenInputHandler and HiddenCommand known to asset files by those names.
void RegisterToolkitTypes();

}  // namespace Brisko
