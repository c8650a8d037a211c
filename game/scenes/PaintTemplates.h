#pragma once

namespace pq
{
class Node;
class StageManager;

// The templates of the painting mechanics: the several-flags panels "Stage/MultiFlags2" and
// "Stage/MultiFlags4", the one-zone marker "Stage/TargetedZone" and the combo meter
// "Hud/ComboBar".
void RegisterPaintTemplates();
// Puts the combo meter beside the stage's score text, hidden, as the controller's
// `comboBarUIController`.
void AddComboBar(Node& canvas, StageManager& manager);
}
