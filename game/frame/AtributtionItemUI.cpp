#include "game/frame/AtributtionItemUI.h"

#include "engine/core/Device.h"
#include "game/frame/FrameServices.h"

namespace pq
{
void AtributtionItemUI::OnLicenseButtonClick()
{
    GetDevice().Get<FrameServices>().OpenLink(linkLicense);
}

void AtributtionItemUI::OnSourceButtonClick()
{
    GetDevice().Get<FrameServices>().OpenLink(linkAutor);
}
}
