#pragma once
// CUIVideo (dialog 20, "uiVideo.csb"): the intro comic that opens the tutorial. At guide step 1
// it lays a video player over the visible area (full screen, centred, the video's aspect kept)
// on its root at z-order 1000 and plays "manhua.mp4" once it is on stage; "Panel_video", the
// black panel below, takes a tap as a skip, and "Panel_skip" says so for a few seconds. The first
// of the video's pause, stop or end, or a skip, stops and removes the player and moves on
// (goNextStep): the dialog hides and, at step 1, the guide goes to step 2 and the tutorial level
// loads. A video that cannot be played ends on its first frame, so the tutorial still starts.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/Ref.h"
#include "engine/ui/VideoPlayer.h"

class CUIVideo : public CBaseUIDialog {
public:
    /** The comic, found through the search paths. */
    static constexpr const char* kVideoFile = "manhua.mp4";
    /** Local z-order of the player under the root (the skip hint goes one above it). */
    static constexpr int kPlayerZOrder = 1000;

    CUIVideo() = default;
    ~CUIVideo() override = default;

    /** Hides the dialog; at guide step 1, moves the guide to step 2 and starts loading the
     *  tutorial level (on the main thread, next frame). */
    void goNextStep();
    /** The player while the comic plays, else null (for tests). */
    vexa::ui::VideoPlayer* getPlayer() const { return _player.get(); }

    // CBaseUIDialog
    int getDlgType() const override { return DT_VIDEO; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;

private:
    /** The first end of the comic (its pause, stop or end, or a skip): the player goes, then
     *  goNextStep. Later ones do nothing. */
    void onComicOver();

    vexa::RefPtr<vexa::ui::VideoPlayer> _player; // on the root while the comic plays
    bool _over = false;                          // the comic has ended once
};
