#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Flag;
class Palette;
class ScrollView;
class Scrollbar;
class Text;

// The avatar editor's carousel: one 800-unit page per flag template, then the owned extra flags,
// then the locked templates under a lock overlay. Released, the carousel snaps onto the nearest
// page; a tap (a release with no horizontal move and no drag since the press) paints the current
// page's region under it in the colour picked from the palette; the eraser greys the page again.
// Only the current page and its neighbours hold a flag. Painting lives in the page's flag until
// the scene saves it. While the carousel rests, the flag images of the pages two away are read
// ahead, so a turn does not wait for them.
class CustomizeFlagPopup : public Component
{
public:
    static constexpr float pageWidth = 800;
    // Width of a page's snap window on the scrollbar, centred on the page.
    static constexpr float snapWindow = 0.0060975608f;

    Handle<Scrollbar> scrollbar;
    Handle<Node> content;
    Handle<ScrollView> scrollRect;
    Handle<Palette> currentPalette;
    std::string lockOverlayTemplate;
    Handle<Text> flagCountText;
    // While this node has an active child (a popup), nothing is painted.
    Handle<Node> popupLayer;
    // The templates in page order; at opening the owned extra flags are appended and the list
    // is reordered: unlocked templates, owned extra flags, locked templates.
    std::vector<FLAG_TYPE> customizableFlags;
    // The extra flags that have a page when owned, in page order.
    std::vector<FLAG_TYPE> extraFlagPages;
    std::vector<FLAG_TYPE> lockedFlags;
    int extraFlagsCount = 0;
    int extraFlagsLocked = 0;
    int currentFlagIndex = -1;
    Color currentColor = Color::Clear();
    float time = 0;

    void OnStart() override;
    void OnFrame() override;

    Flag* CurrentFlag() const;
    int GetTotalFlags() const;
    int GetUnlockedFlags() const;
    static FLAG_TYPE GetConvertedFlagType(FLAG_TYPE flag);
    static bool IsFlagAvaiable(FLAG_TYPE flag);
    // The types of 0 to 205 that are their own layout's template, ascending.
    static std::vector<FLAG_TYPE> TemplateTypes();

    void SetupPaletteColors();
    void OnClickColorButton(Color color, Node& button);
    void Eraser();
    void OnCloseButtonClick();

    // The page slot of a page index, or null.
    Node* PageSlot(int index) const;
    int PageCount() const { return static_cast<int>(customizableFlags.size()); }
    // Where page i sits on the scrollbar: i / (pages - 1), the last page at the end of the range.
    float PagePosition(int index) const;

private:
    bool IsLocked(FLAG_TYPE flag) const;
    // Creates the page's flag in its slot in start colours, locked when its template is.
    Flag* BuildPage(int index);
    void LockPage(Flag& flag, Node& slot, FLAG_TYPE type);
    void ClearSlot(Node& slot);
    void UpkeepPage(int index);
    void SnapTo(int index);
    void TryPaint();
    bool PopupOpen() const;
    // While the carousel rests, reads the images of the pages two away into the flag cache, one
    // page a frame, so that the next turn builds its new neighbour without decoding images.
    void PreloadAhead();
    float ScrollValue() const;
    void SetScrollValue(float value);

    Handle<Flag> currentFlag;
    std::vector<Handle<Node>> slotCache;
    static constexpr double preloadRest = 0.05;
    int preloadedFor = -2;
    double currentSince = 0;
    std::vector<int> preloaded;
    bool dragSincePress = false;
};
}
