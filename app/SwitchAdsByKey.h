#pragma once

namespace engine {
class Engine;
}

/// Ads run only where an ad key is configured: engine::Settings' adSdkKey, from QUILLO_AD_SDK_KEY
/// or "adSdkKey" in config.json of the data folder. Without one, every ad wiring of the loaded
/// scene (ScalabilityAdWrapper, which read the settings when it woke) is switched off before it
/// starts, so no SDK is brought up, and one info line says "ads are off". Call after the scene is
/// loaded and before its first frame.
void SwitchAdsByKey(engine::Engine& engine);
