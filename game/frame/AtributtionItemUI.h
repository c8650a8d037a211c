#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

#include <string>

namespace pq
{
// One row of the credits in the about and licence popups: its two buttons open the licence and
// the author's page.
class AtributtionItemUI : public Component
{
public:
    Handle<Button> licenseButton;
    Handle<Button> linkButton;
    std::string linkLicense;
    std::string linkAutor;

    void OnLicenseButtonClick();
    void OnSourceButtonClick();
};
}
