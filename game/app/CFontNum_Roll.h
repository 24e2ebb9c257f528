#pragma once
// CFontNum_Roll: an interval action that rolls a number label from one value to another:
// at progress t the label shows from + floor((to - from) * t), and exactly `to` at the end.
// The label is the action's target: a bitmap-font label (vexa::LabelBMFont, or the layouts'
// ui::TextBMFont widget) gets the text through its setString; a setter given at creation
// replaces that, for any other node. Runs on the action manager like every action.

#include "engine/action/ActionInterval.h"

#include <functional>
#include <string>

class CFontNum_Roll : public vexa::ActionInterval {
public:
    /** Puts text on the label node the action runs on. */
    using TextSetter = std::function<void(vexa::Node* label, const std::string& text)>;

    /** An autoreleased roll over duration seconds; null when the allocation failed. Without a
     *  setter the text goes to the target when it is a bitmap-font label (other targets show
     *  nothing). */
    static CFontNum_Roll* create(int from, int to, float duration, TextSetter setter = {});
    bool initWithDuration(int from, int to, float duration);

    void setTextSetter(TextSetter setter) { _setter = std::move(setter); }
    /** The number shown by the last update (from before the first). */
    int getShownValue() const { return _shown; }
    int getFrom() const { return _from; }
    int getTo() const { return _to; }

    CFontNum_Roll* clone() const override;
    /** The roll back from `to` to `from`. */
    CFontNum_Roll* reverse() const override;
    void startWithTarget(vexa::Node* target) override;
    void update(float t) override;

protected:
    CFontNum_Roll() = default;

private:
    int _from = 0;
    int _to = 0;
    int _shown = 0;
    TextSetter _setter; // may be empty: the target's own setString
};
