#pragma once
// CUIMain (dialog 8, "uiMain.csb"): the main menu of the start scene. Its middle shows one panel
// at a time from a small stack (SELECTGTYPE; kMenuPanels says what each one shows): the story
// level pages by chapter, the endless tab, the roles panel, the endless panel with its ranking
// and start items, and the shop and task dialogs it embeds. Around them: the resource bar
// (gold, gems, power), the bottom bar (roles, start, privilege, tasks, shop), the lottery and
// the settings panel (music and effects, fullscreen, the keys, sharing). It listens to UEC_GAME
// while shown: record changes, dialogs that close, task progress and the requests 1030 - 1034
// that other screens send it. The dialog owns its tree; the embedded dialogs are made at init
// and held for its lifetime. Split by concern: CUIMain.cpp (set-up, the panel stack, events,
// the bars), _levels.cpp (level pages, selection, start), _set.cpp (settings), _role.cpp (roles
// panel), _items.cpp (start items), _wujin.cpp (endless panel and ranking), _guide.cpp.

#include "game/app/IForUserLse.h"
#include "game/record/PURCHASE_RESULT.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include "engine/anim/Armature.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

struct PLAYER_CONFIGDATA;

namespace vexa {
namespace ui {
class CheckBox;
class PageView;
class ScrollView;
class Widget;
} // namespace ui
} // namespace vexa

class CUIMain : public CBaseUIDialog, public IForUserLse {
public:
    /** The panels of the menu (7 is reserved). */
    enum SELECTGTYPE : int {
        SGT_NONE = 0,
        SGT_JUQING = 1,    // the story level pages
        SGT_WUJIN_TAB = 2, // the endless tab
        SGT_ROLE = 3,      // the roles panel
        SGT_WUJIN = 4,     // the endless panel: ranking, start items, start
        SGT_SHOP = 5,      // the embedded shop
        SGT_TASK = 6,      // the embedded task dialog
    };

    /** The nodes the menu looks up in its layout (the level pages' "Panel_level_N" and their
     *  parts are looked up under each chapter's list). */
    static constexpr const char* kLayoutNames[] = {
        "Panel_root",
        "Image_mainBg",
        "Panel_bottom",
        "Button_role",
        "Button_start",
        "star_4",
        "Button_mxj",
        "Image_gth",
        "Button_task",
        "Image_task_redDot",
        "Button_shop",
        "img_coinBG",
        "coinNum",
        "Button_addCoin",
        "img_gemBG",
        "gemNum",
        "Image_powerBG",
        "powerNum",
        "Button_addPower",
        "Panel_lottery",
        "ArmatureNode_lottery",
        "Button_moreGame",
        "Image_jqms",
        "Image_wujin",
        "Image_zida",
        "Image_zixiao",
        "PageView_levels",
        "Panel_changePage",
        "Button_left",
        "Button_right",
        "Panel_juqing",
        "Panel_tabs",
        "Panel_wujinTab",
        "Panel_bl1",
        "ScrollView_bLevel_1",
        "Panel_bl2",
        "ScrollView_bLevel_2",
        "Panel_bl3",
        "ScrollView_bLevel_3",
        "Panel_bl4",
        "ScrollView_bLevel_4",
        "Panel_lock",
        "Text_needStarNum",
        "star_1",
        "star_2",
        "star_3",
        "img_bg",
        "Button_set",
        "Image_open",
        "Image_close",
        "Image_back",
        "Panel_set",
        "Image_setbg",
        "CheckBox_musicVolume",
        "CheckBox_EffectsVolume",
        "CheckBox_fullscreen",
        "Image_dot",
        "Button_shareWX",
        "Button_shareWB",
        "Button_feedback",
        "Button_help",
        "Button_about",
        "Panel_info",
        "Text_help",
        "Text_about",
        "Text_feedback",
        "Panel_role",
        "Image_16",
        "Panel_unlockInfo",
        "Text_unlockInfo",
        "Button_role_close",
        "Panel_forTouchRole",
        "ArmatureNode_juese",
        "Image_juesexz",
        "Button_pre",
        "Button_next",
        "ArmatureNode_jbzh",
        "ArmatureNode_ct",
        "ArmatureNode_fx",
        "ArmatureNode_wny",
        "Image_roleName",
        "Image_roledi",
        "Button_skin",
        "Text_roleDesc",
        "Text_additionSkillDesc",
        "Text_bxjc",
        "Text_jbjc",
        "BitmapFontLabel_lvNum",
        "LoadingBar_jbzh",
        "Text_jbzh",
        "LoadingBar_ct",
        "Text_ct",
        "LoadingBar_fx",
        "Text_fx",
        "LoadingBar_wny",
        "Text_wny",
        "Button_role_upgrade",
        "Button_role_choice",
        "img_upgrade",
        "img_goum",
        "Image_coin",
        "BitmapFontLabel_coinNum",
        "img_xuanz",
        "img_jiesuo",
        "Image_gem",
        "ArmatureNode_button",
        "Panel_selectItem",
        "ListView_selectItems",
        "Panel_item_sjdj",
        "Panel_item_smjl",
        "Panel_item_jscc",
        "Panel_item_endcc",
        "Panel_item_kccc",
        "Text_itemNum",
        "Button_item",
        "Image_word",
        "Panel_wujin",
        "ListView_wujin",
        "Panel_item",
        "Image_rank",
        "Image_rankTitleName",
        "BitmapFontLabel_rankNo",
        "Text_score",
        "Image_userbg",
        "Image_useimg",
    };

