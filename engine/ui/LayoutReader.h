#pragma once
// LayoutReader: the layout loader. It reads ".csb" layout files (found through the search paths
// and read through FileUtils' read hook, so protected files work), checks them (LayoutDocument)
// and makes their node trees and timelines. Every node it makes carries a LayoutNodeData: the
// custom property text (Node::getCustomProperty), the kind written in the file, the timeline
// id and the re-layout rules (Helper::doLayout).
//
// Node kinds: the built-in ones (Node, Sprite, Panel, Button, ImageView, Text, TextBMFont,
// LoadingBar, CheckBox, ScrollView, ListView, PageView, VideoPlayer, Import) and those other
// modules register (armatures, skeletons). A kind nobody knows, or whose creator returns
// nothing, loads as a plain node marked as a placeholder, so the tree keeps its shape.
//
// Cache: between beginCaching() and the matching endCaching() (they nest) parsed files are kept
// and reused; when the outermost scope ends the cache is emptied. One shared instance
// (destroyInstance drops it with its cache; registered creators stay). Main thread only.

#include "engine/base/Value.h"
#include "engine/ui/LayoutDocument.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
class Node;
} // namespace vexa

namespace vexa::ui {

class Timeline;

class LayoutReader {
public:
    /** Makes the node of an extension kind from its fields (see LayoutProps for reading them);
     *  returns an autoreleased node, or null when it cannot (a missing file). The loader then
     *  applies the common fields (name, position, size, ...) and adds the children. */
    using NodeCreator = std::function<Node*(const ValueMap& fields)>;

    /** Nested "Import" layouts deeper than this fail the load. */
    static constexpr int kMaxImportDepth = 8;

    static LayoutReader* getInstance();
    /** Drops the instance and its cache; the next getInstance() makes a fresh one. */
    static void destroyInstance();

    /** The node tree of a layout file, autoreleased; null (and getLastError()) when the file is
     *  missing, too large or not a valid layout. */
    Node* createNode(const std::string& file);
    /** The same from the text of a layout; name stands for the file in messages. */
    Node* createNodeFromText(const std::string& text, const std::string& name = "layout");
    /** The timeline of a layout file as an action (autoreleased): run it on the root node made
     *  from the same file. A file without a timeline gives an empty one; null (and
     *  getLastError()) when the file cannot be loaded. */
    Timeline* createTimeline(const std::string& file);
    /** The checked document of a file (from the cache while caching); null on failure. */
    std::shared_ptr<const LayoutDocument> loadDocument(const std::string& file);
    /** One line on why the last load failed. */
    const std::string& getLastError() const { return _lastError; }

    // ---- cache --------------------------------------------------------------------------
    void beginCaching() { ++_cacheDepth; }
    /** Ends one caching scope; the outermost end empties the cache. */
    void endCaching();
    bool isCaching() const { return _cacheDepth > 0; }
    int getCacheDepth() const { return _cacheDepth; }
    std::size_t getCachedFileCount() const { return _cache.size(); }
    void purgeCache() { _cache.clear(); }

    /** Caching for the lifetime of the object (begin, then end when it dies). */
    class CacheScope {
    public:
        CacheScope() { LayoutReader::getInstance()->beginCaching(); }
        ~CacheScope() {
            if (LayoutReader* r = LayoutReader::peekInstance()) r->endCaching();
        }
        CacheScope(const CacheScope&) = delete;
        CacheScope& operator=(const CacheScope&) = delete;
    };
    static LayoutReader* peekInstance() { return s_instance; }

    // ---- node kinds ---------------------------------------------------------------------
    /** Registers the creator of an extension kind (replacing an older one). False for a
     *  built-in kind, an invalid kind name or an empty creator. */
    static bool registerNodeCreator(const std::string& kind, NodeCreator creator);
    static void unregisterNodeCreator(const std::string& kind);
    static bool hasNodeCreator(const std::string& kind);

    /** One node of kind made from its fields with the common fields applied (no children):
     *  what the loader does per node, used again by clones. Never null unless memory runs out;
     *  an unknown kind or a failing creator gives a placeholder. */
    static Node* createNodeFromFields(const std::string& kind, const std::shared_ptr<const ValueMap>& fields);
    /** The kind written in the file for a node the loader made ("" for other nodes). */
    static std::string getNodeKind(const Node* node);
    /** True for a plain node standing in for an unknown kind or a failed creator. */
    static bool isPlaceholder(const Node* node);

private:
    struct BuildContext;
    LayoutReader() = default;
    Node* build(const LayoutDocument::NodeDesc& desc, BuildContext& ctx);
    Node* buildDocument(const LayoutDocument& doc, BuildContext& ctx);
    std::shared_ptr<const LayoutDocument> loadResolved(const std::string& file, std::string* fullPath);

    std::map<std::string, std::shared_ptr<const LayoutDocument>> _cache; // by full path
    int _cacheDepth = 0;
    std::string _lastError;

    static LayoutReader* s_instance;
};

} // namespace vexa::ui
