/*
 * Turns JSON layout files into node trees and timelines. A name is resolved to a path by
 * findLayoutFile, loadLayout returns the parsed document from a cache or from the file, and
 * Builder walks its "root" object recursively, creating each node, applying its properties in a
 * fixed order and then adding its children. buildTimeline reads the optional "timeline" object of
 * the same document. The search directories and the cache are static state shared by all callers.
 * Faulty input is logged and costs the smallest part possible: a property, a keyframe, a track or
 * a node with its children.
 */
#include "engine/loader/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <filesystem>
#include <memory>
#include <unordered_map>

#include "engine/base/DocumentDepth.h"
#include "engine/base/Log.h"
#include "engine/loader/ActionTimeline.h"
#include "engine/loader/PropertyReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/sheets/ParticleSystem.h"
#include "engine/ui/UI.h"

namespace engine::loader {

namespace {

using ui::Widget;
using ResType = Widget::TextureResType;

// Layouts may include layouts; deeper nesting than this is taken for a loop.
constexpr int kMaxIncludeDepth = 8;
// Layout files may contain comments and trailing commas, which strict JSON forbids.
constexpr auto kParseFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

// A static inside a function is created on first use, so directories can be added from other
// static initialisers too. The order of the entries is the order of the search.
std::vector<std::string>& searchDirectories() {
    static std::vector<std::string> dirs;
    return dirs;
}

// ---------------------------------------------------------------- files

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The layout's base name: a name given as the editor's file (".csb", ".csd") or with
// ".json" is the same layout.
std::string baseName(const std::string& name) {
    // At most one ending is removed and a folder in front stays: "shop/main.csb" becomes
    // "shop/main".
    for (const char* ext : {".json", ".csb", ".csd"}) {
        if (endsWith(name, ext)) return name.substr(0, name.size() - std::string(ext).size());
    }
    return name;
}

// On success doc is an object with an object under "root", and buildTree and include index
// doc["root"] without another check. "timeline" is not checked here; buildTimeline does that
// itself.
bool parseDocument(const std::string& json, const std::string& label, rapidjson::Document& doc) {
    // The node tree is built recursively: a limit on nesting keeps the stack bounded.
    if (!jsonDepthWithin(json)) {
        log("LayoutLoader: \"%s\" is nested deeper than %d levels", label.c_str(), kMaxDocumentDepth);
        return false;
    }
    // This form of Parse copies the strings into the document, so the text may be destroyed
    // afterwards.
    doc.Parse<kParseFlags>(json.c_str(), json.size());
    if (doc.HasParseError()) {
        log("LayoutLoader: \"%s\" is not valid JSON: %s (at byte %zu)", label.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject() || !doc.HasMember("root") || !doc["root"].IsObject()) {
        log("LayoutLoader: \"%s\" has no \"root\" node object", label.c_str());
        return false;
    }
    return true;
}

// A layout file parsed once: popups and screens are built from their layout each time they
// open, and the file stays the same. The file's size and time of change tell a file that
// was written again since, which is read afresh. Properties the loader does not know are
// reported at the first build from a document, not again at every popup built from it.
struct ParsedLayout {
    // Both values were taken from the file before its text was read; loadLayout compares them with
    // the file's present ones to decide whether doc can be used again.
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    rapidjson::Document doc;
    // Mutable because the cache hands documents out as const, while this flag has to change at the
    // first build.
    mutable bool unknownReported = false;
};

// Whether a build from `parsed` reports unknown properties: the first one only.
bool firstBuildOf(const ParsedLayout& parsed) {
    const bool first = !parsed.unknownReported;
    parsed.unknownReported = true;
    return first;
}

// Keyed by the full path, so different names for one file share an entry. The shared pointers keep
// a document alive for a build still using it when its entry is erased, which an include of a
// changed file can cause in the middle of that build.
std::unordered_map<std::string, std::shared_ptr<const ParsedLayout>>& parsedLayouts() {
    static std::unordered_map<std::string, std::shared_ptr<const ParsedLayout>> cache;
    return cache;
}

// The parsed document of the layout `name` (from the cache when the file is unchanged);
// null, logged, when it cannot be read or parsed. `label` names it in log lines.
std::shared_ptr<const ParsedLayout> loadLayout(const std::string& name, std::string& label) {
    const std::string path = LayoutLoader::findLayoutFile(name);
    // The label is set before the first failure return, so the caller has a name for its log lines
    // in either case.
    label = baseName(name);
    if (path.empty()) {
        log("LayoutLoader: no layout file for \"%s\" (looked for \"%s.json\" in the layout folders)", name.c_str(),
            label.c_str());
        return nullptr;
    }
    // The overloads taking an error code do not throw; an error merely makes the file count as not
    // known, which bypasses the cache.
    std::error_code sizeError;
    std::error_code timeError;
    // Size and time are taken before the text is read. If the file is written in between, the
    // entry carries the old values, and the next call sees the difference and reads again.
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, timeError);
    const bool known = !sizeError && !timeError;
    auto& cache = parsedLayouts();
    if (known) {
        auto it = cache.find(path);
        if (it != cache.end() && it->second->size == size && it->second->written == written) return it->second;
    }
    // The outdated entry goes before the new text is read, so a file that has become unreadable or
    // invalid does not leave its old document behind. Failures are not cached: the next call tries
    // again.
    cache.erase(path);
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        log("LayoutLoader: the layout file \"%s\" is empty or unreadable", path.c_str());
        return nullptr;
    }
    auto parsed = std::make_shared<ParsedLayout>();
    if (!parseDocument(text, label, parsed->doc)) return nullptr;
    parsed->size = size;
    parsed->written = written;
    // A file whose size or time cannot be read is parsed at every build.
    if (known) cache[path] = parsed;
    return parsed;
}

// ---------------------------------------------------------------- node building

const std::initializer_list<const char*> kNodeKeys = {
        "type",           "name",         "tag",          "position", "anchor",  "size",  "scale",
        "scaleX",         "scaleY",       "rotation",     "visible",  "opacity", "color", "zOrder",
        "cascadeOpacity", "cascadeColor", "ignoreAnchor", "children"};
// The key lists serve reportUnknown alone and do not control what is read. A property newly read
// in one of the apply methods needs its key here as well, or layouts using it are reported as
// having an unknown property.
const std::initializer_list<const char*> kWidgetKeys = {"touchEnabled",     "enabled",    "bright", "swallowTouches",
                                                        "propagateTouches", "pressSound", "gray"};
const std::initializer_list<const char*> kSpriteKeys = {"image", "resType", "flippedX", "flippedY"};
const std::initializer_list<const char*> kImageViewKeys = {"image", "resType", "scale9"};
const std::initializer_list<const char*> kButtonKeys = {"normal",        "pressed",   "disabled",      "resType",
                                                        "title",         "titleFont", "titleFontSize", "titleColor",
                                                        "pressedAction", "zoomScale", "scale9"};
const std::initializer_list<const char*> kTextKeys = {"text",    "font",   "fontSize", "textColor",
                                                      "outline", "hAlign", "vAlign",   "autoSize"};
// Also accepted for scroll, list and page views, which take the background and clipping properties
// too.
const std::initializer_list<const char*> kLayoutKeys = {"backgroundColor", "backgroundOpacity", "backgroundImage",
                                                        "resType", "clipping"};
const std::initializer_list<const char*> kScrollKeys = {"direction", "innerSize", "bounce", "inertia", "scrollBar"};
const std::initializer_list<const char*> kListKeys = {"itemMargin", "gravity"};
const std::initializer_list<const char*> kBarKeys = {"image", "resType", "percent", "direction", "scale9"};
const std::initializer_list<const char*> kIncludeKeys = {"layout"};
const std::initializer_list<const char*> kParticleKeys = {"file", "autoRemove", "positionType"};
// Stands in for the widget keys where a node type has none.
const std::initializer_list<const char*> kNone = {};

// Builds the nodes of one layout. An included layout gets a Builder of its own, with its own label
// for the log and a depth one higher, so neither changes during a build.
class Builder {
public:
    // `reportUnknown`: whether properties the loader does not know are logged.
    Builder(std::string file, bool reportUnknown, int depth = 0)
        : file_(std::move(file)), reportUnknown_(reportUnknown), depth_(depth) {}

