#include "game/map/NodeCustomProperty.h"

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <new>

namespace {

// TODO(layouts): the layout loader keeps the text itself; these two functions then forward
// to its accessor and this holder goes away.
class CustomPropertyHolder : public vexa::Ref {
public:
    explicit CustomPropertyHolder(std::string t) : text(std::move(t)) {}
    std::string text;
};

} // namespace

std::string getCustomProperty(const vexa::Node* node) {
    if (!node) return "";
    auto* holder = dynamic_cast<CustomPropertyHolder*>(node->getUserObject());
    return holder ? holder->text : "";
}

void setCustomProperty(vexa::Node* node, const std::string& text) {
    if (!node) return;
    auto* holder = new (std::nothrow) CustomPropertyHolder(text);
    if (!holder) return;
    node->setUserObject(holder); // retained by the node
    holder->release();
}
