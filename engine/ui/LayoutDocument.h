#pragma once
// LayoutDocument: one ".csb" layout file, checked and read: its node tree as kinds and typed
// fields, and its timeline. parse() checks the whole file against LayoutSchema and the limits
// below before anything is made from it, so a damaged or hostile file (bad JSON, wrong types,
// deep nesting, huge numbers, huge arrays) is refused with a one-line reason and never reaches
// a node. Read-only afterwards; shared by the loader's cache and by what is made from it.

#include "engine/base/Value.h"
#include "engine/ui/TimelineData.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vexa::ui {

class LayoutDocument {
public:
    struct NodeDesc {
        std::string kind;
        /** Every field but the children, typed (see LayoutProps); never null after parse. */
        std::shared_ptr<const ValueMap> fields;
        std::vector<NodeDesc> children;
    };

    // ---- limits ---------------------------------------------------------------------------
    /** Larger files are refused unread (bytes). */
    static constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;
    /** JSON arrays and objects in one file (bounds the memory a parse may take). */
    static constexpr std::size_t kMaxContainers = 500000;
    /** Nesting of JSON arrays and objects. */
    static constexpr int kMaxJsonDepth = 160;
    /** Nesting of nodes (the root is depth 1). */
    static constexpr int kMaxNodeDepth = 64;
    /** Nodes in one file. */
    static constexpr std::size_t kMaxNodes = 20000;
    /** The largest frame number of a timeline. */
    static constexpr int kMaxFrame = 1000000;
    static constexpr std::size_t kMaxAnimations = 1000;
    static constexpr std::size_t kMaxTracks = 20000;
    /** Key frames of all tracks together. */
    static constexpr std::size_t kMaxKeys = 100000;
    static constexpr std::size_t kMaxEvents = 100000;
    /** Values in the free-form fields of extension kinds, all nodes together. */
    static constexpr std::size_t kMaxExtraValues = 200000;

    /** The document of a layout text; null with a one-line reason in error (when not null). */
    static std::shared_ptr<const LayoutDocument> parse(const std::string& text, std::string* error);

    NodeDesc root;
    /** Never null after parse (empty when the file has no timeline). */
    std::shared_ptr<const TimelineData> timeline;
    std::size_t nodeCount = 0;

    /** The name of every node, depth-first ("" for nodes without one). */
    std::vector<std::string> collectNames() const;
    /** The image, font, video and layout files the nodes name (for content checks). */
    std::vector<std::string> collectFiles() const;
};

} // namespace vexa::ui