    // Returns null when the node is left out; the reason has been logged by then. The caller adds
    // the result to a parent.
    Node* build(const rapidjson::Value& value);

private:
    // create, include and particles make the node and may return null. The apply methods below
    // work on an existing node and change only what the layout mentions, so other values keep the
    // node's defaults or, for an Include, what the included layout set.
    Node* create(const std::string& type, const PropertyReader& p);
    Node* include(const PropertyReader& p);
    Node* particles(const PropertyReader& p);
    void applyPictures(Node* node, const std::string& type, const PropertyReader& p);
    void applyNode(Node* node, const std::string& type, const PropertyReader& p);
    void applyWidget(Widget* widget, const PropertyReader& p);
    void applyAfterSize(Node* node, const PropertyReader& p);
    void addChildren(Node* node, const PropertyReader& p);
    void addChildTo(Node* parent, Node* child);
    void reportUnknown(const std::string& type, const PropertyReader& p);

    std::string file_;
    bool reportUnknown_;
    // How many includes lie above this layout: 0 for the one asked for.
    int depth_;
};

ResType resTypeOf(const PropertyReader& p) {
    // Pictures are sheet frames unless the layout says they are files.
    auto t = p.choice("resType", {"plist", "local"});
    // The choice is an index into the list above, so 1 means "local". Without a usable value the
    // picture is taken as a sheet frame.
    return t && *t == 1 ? ResType::LOCAL : ResType::PLIST;
}

// Chooses between a sheet frame and a file of the same name. For "plist" the frame wins and a file
// is the fallback; for "local" the file wins and the frame is the fallback. An image that exists
// only as a frame is therefore found even when marked "local". An empty name gives an empty sprite
// without a log line.
Sprite* makeSprite(const std::string& image, ResType type, const std::string& where) {
    if (image.empty()) return Sprite::create();
    const bool hasFrame = SpriteFrameCache::getInstance()->hasSpriteFrame(image);
    // A sheet's frame wins for a sheet picture: the files are looked at only when they matter.
    const bool hasFile = !(hasFrame && type == ResType::PLIST) && FileUtils::getInstance()->isFileExist(image);
    Sprite* sprite = nullptr;
    if (hasFrame && (type == ResType::PLIST || !hasFile)) {
        sprite = Sprite::createWithSpriteFrameName(image);
    } else if (hasFile) {
        sprite = Sprite::create(image);
    }
    if (!sprite) {
        // The node stays (the game looks it up by name); it shows nothing.
        log("LayoutLoader: %s: no sprite frame or image named \"%s\"; the sprite is empty", where.c_str(),
            image.c_str());
        sprite = Sprite::create();
    }
    return sprite;
}

// The order of steps matters: pictures before the size, the size before what depends on it,
// children last. A null return drops the whole subtree, because the children are reached only at
// the end.
Node* Builder::build(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        log("LayoutLoader: \"%s\": a node must be a JSON object; left out", file_.c_str());
        return nullptr;
    }
    std::string name;
    if (value.HasMember("name") && value["name"].IsString()) name = value["name"].GetString();
    if (!value.HasMember("type") || !value["type"].IsString()) {
        log("LayoutLoader: \"%s\": node \"%s\" has no \"type\" string; left out", file_.c_str(), name.c_str());
        return nullptr;
    }
    const std::string type = value["type"].GetString();
    // The second argument is the place named in log lines, for example "main": node "title"
    // (Text).
    PropertyReader p(value, "\"" + file_ + "\": node \"" + name + "\" (" + type + ")");
    // For an Include the node is the finished root of the other layout. The steps below then apply
    // the including node's own properties over it and add its children after those it already has.
    Node* node = type == "Include" ? include(p) : create(type, p);
    if (!node) return nullptr;
    if (reportUnknown_) reportUnknown(type, p);
    if (!name.empty()) node->setName(name);  // first: faults in its pictures name it
    applyPictures(node, type, p);
    applyNode(node, type, p);
    if (auto* widget = dynamic_cast<Widget*>(node)) applyWidget(widget, p);
    applyAfterSize(node, p);
    addChildren(node, p);
    return node;
}

