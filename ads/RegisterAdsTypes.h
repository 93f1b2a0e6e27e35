#pragma once

namespace Brisko {

/// Registers ScalabilityAdWrapper, the one ads component that scene files place, with the
/// ComponentRegistry under its class name; calling it again is harmless.
void RegisterAdsTypes();

}  // namespace Brisko
