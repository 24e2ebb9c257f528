#include "game/ui/GuideHint.h"

bool openGuideHint(int, vexa::ui::Widget*, std::function<void()>) {
    // The guide dialog (dialog 19) is not built yet: its row in the dialog table makes nothing,
    // so no hint can be shown and the caller goes on without one.
    return false;
}