Node* Builder::create(const std::string& type, const PropertyReader& p) {
    // Type names must match exactly, including case. "Panel" is a second name for "Layout".
    // Widgets are created empty here and get their pictures in applyPictures, whereas a sprite
    // gets its picture at once.
    if (type == "Node") return Node::create();
    if (type == "Layer") return Layer::create();
    if (type == "Sprite") {
        const std::string image = p.string("image").value_or("");
        return makeSprite(image, resTypeOf(p), p.where());
    }
    if (type == "ImageView") return ui::ImageView::create();
    if (type == "Button") return ui::Button::create();
    if (type == "Text") return ui::Text::create();
    if (type == "Layout" || type == "Panel") return ui::Layout::create();
    if (type == "ScrollView") return ui::ScrollView::create();
    if (type == "ListView") return ui::ListView::create();
    if (type == "PageView") return ui::PageView::create();
    if (type == "LoadingBar") return ui::LoadingBar::create();
    if (type == "ParticleSystem") return particles(p);
    log("LayoutLoader: %s: unknown node type; the node and its children are left out", p.where().c_str());
    return nullptr;
}

Node* Builder::include(const PropertyReader& p) {
    // Null here also covers a "layout" that the reader could not take as a string.
    auto layout = p.string("layout");
    if (!layout) {
        log("LayoutLoader: %s: an Include needs a \"layout\" name; left out", p.where().c_str());
        return nullptr;
    }
    // The outermost layout has depth 0, so includes are followed at depths 0 to 7 and refused at
    // 8. A layout that includes itself therefore ends after eight nested copies with a log line
    // instead of exhausting the stack.
    if (depth_ >= kMaxIncludeDepth) {
        log("LayoutLoader: %s: layouts include each other deeper than %d levels; \"%s\" is left out", p.where().c_str(),
            kMaxIncludeDepth, layout->c_str());
        return nullptr;
    }
    std::string label;
    // Holding the pointer until build returns keeps the document alive even if a nested include
    // drops it from the cache.
    std::shared_ptr<const ParsedLayout> parsed = loadLayout(*layout, label);
    if (!parsed) return nullptr;
    // Only the "root" of the included layout is used; its timeline is not. Each document has its
    // own flag, so unknown properties of an included file are reported once however many layouts
    // include it.
    return Builder(label, firstBuildOf(*parsed), depth_ + 1).build(parsed->doc["root"]);
}

