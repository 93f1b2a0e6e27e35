/*
 * Shows or hides one picture by switching its image component, not its object; Awake starts it
 * hidden.
 */
#include "game/LevelComplete.h"

#include "platform/ui/Image.h"

namespace Brisko::HyperCasual {

void LevelComplete::Describe(engine::Describer<LevelComplete>& d) { d.Field("image", &LevelComplete::image); }

void LevelComplete::Awake() { Hide(); }

void LevelComplete::Show() { image->SetEnabled(true); }

void LevelComplete::Hide() { image->SetEnabled(false); }

// An unset image counts as not shown.
bool LevelComplete::Shown() const { return image && image->IsActiveAndEnabled(); }

}  // namespace Brisko::HyperCasual
