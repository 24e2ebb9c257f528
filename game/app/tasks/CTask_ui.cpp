// CTask: the task row of the task dialog's lists — texts, awards, the claim and go buttons
// and the progress text.
#include "game/app/tasks/CTask.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"

#include "engine/audio/EffectEngine.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kGoldImage = "ui/res/maint/coin.png";
constexpr const char* kGemImage = "ui/res/maint/diamond.png";
constexpr const char* kPowerImage = "ui/res/maint/HP.png";

// The click is silent when no effect engine exists.
void playButton() {
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->playEffect("button.ogg");
}

// Without an event bus nothing is sent and the caller isn't told. A caller without data sends a
// null Value along with the code.
void post(int code, const vexa::Value& data = vexa::Value()) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
}

// The cast yields null both for a missing widget and for one that isn't a Text, so a row layout
// without that part is left as it is.
void setText(vexa::Node* row, const char* name, const std::string& text) {
    if (auto* t = dynamic_cast<vexa::ui::Text*>(vexa::ui::Helper::seekWidgetByName(row, name)))
        t->setString(text);
}

void setImage(vexa::Node* row, const char* name, const std::string& image) {
    if (auto* i = dynamic_cast<vexa::ui::ImageView*>(vexa::ui::Helper::seekWidgetByName(row, name)))
        i->loadTexture(image);
}

void setVisible(vexa::Node* row, const char* name, bool visible) {
    if (vexa::Node* n = vexa::ui::Helper::seekNodeByName(row, name)) n->setVisible(visible);
}

/** One award into its image and amount text: the currency's picture and the amount, or the
 *  role's picture and name. */
void fillAward(vexa::Node* row, const char* image, const char* text, const vexa::ValueMap& award) {
    const std::string type = vexa::valueForKey(award, "type").asString();
    if (type == "role") {
        setImage(row, image, vexa::valueForKey(award, "roleIconPath").asString());
        setText(row, text, vexa::valueForKey(award, "roleName").asString());
        return;
    }
    // Another type keeps the picture the row already has, while the amount below is still written.
    if (type == "goldCoin")
        setImage(row, image, kGoldImage);
    else if (type == "gem")
        setImage(row, image, kGemImage);
    else if (type == "power")
        setImage(row, image, kPowerImage);
    setText(row, text, std::to_string(vexa::valueForKey(award, "num").asInt()));
}

} // namespace

// Fills the row from the task's present state, so it can run again on the same row; the claim
// button does just that after a claim.
void CTask::refreshUi(vexa::Node* row) {
    if (!row) return;
    setText(row, "Text_taskName", _title);
    setText(row, "Text_taskDesc", _description);
    setImage(row, "Image_taskIcon", _icon);

    // _award is either a single award map or a list of them. Both end up in one vector, and list
    // entries that are not maps are dropped.
    std::vector<vexa::ValueMap> awards;
    if (_award.getType() == vexa::Value::Type::MAP) {
        awards.push_back(_award.asValueMap());
    } else {
        for (const vexa::Value& a : _award.asValueVector())
            if (a.getType() == vexa::Value::Type::MAP) awards.push_back(a.asValueMap());
    }
    if (!awards.empty()) fillAward(row, "Image_award", "Text_awardNum", awards[0]);
    // The row has two award slots. With one award the second slot is hidden; with three, the third
    // is not shown.
    const bool second = awards.size() >= 2;
    setVisible(row, "Image_award_2", second);
    setVisible(row, "Text_awardNum_2", second);
    if (second) fillAward(row, "Image_award_2", "Text_awardNum_2", awards[1]);

    // check() is not asked once the award is taken. The three flags exclude each other: an awarded
    // task shows the received mark, an open one whose check() holds shows the claim button, and an
    // open one whose check() fails shows the go button if hasGo() agrees.
    const bool claimable = !_awarded && check();
    setVisible(row, "Image_received", _awarded);
    setVisible(row, "Button_draw", claimable);
    setVisible(row, "Button_go", !_awarded && !claimable && hasGo());

    // The buttons keep the task alive (not the other way round, so no cycle): a row still
    // shown after the manager let go of its task works on that task.
    vexa::RefPtr<CTask> self(this);
    if (vexa::ui::Widget* draw = vexa::ui::Helper::seekWidgetByName(row, "Button_draw")) {
        draw->addClickEventListener([self, row](vexa::Ref*) {
            playButton();
            self->finish();
            // The claim is announced only if finish() left the task awarded. The row is refreshed
            // either way, so its buttons follow the outcome.
            if (self->isAwarded()) post(UEV_GAME_TASK_CLAIMED, vexa::Value(self->getId()));
            self->refreshUi(row);
        });
    }
    if (vexa::ui::Widget* go = vexa::ui::Helper::seekWidgetByName(row, "Button_go")) {
        go->addClickEventListener([self](vexa::Ref*) {
            playButton();
            // The close event goes out before onGo(), so the go target is handled after the task
            // dialog was told to close.
            post(UEV_GAME_CLOSE_TASKS);
            self->onGo();
        });
    }

    const auto [done, need] = getProgress();
    // Two ints take at most 11 characters each, so with the slash and the end mark 24 of the 32
    // bytes are used.
    char progress[32];
    std::snprintf(progress, sizeof progress, "%d/%d", done, need);
    setText(row, "Text_jindu", progress);
}