Node* Builder::particles(const PropertyReader& p) {
    auto file = p.string("file");
    ParticleSystem* system = file ? ParticleSystem::create(*file) : nullptr;
    if (!system) {
        // The node stays (code may look it up by name); it emits nothing.
        log("LayoutLoader: %s: no particle description \"%s\"; an empty node stands in", p.where().c_str(),
            file.value_or("").c_str());
        return Node::create();
    }
    if (auto remove = p.boolean("autoRemove")) system->setAutoRemoveOnFinish(*remove);
    if (auto t = p.choice("positionType", {"free", "relative", "grouped"})) {
        // The index of the word is cast to the enum, so the list has to stay in the order of
        // PositionType.
        system->setPositionType(static_cast<ParticleSystem::PositionType>(*t));
    }
    return system;
}

// Called only for nodes that were created, so an unrecognised type does not get here and the last
// branch serves "Node" and "Layer".
void Builder::reportUnknown(const std::string& type, const PropertyReader& p) {
    const bool widget = type != "Node" && type != "Layer" && type != "Sprite" && type != "Include";
    const auto& widgetKeys = widget ? kWidgetKeys : kNone;
    if (type == "Sprite")
        p.reportUnknown({kNodeKeys, kSpriteKeys});
    else if (type == "ImageView")
        p.reportUnknown({kNodeKeys, widgetKeys, kImageViewKeys});
    else if (type == "Button")
        p.reportUnknown({kNodeKeys, widgetKeys, kButtonKeys});
    else if (type == "Text")
        p.reportUnknown({kNodeKeys, widgetKeys, kTextKeys});
    else if (type == "Layout" || type == "Panel")
        p.reportUnknown({kNodeKeys, widgetKeys, kLayoutKeys});
    else if (type == "ScrollView")
        p.reportUnknown({kNodeKeys, widgetKeys, kLayoutKeys, kScrollKeys});
    else if (type == "ListView" || type == "PageView")
        p.reportUnknown({kNodeKeys, widgetKeys, kLayoutKeys, kScrollKeys, kListKeys});
    else if (type == "LoadingBar")
        p.reportUnknown({kNodeKeys, widgetKeys, kBarKeys});
    else if (type == "Include")
        p.reportUnknown({kNodeKeys, kIncludeKeys});
    else if (type == "ParticleSystem")
        p.reportUnknown({kNodeKeys, kParticleKeys});
    else
        p.reportUnknown({kNodeKeys});
}

