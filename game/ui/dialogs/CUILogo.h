#pragma once
// CUILogo (dialog 21, "uiLogo.csb"): the logo shown at launch, and the gate of the one-time
// data initialisation. The data (CResMgr::init) is initialised once, as soon as the record
// store knows the server time (asked once on the frame after the logo appears, or told by
// event 1020) or a time request has failed (event 1021 with a count of 1 or more). When that
// has happened and the logo has been up for 2 s, the entry scene follows on the next frame.
// Lives in the logo scene.

#include "game/app/IForUserLse.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

class CUILogo : public CBaseUIDialog, public IForUserLse {
public:
    /** The least time the logo is shown, seconds. */
    static constexpr float kLogoSeconds = 2.0f;
    /** Scheduler keys on the root. */
    static constexpr const char* kDelayKey = "CUILogo_delay";
    static constexpr const char* kTimeCheckKey = "CUILogo_timeCheck";

    CUILogo() = default;
    ~CUILogo() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_LOGO; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    bool onUserEvent(USER_EVENTDATA e) override;

    /** True once the data initialisation ran. */
    bool isDataReady() const { return _dataReady; }
    /** True once the logo has been shown for kLogoSeconds. */
    bool isDelayOver() const { return _delayOver; }
    /** True once the move to the entry scene is queued. */
    bool isEntering() const { return _entering; }

private:
    /** Runs the data initialisation, once. */
    void initData();
    /** Moves on when both the data and the delay are ready. */
    void tryEnter();
    /** Queues the entry scene for the next frame. */
    void enter();

    bool _dataReady = false;
    bool _delayOver = false;
    bool _entering = false;
};