    /** What one panel shows: its own widget (or the embedded dialog), whether the bottom bar
     *  and the two tabs show, the picture on the start button (null: unchanged) and the tab
     *  drawn active (0: none). */
    struct MENU_PANEL {
        int type;
        const char* widget; // the panel's widget in the layout, or null
        int embeddedDialog; // the dialog type shown for it, or 0
        bool bottomBar;
        bool tabs;
        const char* startLook; // the start button's picture ("star_4"), or null
        int activeTab;         // SGT_JUQING or SGT_WUJIN_TAB, or 0
    };
    static const MENU_PANEL kMenuPanels[6];
    /** The row of a panel, or null. */
    static const MENU_PANEL* findMenuPanel(int type);

    /** One start item of the endless panel: its type and its row in "ListView_selectItems"
     *  (the price is the shop's, CUIShop::findItemOffer). */
    struct START_ITEM {
        int itemType;
        const char* panel;
    };
    static const START_ITEM kStartItems[5];

    /** The role panel's item-time bars: the bar, its text, its armature and the role table's
     *  base time and addition per level. */
    struct ROLE_ITEM_TIME {
        const char* bar;
        const char* text;
        const char* armature;
        float PLAYER_CONFIGDATA::*base;
        float PLAYER_CONFIGDATA::*addition;
    };
    static const ROLE_ITEM_TIME kRoleItemTimes[4];

    /** A level of the level pages, from the level table. */
    struct MENU_LEVEL {
        std::string name;    // "1-3"
        std::string mapPath; // its level file
        int chapter = 0;
        int number = 0; // in its chapter
        bool awardLevel = false;
        bool ships = false;                 // the level file exists
        vexa::ui::Widget* widget = nullptr; // "Panel_level_N" of the chapter's page, or null
    };

    /** The role levels run 1 .. this. */
    static constexpr int kMaxRoleLevel = 10;
    static constexpr const char* kChoiceArmatureFile = "res/dm/Choice.ExportJson";
    static constexpr const char* kChoiceArmature = "Choice";
    static constexpr const char* kSetAnimation = "animation_set";
    /** The remembered map choice after an endless run was started. */
    static constexpr const char* kEndlessChoice = "0-0";
    /** Where the settings check boxes put their dot (x, design units). */
    static constexpr float kDotOn = 48.0f;
    static constexpr float kDotOff = 8.0f;
    static constexpr float kDotMoveTime = 0.11f;

    CUIMain() = default;
    ~CUIMain() override;