// What a node shows, before its size: a picture or text decides the size of widgets that
// follow their content.
void Builder::applyPictures(Node* node, const std::string& type, const PropertyReader& p) {
    // (A sprite read its picture, and any fault in "resType", when it was created.)
    const ResType res = dynamic_cast<Sprite*>(node) ? ResType::PLIST : resTypeOf(p);
    // The choice goes by the node's actual class, not by type, because for an Include type says
    // nothing about the class of the included root.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (auto f = p.boolean("flippedX")) sprite->setFlippedX(*f);
        if (auto f = p.boolean("flippedY")) sprite->setFlippedY(*f);
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        if (auto name = p.string("image")) image->loadTexture(*name, res);
        if (auto s = p.boolean("scale9")) image->setScale9Enabled(*s);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (auto name = p.string("normal")) button->loadTextureNormal(*name, res);
        if (auto name = p.string("pressed")) button->loadTexturePressed(*name, res);
        if (auto name = p.string("disabled")) button->loadTextureDisabled(*name, res);
        if (auto font = p.string("titleFont")) button->setTitleFontName(*font);
        if (auto size = p.number("titleFontSize")) button->setTitleFontSize(*size);
        if (auto color = p.color3("titleColor")) button->setTitleColor(*color);
        if (auto title = p.string("title")) button->setTitleText(*title);
        if (auto on = p.boolean("pressedAction")) button->setPressedActionEnabled(*on);
        if (auto z = p.number("zoomScale")) button->setZoomScale(*z);
        if (auto s = p.boolean("scale9")) button->setScale9Enabled(*s);
    } else if (auto* text = dynamic_cast<ui::Text*>(node)) {
        if (auto font = p.string("font")) text->setFontName(*font);
        // A size of 0 or less is reported and the text keeps the font size it had.
        if (auto size = p.number("fontSize")) {
            if (*size > 0)
                text->setFontSize(*size);
            else
                p.fail("fontSize", "a number above 0");
        }
        if (auto color = p.color4("textColor")) text->setTextColor(*color);
        // The outline is a nested object with a reader of its own. Either part may be missing:
        // {"size": 2} gives a black outline of 2, and {} a black one of 1.
        if (const rapidjson::Value* outline = p.raw("outline")) {
            PropertyReader o(*outline, p.where() + " outline");
            auto color = outline->IsObject() ? o.color4("color") : std::nullopt;
            auto size = outline->IsObject() ? o.integer("size") : std::nullopt;
            if (!outline->IsObject())
                p.fail("outline", "{\"color\": [r, g, b, a], \"size\": n}");
            else
                text->enableOutline(color.value_or(Color4B::BLACK), size.value_or(1));
        }
        if (auto h = p.choice("hAlign", {"left", "center", "right"})) {
            // An index cast to an enum again, as for the vertical alignment below: the words must
            // stay in the enum's order.
            text->setTextHorizontalAlignment(static_cast<TextHAlignment>(*h));
        }
        if (auto v = p.choice("vAlign", {"top", "center", "bottom"})) {
            text->setTextVerticalAlignment(static_cast<TextVAlignment>(*v));
        }
        // The string comes last, when font, size, outline and alignment are already in place.
        if (auto s = p.string("text")) text->setString(*s);
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
        if (auto name = p.string("image")) bar->loadTexture(*name, res);
        if (auto d = p.choice("direction", {"left", "right"})) {
            bar->setDirection(*d == 0 ? ui::LoadingBar::Direction::LEFT : ui::LoadingBar::Direction::RIGHT);
        }
        if (auto s = p.boolean("scale9")) bar->setScale9Enabled(*s);
    }
    // These are separate ifs and not further else branches because a node can match several: a
    // list view takes background, scrolling and list properties.
    if (auto* layout = dynamic_cast<ui::Layout*>(node)) {
        if (auto color = p.color3("backgroundColor")) layout->setBackGroundColor(*color);
        if (auto opacity = p.byte("backgroundOpacity")) layout->setBackGroundColorOpacity(*opacity);
        if (auto image = p.string("backgroundImage")) layout->setBackGroundImage(*image, res);
        if (auto clip = p.boolean("clipping")) layout->setClippingEnabled(*clip);
    }
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(node)) {
        // The direction of a page view is not taken from the layout. The key is still in its
        // accepted lists, so giving one is not reported.
        if (type != "PageView" && type != "LoadingBar") {
            if (auto d = p.choice("direction", {"none", "vertical", "horizontal", "both"})) {
                scroll->setDirection(static_cast<ui::ScrollView::Direction>(*d));
            }
        }
        if (auto b = p.boolean("bounce")) scroll->setBounceEnabled(*b);
        if (auto i = p.boolean("inertia")) scroll->setInertiaScrollEnabled(*i);
        if (auto s = p.boolean("scrollBar")) scroll->setScrollBarEnabled(*s);
    }
    if (auto* list = dynamic_cast<ui::ListView*>(node)) {
        if (auto m = p.number("itemMargin")) list->setItemsMargin(*m);
        if (auto g = p.choice("gravity", {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"})) {
            // Cast by index, so the six words must follow the order of ListView::Gravity.
            list->setGravity(static_cast<ui::ListView::Gravity>(*g));
        }
    }
}

void Builder::applyNode(Node* node, const std::string& type, const PropertyReader& p) {
    if (auto name = p.string("name")) node->setName(*name);
    if (auto tag = p.integer("tag")) node->setTag(*tag);
    if (auto ignore = p.boolean("ignoreAnchor")) node->setIgnoreAnchorPointForPosition(*ignore);
    // Text is tested before Widget because a text is a widget as well and needs its own treatment.
    if (auto size = p.size("size")) {
        auto* widget = dynamic_cast<Widget*>(node);
        auto* text = dynamic_cast<ui::Text*>(node);
        if (text) {
            // A text follows its string unless the layout gives it a fixed box; the size is
            // kept either way for code that switches content adaptation off later.
            if (!p.boolean("autoSize").value_or(true))
                text->setTextAreaSize(*size);
            else
                text->setContentSize(*size);
        } else if (widget) {
            // Adaptation to the content goes off before the size is set, so that the layout's size
            // holds and not that of the picture or text.
            widget->ignoreContentAdaptWithSize(false);
            // This also applies to the root of an included layout, so an Include can give it
            // another size.
            widget->setContentSize(*size);
        } else if (!dynamic_cast<Sprite*>(node)) {
            // Sprites are left out: a "size" given for one is read but has no effect.
            node->setContentSize(*size);
        }
    }
    if (auto anchor = p.vec2("anchor")) node->setAnchorPoint(*anchor);
    if (auto position = p.vec2("position")) node->setPosition(*position);
    // The single axes come after the pair and override it: a scale of (2, 2) with "scaleX" 3 ends
    // as (3, 2).
    if (auto scale = p.scale("scale")) node->setScale(scale->x, scale->y);
    if (auto sx = p.number("scaleX")) node->setScaleX(*sx);
    if (auto sy = p.number("scaleY")) node->setScaleY(*sy);
    if (auto r = p.number("rotation")) node->setRotation(*r);
    if (auto v = p.boolean("visible")) node->setVisible(*v);
    if (auto o = p.byte("opacity")) node->setOpacity(*o);
    if (auto c = p.color3("color")) node->setColor(*c);
    // The node has no parent yet. The order is stored on it here, and addChildTo reads it back
    // when adding the node.
    if (auto z = p.integer("zOrder")) node->setLocalZOrder(*z);
    if (auto c = p.boolean("cascadeOpacity")) node->setCascadeOpacityEnabled(*c);
    if (auto c = p.boolean("cascadeColor")) node->setCascadeColorEnabled(*c);
}

// Called for any node that is a widget, including the root of an included layout, which keeps its
// own switches where the including node gives none.
void Builder::applyWidget(Widget* widget, const PropertyReader& p) {
    // Switched without the grey tint: the layout's own colours stay as designed.
    if (auto t = p.boolean("touchEnabled")) widget->applyTouchEnabled(*t);
    if (auto e = p.boolean("enabled")) widget->setEnabled(*e);
    if (auto b = p.boolean("bright")) widget->setBright(*b);
    if (auto s = p.boolean("swallowTouches")) widget->setSwallowTouches(*s);
    if (auto s = p.boolean("propagateTouches")) widget->setPropagateTouchEvents(*s);
    if (auto s = p.boolean("pressSound")) widget->setButton(*s);
    if (auto g = p.boolean("gray")) widget->setGray(*g);
}

void Builder::applyAfterSize(Node* node, const PropertyReader& p) {
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
        // The percentage waits until applyNode has given the bar its size and applyPictures its
        // image.
        if (auto percent = p.number("percent")) bar->setPercent(*percent);
    }
    auto* scroll = dynamic_cast<ui::ScrollView*>(node);
    // List views, and page views with them, are skipped: "innerSize" has no effect on them and is
    // not reported either.
    if (scroll && !dynamic_cast<ui::ListView*>(node)) {
        if (auto inner = p.size("innerSize")) {
            scroll->setInnerContainerSize(*inner);
            // Moves to the top after the inner size is known, so the view opens at the beginning
            // of its content.
            scroll->jumpToTop();
        }
    }
}

