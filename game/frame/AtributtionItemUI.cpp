/*
 * Forwards each button click to FramePlatform with the link stored for that button in the row.
 */
#include "game/frame/AtributtionItemUI.h"

#include "engine/core/Device.h"
#include "game/frame/FramePlatform.h"

namespace pq
{
void AtributtionItemUI::OnLicenseButtonClick()
{
    FramePlatform::OpenLink(GetDevice(), linkLicense);
}

void AtributtionItemUI::OnSourceButtonClick()
{
    FramePlatform::OpenLink(GetDevice(), linkAutor);
}
}
