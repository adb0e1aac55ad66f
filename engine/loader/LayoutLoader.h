#pragma once
// Builds node trees from layout files: JSON documents "NAME.json" holding a tree of typed
// nodes with their properties and an optional timeline (the format is described in
// res/layouts/README.md). A layout named NAME is looked for, in order, in the directories
// added with addSearchDirectory, then through the file search paths as "layouts/NAME.json",
// "res/layouts/NAME.json" and "NAME.json" (a name given with an extension is tried as it is
// first).
//
// A layout file is parsed once and its document kept (layouts are built again each time a
// popup opens); a file written again since, by its size or time of change, is read afresh.
//
// Bad content never stops the game: a missing or malformed file is logged and yields null;
// a node of an unknown type is logged and left out (with its children); a property of the
// wrong type is logged and skipped. Every text widget is prepared for fitting (fitInit)
// once the tree is built.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace engine::loader {

class ActionTimeline;

class LayoutLoader {
public:
    // The node tree of the layout, autoreleased; null when it cannot be read.
    static Node* createNode(const std::string& name);
    // Loads the layout as a child of `owner` named `childName`, and gives `owner` the layout's
    // size, as a screen or popup built around one layout does; null when it cannot be read.
    static Node* addLayoutTo(Node* owner, const std::string& name, const std::string& childName);
    // The layout's timeline, autoreleased (empty, duration 0, when the layout has none);
    // null when the layout cannot be read. Run it on the node createNode gave.
    static ActionTimeline* createTimeline(const std::string& name);

    // The same from a document in memory; `label` names it in log lines.
    static Node* createNodeFromString(const std::string& json, const std::string& label);
    static ActionTimeline* createTimelineFromString(const std::string& json, const std::string& label);

    // The full path of the layout's file; empty when none is found.
    static std::string findLayoutFile(const std::string& name);
    static void addSearchDirectory(const std::string& directory);
    static void clearSearchDirectories();

    // Drops the kept documents; the next build of each layout reads its file again.
    static void forgetParsedLayouts();
    static size_t getParsedLayoutCount();
};

}  // namespace engine::loader