void Builder::addChildren(Node* node, const PropertyReader& p) {
    const rapidjson::Value* children = p.raw("children");
    // A node without children is normal and gives no log line; only a value that is no array is
    // reported.
    if (!children) return;
    if (!children->IsArray()) {
        p.fail("children", "an array of nodes");
        return;
    }
    for (const rapidjson::Value& c : children->GetArray()) {
        // A child that could not be built is skipped and its siblings go on. The recursion is
        // bounded by the nesting check in parseDocument for each document and by kMaxIncludeDepth
        // across documents.
        if (Node* child = build(c)) addChildTo(node, child);
    }
    // Done once all items are in, so the list opens at its first item and not where adding them
    // left it.
    if (auto* list = dynamic_cast<ui::ListView*>(node)) list->jumpToTop();
}

void Builder::addChildTo(Node* parent, Node* child) {
    auto* list = dynamic_cast<ui::ListView*>(parent);
    if (!list) {
        // The order set by "zOrder" is passed on explicitly. Items of a list are added without it
        // and follow the order of the file.
        parent->addChild(child, child->getLocalZOrder());
        return;
    }
    auto* item = dynamic_cast<Widget*>(child);
    if (!item) {
        // List items are widgets: a plain node gets a widget of its size around it.
        item = ui::Layout::create();
        // The wrapper takes the content size as it is, without the child's scale: a 100 by 50 node
        // scaled by 2 still gets a 100 by 50 wrapper. The child's name, position and order stay on
        // the child inside it.
        item->setContentSize(child->getContentSize());
        item->addChild(child, child->getLocalZOrder());
    }
    // A page view is a list view too, so it has to be told apart here to receive pages instead of
    // items.
    if (auto* pages = dynamic_cast<ui::PageView*>(list)) {
        pages->addPage(item);
    } else {
        list->pushBackCustomItem(item);
    }
}

