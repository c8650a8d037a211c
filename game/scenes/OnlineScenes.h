#pragma once

namespace pq
{
// "MultiOnLineScene", the online match, with its networked player "OnLinePlayer" and the
// templates of its pause popup, pirate booster, pirate alert and skull.
void RegisterOnlineScenes();
}
