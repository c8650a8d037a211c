#pragma once

namespace pq
{
// "StageScene", one single-player stage, with the templates of its popups.
void RegisterStageScene();
void RegisterStagePopupTemplates();
}