void fitAllTexts(Node* node) {
    // The text is fitted before its children are visited; the walk covers the whole tree below the
    // node.
    if (auto* text = dynamic_cast<ui::Text*>(node)) text->fitInit();
    for (Node* child : node->getChildren()) fitAllTexts(child);
}

Node* buildTree(const rapidjson::Document& doc, const std::string& label, bool reportUnknown) {
    // Starts at include depth 0. Included layouts do not come through here but go straight to a
    // Builder.
    Node* root = Builder(label, reportUnknown).build(doc["root"]);
    if (!root) {
        log("LayoutLoader: \"%s\": its root node could not be built", label.c_str());
        return nullptr;
    }
    // Runs once on the finished tree, when every text has its final properties, including those an
    // Include put over its layout's root.
    fitAllTexts(root);
    return root;
}

// ---------------------------------------------------------------- timeline

ActionTimeline* buildTimeline(const rapidjson::Document& doc, const std::string& label) {
    // From here on the result is not null: a missing or faulty "timeline" gives an empty one with
    // duration 0, which callers can run like any other. Null from the public functions means that
    // the layout itself could not be loaded.
    ActionTimeline* timeline = ActionTimeline::create();
    if (!doc.HasMember("timeline")) return timeline;
    const rapidjson::Value& t = doc["timeline"];
    const std::string where = "\"" + label + "\": timeline";
    if (!t.IsObject()) {
        log("LayoutLoader: %s must be an object; the timeline is empty", where.c_str());
        return timeline;
    }
    PropertyReader p(t, where);
    p.reportUnknown({{"duration", "speed", "tracks"}});
    // Read before the tracks, because each keyframe below is compared with the duration. A
    // negative value is reported and leaves it at 0.
    if (auto d = p.integer("duration")) {
        if (*d >= 0)
            timeline->setDuration(*d);
        else
            p.fail("duration", "a frame count of 0 or more");
    }
    // A speed of 0 is allowed and holds the animation in place; a negative one is reported and the
    // default of 1 stays.
    if (auto s = p.number("speed")) {
        if (*s >= 0)
            timeline->setTimeSpeed(*s);
        else
            p.fail("speed", "a number of 0 or more");
    }
    const rapidjson::Value* tracks = p.raw("tracks");
    if (!tracks) return timeline;
    if (!tracks->IsArray()) {
        p.fail("tracks", "an array of tracks");
        return timeline;
    }
    for (const rapidjson::Value& tr : tracks->GetArray()) {
        PropertyReader tp(tr, where + " track");
        // The type is checked before the reader is asked for anything, so an entry such as a
        // number or string ends in the log line below.
        auto node = tr.IsObject() ? tp.string("node") : std::nullopt;
        const rapidjson::Value* frames = tr.IsObject() ? tp.raw("frames") : nullptr;
        if (!node || !frames || !frames->IsArray()) {
            log("LayoutLoader: %s: a track needs a \"node\" name and a \"frames\" array; left out", where.c_str());
            continue;
        }
        tp.reportUnknown({{"node", "frames"}});
        TimelineTrack track;
        track.node = *node;
        const std::string trackWhere = where + " track \"" + *node + "\"";
        for (const rapidjson::Value& f : frames->GetArray()) {
            PropertyReader kp(f, trackWhere + " keyframe");
            auto frame = f.IsObject() ? kp.integer("frame") : std::nullopt;
            // Only this keyframe is dropped; the others of the track are kept, and a track left
            // with no keyframes simply changes nothing.
            if (!frame || *frame < 0) {
                log("LayoutLoader: %s: a keyframe needs a \"frame\" number of 0 or more; left out", trackWhere.c_str());
                continue;
            }
            kp.reportUnknown(
                    {{"frame", "position", "scale", "rotation", "opacity", "visible", "color", "spriteFrame"}});
            // Properties missing from the JSON stay unset, and the sampling then skips this
            // keyframe for them. A keyframe can so move a node without touching its scale or
            // colour.
            Keyframe k;
            k.frame = *frame;
            k.position = kp.vec2("position");
            k.scale = kp.scale("scale");
            k.rotation = kp.number("rotation");
            // Converted from a whole byte to the float the keyframe stores, so that opacity can be
            // interpolated between keyframes.
            if (auto o = kp.byte("opacity")) k.opacity = *o;
            k.visible = kp.boolean("visible");
            k.color = kp.color3("color");
            k.spriteFrame = kp.string("spriteFrame");
            // This is only a notice: the keyframe is kept and still shapes the movement before the
            // end. With a duration of 60 and keys at 40 and 80, frame 60 shows the value halfway
            // between them.
            if (k.frame > timeline->getDuration()) {
                log("LayoutLoader: %s: keyframe %d lies after the end frame %d", trackWhere.c_str(), k.frame,
                    timeline->getDuration());
            }
            track.keyframes.push_back(std::move(k));
        }
        // The file may list keyframes in any order, since addTrack sorts them.
        timeline->addTrack(std::move(track));
    }
    return timeline;
}

}  // namespace

