/*
 * Turns layout files into node trees. loadResolved() finds a file, consults the cache, then reads
 * and parses it; build() walks the parsed descriptions depth-first, makes each node, attaches its
 * children and finishes it, going back to loadResolved() for imports. One BuildContext travels
 * through the whole recursion with the chain of open files, the node count and the error text. A
 * null from build() ends the whole load, and the public entry points copy the context's error into
 * _lastError. Creators of extension kinds live in a registry outside the instance.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutNodeData.h"
#include "engine/ui/LayoutProps.h"
#include "engine/ui/LayoutSchema.h"
#include "engine/ui/Timeline.h"

#include <algorithm>
#include <new>

namespace vexa::ui {

LayoutReader* LayoutReader::s_instance = nullptr;

struct LayoutReader::BuildContext {
    std::vector<std::string> files; // the files being built, outermost first
    std::size_t nodes = 0;
    int importDepth = 0; // of the file being built
    std::string error;
};

// Defined with the node kinds (LayoutReader_nodes.cpp).
void layoutApplyCommonFields(Node* node, const ValueMap& fields);
void layoutFinishNode(Node* node, const ValueMap& fields);

LayoutReader* LayoutReader::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) LayoutReader();
    return s_instance;
}

void LayoutReader::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void LayoutReader::endCaching() {
    // An end without a matching begin is ignored, so the depth cannot go negative. This also
    // covers a scope that outlives destroyInstance() and ends on a fresh instance.
    if (_cacheDepth <= 0) return;
    if (--_cacheDepth == 0) _cache.clear();
}

// ---- files ----------------------------------------------------------------------------------

std::shared_ptr<const LayoutDocument> LayoutReader::loadResolved(const std::string& file,
                                                                 std::string* fullPath) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files ? files->fullPathForFilename(file) : std::string();
    // Handed out even when the lookup fails or the cache answers; build() compares this path to
    // detect import cycles.
    if (fullPath) *fullPath = full;
    if (full.empty()) {
        _lastError = file + ": file not found";
        return nullptr;
    }
    if (isCaching()) {
        auto it = _cache.find(full);
        if (it != _cache.end()) return it->second;
    }
    // Protected files are a little larger than their text; anything far beyond the limit is
    // refused before it is read.
    if (files->getFileSize(full) > static_cast<long long>(LayoutDocument::kMaxFileSize) + 4096) {
        _lastError = file + ": file too large";
        return nullptr;
    }
    Data data;
    std::string why;
    if (!files->loadDataFromFile(full, data, &why)) {
        _lastError = file + ": " + why;
        return nullptr;
    }
    // An empty file becomes an empty string without touching its byte pointer, and parse() decides
    // what to make of it.
    const std::string text = data.getSize()
                                 ? std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize())
                                 : std::string();
    std::shared_ptr<const LayoutDocument> doc = LayoutDocument::parse(text, &why);
    if (!doc) {
        _lastError = file + ": " + why;
        return nullptr;
    }
    // Only documents that passed parse() are kept, so a file that failed is read again on the next
    // request.
    if (isCaching()) _cache[full] = doc;
    return doc;
}

std::shared_ptr<const LayoutDocument> LayoutReader::loadDocument(const std::string& file) {
    return loadResolved(file, nullptr);
}

// ---- building -------------------------------------------------------------------------------

Node* LayoutReader::build(const LayoutDocument::NodeDesc& desc, BuildContext& ctx) {
    // The count runs across all imported files, and an Import counts in addition to the root it
    // brings in: importing a layout of 10 nodes uses up 11.
    if (++ctx.nodes > LayoutDocument::kMaxNodes) {
        ctx.error = "too many nodes (with the imported layouts)";
        return nullptr;
    }
    Node* node = nullptr;
    if (desc.kind == "Import") {
        const std::string file = LayoutProps::getString(*desc.fields, "file");
        std::string full;
        std::shared_ptr<const LayoutDocument> doc = file.empty() ? nullptr : loadResolved(file, &full);
        if (doc) {
            // ctx.files holds only the chain now being built, not every file seen. Two sibling
            // imports of one file are therefore fine, while A importing B importing A is refused.
            if (std::find(ctx.files.begin(), ctx.files.end(), full) != ctx.files.end()) {
                ctx.error = file + ": the layout imports itself";
                return nullptr;
            }
            if (static_cast<int>(ctx.files.size()) >= kMaxImportDepth) {
                ctx.error = file + ": imports nested too deep";
                return nullptr;
            }
            ctx.files.push_back(full);
            ++ctx.importDepth;
            node = buildDocument(*doc, ctx);
            // Depth and chain are restored before the null check, so they stay balanced on failure
            // too.
            --ctx.importDepth;
            ctx.files.pop_back();
            if (!node) return nullptr;
            // The import's own fields go over the imported root (its custom property, when
            // given, replaces the root's). An id makes the root part of this file's timeline
            // too; the root keeps its own id for the timeline of the file it came from.
            LayoutNodeData* data = LayoutNodeData::ensure(node);
            // Applying the import's fields can overwrite timelineId, so the root's own id is saved
            // first and put back below. With root id 5 and import id 12, importedId ends as 12 and
            // timelineId as 5.
            const int rootId = data ? data->timelineId : -1;
            layoutApplyCommonFields(node, *desc.fields);
            if (data) {
                data->importedId = LayoutProps::has(*desc.fields, "id") ? data->timelineId : -1;
                data->timelineId = rootId;
            }
        } else {
            // A missing or damaged nested layout leaves a placeholder, like a failed creator.
            node = createNodeFromFields(desc.kind, desc.fields);
            if (LayoutNodeData* data = LayoutNodeData::of(node))
                data->origin = LayoutNodeData::Origin::CREATOR_FAILED;
        }
    } else {
        node = createNodeFromFields(desc.kind, desc.fields);
        // of() accepts null, so a failed allocation passes through here to the check below.
        if (LayoutNodeData* data = LayoutNodeData::of(node)) data->importDepth = ctx.importDepth;
    }
    if (!node) {
        ctx.error = "out of memory";
        return nullptr;
    }
    // For an import, these are the children listed on the Import node itself; they are added after
    // those of the imported root.
    for (const LayoutDocument::NodeDesc& child : desc.children) {
        Node* c = build(child, ctx);
        if (!c) return nullptr; // the autorelease pool takes what was made
        node->addChild(c, c->getLocalZOrder());
    }
    // Runs once the whole subtree is attached. An imported root gets here twice: first with its
    // own fields in the nested build(), then with those of the Import node.
    layoutFinishNode(node, *desc.fields);
    return node;
}

Node* LayoutReader::buildDocument(const LayoutDocument& doc, BuildContext& ctx) {
    return build(doc.root, ctx);
}

Node* LayoutReader::createNode(const std::string& file) {
    std::string full;
    std::shared_ptr<const LayoutDocument> doc = loadResolved(file, &full);
    if (!doc) return nullptr;
    BuildContext ctx;
    // The starting file opens the chain, so a nested layout that imports it is caught.
    ctx.files.push_back(full);
    // Nested layouts are parsed once per load even when the cache is off.
    beginCaching();
    Node* node = buildDocument(*doc, ctx);
    endCaching();
    // A missing nested layout also writes _lastError although the load goes on with a placeholder,
    // so callers should judge success by the returned node.
    if (!node) _lastError = file + ": " + ctx.error;
    return node;
}

Node* LayoutReader::createNodeFromText(const std::string& text, const std::string& name) {
    std::string why;
    std::shared_ptr<const LayoutDocument> doc = LayoutDocument::parse(text, &why);
    if (!doc) {
        _lastError = name + ": " + why;
        return nullptr;
    }
    // A text has no path, so the import chain starts empty here.
    BuildContext ctx;
    beginCaching();
    Node* node = buildDocument(*doc, ctx);
    endCaching();
    if (!node) _lastError = name + ": " + ctx.error;
    return node;
}

Timeline* LayoutReader::createTimeline(const std::string& file) {
    std::shared_ptr<const LayoutDocument> doc = loadDocument(file);
    if (!doc) return nullptr;
    return Timeline::create(doc->timeline);
}

// ---- registry -------------------------------------------------------------------------------

namespace {
std::map<std::string, LayoutReader::NodeCreator>& registry() {
    // Built on first use, so modules may register creators during static initialisation, whatever
    // the order.
    static std::map<std::string, LayoutReader::NodeCreator> creators;
    return creators;
}
} // namespace

bool LayoutReader::registerNodeCreator(const std::string& kind, NodeCreator creator) {
    if (!creator || !LayoutSchema::isValidKindName(kind) || LayoutSchema::isBuiltInKind(kind)) return false;
    registry()[kind] = std::move(creator);
    return true;
}

void LayoutReader::unregisterNodeCreator(const std::string& kind) {
    registry().erase(kind);
}

bool LayoutReader::hasNodeCreator(const std::string& kind) {
    return LayoutSchema::isBuiltInKind(kind) || registry().count(kind) != 0;
}

// Used by createNodeFromFields (LayoutReader_nodes.cpp).
Node* layoutCreateRegistered(const std::string& kind, const ValueMap& fields, bool* known) {
    // known tells two null results apart: false means no creator is registered for the kind, true
    // means its creator returned nothing.
    auto it = registry().find(kind);
    *known = it != registry().end();
    if (!*known) return nullptr;
    // Replacing or erasing this kind during the call would destroy the stored function while it
    // runs; the copy stays alive.
    auto creator = it->second; // the creator may register others meanwhile
    return creator(fields);
}

std::string LayoutReader::getNodeKind(const Node* node) {
    const LayoutNodeData* d = LayoutNodeData::of(node);
    return d ? d->kind : std::string();
}

bool LayoutReader::isPlaceholder(const Node* node) {
    const LayoutNodeData* d = LayoutNodeData::of(node);
    // A node without loader data is not a placeholder.
    return d && d->origin != LayoutNodeData::Origin::MADE;
}

} // namespace vexa::ui