    // CBaseUIDialog
    int getDlgType() const override { return DT_MAIN; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    bool onUserEvent(USER_EVENTDATA e) override;

    // ---- the panel stack ------------------------------------------------------------------
    /** On top already: only refreshed. Between 1 and 2 the top is replaced; otherwise the
     *  panel leaves its old place in the stack and goes on top. Then refreshGDIa. */
    void openGDia(int panel);
    /** Pops the panel when it is on top, then refreshGDIa with the new top. */
    void closeGBDia(int panel);
    /** Shows what panel shows (kMenuPanels) and hides the rest. */
    void refreshGDIa(int panel);
    /** The top panel, 0 when the stack is empty. */
    int getCurGType() const { return _panels.empty() ? SGT_NONE : _panels.back(); }
    const std::vector<int>& getPanelStack() const { return _panels; }

    // ---- bars -----------------------------------------------------------------------------
    /** Gold and gems with thousands separators, power as "power/10". */
    void refreshResInfo();
    /** The privilege's award mark and the lottery's look (a free draw waits or not). */
    void refreshAlert();
    /** The task button's red dot: a task waits to be claimed. */
    void refreshTaskAbout();
    void onClickRole();
    void onClickTask();
    void onClickShop();
    void onClickAddCoin();
    void onClickPower();
    void onClickMXJ();
    void onClickShareWX();
    void onClickShareWB();

    // ---- level pages (CUIMain_levels.cpp) ---------------------------------------------------
    /** The chapters' pages: locks and star needs, each level's stars, its playable look and its
     *  tap; the endless tab's lock (endless opens with chapter 2). */
    void initLevels();
    /** "star_1" .. "star_3" of a level widget for its best stars. */
    void refreshStrNum(int stars, vexa::Node* levelWidget);
    /** Finds the level; with scroll, turns to its chapter's page and scrolls the list to it. An
     *  open level that ships is remembered as the map choice and marked with the "Choice"
     *  armature. */
    void selectMap(const std::string& levelName, bool scroll);
    /** The same for a level widget (a tap). */
    void selectMap(vexa::Node* levelWidget);
    /** The level the menu starts from the remembered choice, or the furthest playable one
     *  (at the guide's step 3, level 1-2); the endless tab after an endless run. */
    void autoSelectMap();
    /** The start button, by the top panel: a story level, the endless panel, an endless run. */
    void onClickStart();
    /** Turns the level pages by dir (-1 left, +1 right). */
    void onClickChangePage(int dir);
    /** The level marked selected ("" for none). */
    const std::string& getSelectedLevel() const { return _selectedLevel; }
    const std::vector<MENU_LEVEL>& getLevels() const { return _levels; }
    /** The level of that name, or null. */
    const MENU_LEVEL* findLevel(const std::string& name) const;
    /** True when a tap on the level selects it: open, shipped, not an award level with stars. */
    bool isLevelPlayable(const MENU_LEVEL& level);

    // ---- settings (CUIMain_set.cpp) -------------------------------------------------------
    void onClickSet();
    bool isSetPanelOpen() const { return _setOpen; }

    // ---- roles panel (CUIMain_role.cpp) -----------------------------------------------------
    /** Shows role (1 .. 7) in the roles panel. */
    void refreshRoleInfo(int role);
    int getShownRole() const { return _role; }
    /** Opens the roles panel on role. */
    void openRolePanel(int role);

    // ---- start items and endless panel (CUIMain_items.cpp, CUIMain_wujin.cpp) -------------------
    void refreshSItemInfo();
    void refreshEndlessInfo();

    /** The embedded shop (null when it could not be made). */
    CBaseUIDialog* getEmbeddedShop() const { return _shop.get(); }
    CBaseUIDialog* getEmbeddedTask() const { return _task.get(); }

private:
    // set-up
    void init_main();
    void init_main_juqing();
    void init_set();
    void init_role();
    void init_selectItem();
    void init_mian_wujin();
    /** The node named name below parent (depth first), or null. */
    static vexa::Node* seek(vexa::Node* parent, const std::string& name);
    static vexa::ui::Widget* seekWidget(vexa::Node* parent, const std::string& name);
    /** Shows an embedded dialog under the menu's root (below the bottom bar) / hides it. */
    void showEmbedded(CBaseUIDialog* dialog);
    void hideEmbedded(CBaseUIDialog* dialog);
    /** Shrinks an embedded dialog's content into the space above the bottom bar. */
    void fitAboveBottomBar(CBaseUIDialog* dialog);
    void onDialogHidden(CBaseUIDialog* dialog);
    void post(int code, const vexa::Value& data = vexa::Value());

    // levels
    void markSelected(const MENU_LEVEL& level);
    void startStoryLevel();
    void startEndlessRun();
    /** Plays "state2" on the start button's armature and runs then when it ends (at once
     *  without the armature). */
    void playStartPress(std::function<void()> then);

    // settings
    void onVolumeBox(vexa::ui::CheckBox* box, bool music);
    void onFullscreenBox(vexa::ui::CheckBox* box);
    void placeDot(vexa::ui::CheckBox* box, bool moving);
    void storeVolumes();
    void showInfo(const char* infoPanel);

    // roles
    void onRoleChoice();
    void onRoleUpgrade();
    void onRoleUnlockByPrice(int offer);
    void onRoleUnlockByTask();
    void onRoleSkin();
    void onRoleClose();
    void popRoleMark();
    void showRoleSkeleton(int role);
    void playButtonArm(vexa::ui::Widget* button, const char* movement, std::function<void()> then);
    void playRoleArm(const char* movement);
    void showOffer(vexa::ui::Widget* button, int unlockType, int price, bool onUpgradeButton);

    // start items
    void onStartItem(int itemType);

    // guide (CUIMain_guide.cpp)
    void showGuideOnEnter();
    bool guideSelectsMap();
    void guideAfterRoleOpened();
    void guideAfterUpgradeTap();
    void guideAfterRoleClosed();

    std::vector<int> _panels; // the panel stack, top last
    std::vector<MENU_LEVEL> _levels;
    std::string _selectedLevel;
    vexa::RefPtr<CBaseUIDialog> _shop; // embedded, for the menu's lifetime; may be null
    vexa::RefPtr<CBaseUIDialog> _task; // embedded; null while the task dialog is not built
    bool _starting = false;            // a start press is playing: further taps wait
    bool _setOpen = false;
    int _role = 1; // the role shown in the roles panel

    // Widgets of the own tree (not owned), resolved at init; each may be null.
    vexa::Node* _bottom = nullptr;
    vexa::ui::Widget* _startButton = nullptr;
    vexa::ui::PageView* _pages = nullptr;
    vexa::ui::Widget* _roleChoice = nullptr;
    vexa::ui::Widget* _roleUpgrade = nullptr;
    vexa::ui::CheckBox* _musicBox = nullptr;
    vexa::ui::CheckBox* _effectsBox = nullptr;
    vexa::ui::CheckBox* _fullscreenBox = nullptr;
    vexa::Node* _roleSkeletonParent = nullptr;
    vexa::RefPtr<vexa::SkeletonAnimation> _roleSkeleton; // the shown role's preview, or null
    int _skeletonRole = 0;                               // the role of that preview, 0 for none
    vexa::RefPtr<vexa::Armature> _choiceMark;            // the "Choice" armature, or null
};