// ---------------------------------------------------------------- public

std::string LayoutLoader::findLayoutFile(const std::string& name) {
    // An empty name would otherwise turn into candidates such as "layouts/.json".
    if (name.empty()) return {};
    FileUtils* files = FileUtils::getInstance();
    const std::string base = baseName(name);
    std::vector<std::string> candidates;
    // A name ending in ".json" is first tried as the path it is; the other candidates are built
    // from the base name. With a search directory "mod", "shop/main.csb" is looked for as
    // mod/shop/main.json, layouts/shop/main.json, res/layouts/shop/main.json and shop/main.json,
    // in that order.
    if (endsWith(name, ".json")) candidates.push_back(name);
    for (const std::string& dir : searchDirectories()) {
        candidates.push_back(dir + "/" + base + ".json");
    }
    candidates.push_back("layouts/" + base + ".json");
    candidates.push_back("res/layouts/" + base + ".json");
    candidates.push_back(base + ".json");
    for (const std::string& c : candidates) {
        std::string full = files->fullPathForFilename(c);
        // The first match wins, so an added directory can replace a layout of the default folders.
        if (!full.empty()) return full;
    }
    return {};
}

// Directories added earlier are searched earlier. Cached documents need no clearing after a
// change, because they are keyed by the path found and not by the name.
void LayoutLoader::addSearchDirectory(const std::string& directory) { searchDirectories().push_back(directory); }

void LayoutLoader::clearSearchDirectories() { searchDirectories().clear(); }

// Each call builds a new tree from the shared document, so changing one tree does not affect the
// next. Null means the layout could not be loaded or its root could not be built.
Node* LayoutLoader::createNode(const std::string& name) {
    std::string label;
    std::shared_ptr<const ParsedLayout> parsed = loadLayout(name, label);
    return parsed ? buildTree(parsed->doc, label, firstBuildOf(*parsed)) : nullptr;
}

// The owner must not be null. If the layout cannot be built, the owner keeps its size and
// children. Otherwise it takes on the layout's size, and childName replaces the name the root has
// in the file.
Node* LayoutLoader::addLayoutTo(Node* owner, const std::string& name, const std::string& childName) {
    Node* layout = createNode(name);
    if (!layout) return nullptr;
    layout->setName(childName);
    owner->setContentSize(layout->getContentSize());
    owner->addChild(layout);
    return layout;
}

// Makes a new timeline at every call and does not start it: the caller runs it on the root made
// from the same layout. Asking for both node and timeline parses an unchanged file once.
ActionTimeline* LayoutLoader::createTimeline(const std::string& name) {
    std::string label;
    std::shared_ptr<const ParsedLayout> parsed = loadLayout(name, label);
    return parsed ? buildTimeline(parsed->doc, label) : nullptr;
}

// Frees the documents, except those a running build still holds. The next build of each layout
// parses its file again and reports its unknown properties again.
void LayoutLoader::forgetParsedLayouts() { parsedLayouts().clear(); }

size_t LayoutLoader::getParsedLayoutCount() { return parsedLayouts().size(); }

// The given text is parsed at every call and not cached, and its unknown properties are reported
// each time. Layouts it includes are still looked up as files and go through the cache.
Node* LayoutLoader::createNodeFromString(const std::string& json, const std::string& label) {
    rapidjson::Document doc;
    if (!parseDocument(json, label, doc)) return nullptr;
    return buildTree(doc, label, true);
}

// As with a file, null is returned only when the text cannot be parsed or has no "root" object,
// even though the root is not used here.
ActionTimeline* LayoutLoader::createTimelineFromString(const std::string& json, const std::string& label) {
    rapidjson::Document doc;
    if (!parseDocument(json, label, doc)) return nullptr;
    return buildTimeline(doc, label);
}

}  // namespace engine::loader
