/*
 * Turns scene text into live objects and live objects back into text. Reading weighs the YAML
 * parser's events before a node tree is built, then walks the tree twice: the first pass creates
 * objects and components and records their ids, the second fills component fields, so a reference
 * may point forward. If anything fails, the objects made by that read are destroyed again. Writing
 * also takes two passes, numbering the whole set before the first reference is written.
 * Instantiate joins both halves in memory, with negative ids standing for objects outside the
 * copied tree.
 */
#include "engine/serialize/scene_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <yaml-cpp/eventhandler.h>

#include "engine/base/log.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/reflect.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Walks the parser's events of one document and weighs what a reader would visit once every alias
// is expanded: one per node, plus one per 64 bytes of text. An alias weighs as much as its anchor,
// so a chain of anchors that each list the previous one ten times is priced at what it expands to,
// not at the few lines it takes.
class DocumentWeigher : public YAML::EventHandler {
 public:
  explicit DocumentWeigher(uint64_t budget) : m_Budget(budget) {}

  // Sums stop at budget + 1, so that is the one value that tests as over; a document of exactly
  // the budget passes.
  bool overBudget() const { return m_Total > m_Budget; }
  // The first key met twice in one map, with where it was met the second time.
  bool hasDuplicateKey() const { return m_HasDuplicate; }
  const std::string& duplicateKey() const { return m_DuplicateKey; }
  const YAML::Mark& duplicateMark() const { return m_DuplicateMark; }
  const YAML::Mark& start() const { return m_Start; }

  // The anchor weights and the duplicate key are not reset here, so each document gets a weigher
  // of its own. The start mark is kept because ParseYaml compares it between two documents.
  void OnDocumentStart(const YAML::Mark& mark) override {
    m_Start = mark;
    m_Total = 0;
    m_Open.clear();
  }
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { Leaf(anchor, 1); }
  void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
    // An alias to an anchor still open (a node that contains itself) is left to the readers,
    // which refuse it where it matters.
    uint64_t w = anchor < m_Anchors.size() && m_Anchors[anchor] ? m_Anchors[anchor] : 1;
    // Goes through Add so that the alias counts as a child: a map's keys and values must keep
    // alternating in the count.
    Add(w);
  }
  // An even child count in the innermost map means a key comes next. In {a: 1, a: 2} the second
  // `a` arrives with 2 children counted and fails to insert. The test has to run before Leaf,
  // which raises the count.
  void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string& value) override {
    // Only plain keys are compared: a key that is a list or a map is refused by the readers.
    if (!m_Open.empty() && m_Open.back().map && m_Open.back().children % 2 == 0 && !m_HasDuplicate &&
        !m_Open.back().keys.insert(value).second) {
      m_HasDuplicate = true;
      m_DuplicateKey = value;
      m_DuplicateMark = mark;
    }
    // A scalar of 130 bytes weighs 1 + 130 / 64 = 3, so long texts repeated through aliases use up
    // the budget too.
    Leaf(anchor, 1 + value.size() / 64);
  }
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    Open(anchor, false);
  }
  void OnSequenceEnd() override { Close(); }
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override {
    Open(anchor, true);
  }
  void OnMapEnd() override { Close(); }

 private:
  // A list or map whose end has not been met yet. The weight starts at 1 for the node itself, and
  // `children` counts keys and values alike.
  struct Collection {
    YAML::anchor_t anchor;
    bool map;
    uint64_t weight = 1;
    uint64_t children = 0;
    std::unordered_set<std::string> keys;  // the plain keys of a map so far
  };
  // Sums saturate just past the budget: ten levels of ten aliases would overflow 64 bits.
  uint64_t Sum(uint64_t a, uint64_t b) const { return std::min(a + std::min(b, m_Budget + 1), m_Budget + 1); }
  // A weight goes to the innermost open collection, or to the document when none is open. The
  // total therefore stays 0 until the root node is complete.
  void Add(uint64_t w) {
    if (m_Open.empty()) {
      m_Total = Sum(m_Total, w);
      return;
    }
    m_Open.back().weight = Sum(m_Open.back().weight, w);
    ++m_Open.back().children;
  }
  void Record(YAML::anchor_t anchor, uint64_t w) {
    // The parser numbers anchors from 1; 0 marks a node without one.
    if (anchor == 0) return;
    if (anchor >= m_Anchors.size()) m_Anchors.resize(anchor + 1, 0);
    m_Anchors[anchor] = w;
  }
  void Leaf(YAML::anchor_t anchor, uint64_t w) {
    Record(anchor, w);
    Add(w);
  }
  // The anchor's weight is not recorded yet, so an alias met inside the node finds 0 and counts as
  // 1.
  void Open(YAML::anchor_t anchor, bool map) {
    Collection c;
    c.anchor = anchor;
    c.map = map;
    m_Open.push_back(std::move(c));
  }
  // Passes the finished weight to the anchor table and to the enclosing collection. A list of ten
  // short scalars weighs 11; a list of ten aliases to it weighs 1 + 10 * 11 = 111, and the next
  // such level 1111.
  void Close() {
    if (m_Open.empty()) return;
    // Both values are copied out first, as the pop destroys the collection they are in.
    const YAML::anchor_t anchor = m_Open.back().anchor;
    const uint64_t w = m_Open.back().weight;
    m_Open.pop_back();
    Record(anchor, w);
    Add(w);
  }

  uint64_t m_Budget;
  uint64_t m_Total = 0;
  YAML::Mark m_Start;
  bool m_HasDuplicate = false;
  std::string m_DuplicateKey;
  YAML::Mark m_DuplicateMark;
  std::vector<Collection> m_Open;
  std::vector<uint64_t> m_Anchors;  // by anchor number; 0 while the anchored node is still open
};

// Marks count lines and columns from 0, editors from 1.
std::string BadYaml(const std::string& file, const YAML::Mark& mark, const std::string& what) {
  return Format("{0}: bad YAML at line {1}, column {2}: {3}", file, mark.line + 1, mark.column + 1, what);
}

}  // namespace

// Sets `out` only on success and `error` only on failure. The text is parsed once for its events,
// and only a text that passes every check is parsed again into nodes.
bool ParseYaml(const std::string& text, const std::string& file, YAML::Node& out, std::string& error) {
  try {
    // The documents are read one at a time: one file is one document, so a second one is an error
    // and reading stops there. (Reading all of them would never end on a stray ',', which the
    // parser leaves in place while it reports an empty document after empty document.)
    std::istringstream in(text);
    YAML::Parser parser(in);
    DocumentWeigher first(kYamlNodeBudget);
    // Text without any document, such as an empty file or one of comments only, is no error here:
    // it gives a null node, which ReadSceneDocument then refuses because it is not a map.
    if (!parser.HandleNextDocument(first)) {
      out = YAML::Node();
      return true;
    }
    // yaml-cpp accepts a repeated key without complaint, so this is where it becomes an error.
    if (first.hasDuplicateKey()) {
      error =
          BadYaml(file, first.duplicateMark(), Format("the key '{0}' is given twice in one map", first.duplicateKey()));
      return false;
    }
    if (first.overBudget()) {
      error = Format("{0}: too big to read: its aliases expand to more than {1} nodes", file, kYamlNodeBudget);
      return false;
    }
    DocumentWeigher second(kYamlNodeBudget);
    if (parser.HandleNextDocument(second)) {
      // An equal start position means that the parser has not moved on, so the character there is
      // what stopped it. A different one means a real second document.
      if (second.start().pos == first.start().pos) {
        // A mark can hold -1 for no position, which would turn into a huge index; the clamp and
        // the size test keep the lookup inside the text.
        const size_t at = size_t(std::max(0, first.start().pos));
        const std::string token = at < text.size() ? std::string(1, text[at]) : std::string();
        error = BadYaml(file, first.start(), Format("unexpected '{0}'", token));
      } else {
        error = Format("{0}: more than one YAML document", file);
      }
      return false;
    }
    out = YAML::Load(text);
    return true;
  } catch (const YAML::Exception& e) {
    // `msg` is the bare message; what() would state the line and column a second time.
    error = BadYaml(file, e.mark, e.msg);
    return false;
  }
}

// With 12 errors the result is ten lines followed by one saying that 2 more exist.
std::string JoinReadErrors(const std::vector<std::string>& errors, const std::string& file) {
  // A file can fail the same way a hundred thousand times (one alias copied that often): the first
  // few say what is wrong, the count says how much.
  constexpr size_t kShown = 10;
  std::string out;
  for (size_t i = 0; i < errors.size() && i < kShown; ++i) out += (i ? "\n" : "") + errors[i];
  if (errors.size() > kShown) out += Format("\n{0}: {1} more errors", file, errors.size() - kShown);
  return out;
}

// The read stops at the size limit before any parsing. `path` is also the file name given in parse
// errors.
bool ParseYamlFile(const std::string& path, YAML::Node& out, std::string& error) {
  std::string text;
  return ReadRegularFile(path, kDataFileMaxBytes, text, error) && ParseYaml(text, path, out, error);
}

// Takes a path already normalized. The extension is appended as text, so a dot in the name
// survives: `levels/1.2` becomes `levels/1.2.scene`.
std::string YamlSceneSource::FileOf(const std::string& path) const {
  return (fs::path(m_Root) / (path + ".scene")).string();
}

// A path that can't be normalized counts as absent. The error_code overload turns a file system
// failure into false instead of an exception.
bool YamlSceneSource::Exists(const std::string& path) const {
  std::error_code ec;
  std::string name;
  return NormalizeDataPath(path, name) && fs::is_regular_file(FileOf(name), ec);
}

// Messages about finding the scene name the path as the caller gave it, not its normalized form.
bool YamlSceneSource::Read(const std::string& path, Scene& into, std::string& error) {
  std::string name, file, why;
  if (!NormalizeDataPath(path, name)) {
    error = Format("Scene '{0}' couldn't be loaded because it was not found", path);
    return false;
  }
  if (!ResolveDataFile(m_Root, name + ".scene", file, why)) {
    error = Format("Scene '{0}' couldn't be loaded: {1}", path, why);
    return false;
  }
  YAML::Node root;
  return ParseYamlFile(file, root, error) && ReadSceneDocument(root, file, into, error);
}

bool ReadSceneDocument(const YAML::Node& root, const std::string& file, Scene& into, std::string& error) {
  if (!root.IsMap() || !root["objects"] || !root["objects"].IsSequence()) {
    error = Format("{0}: a scene is a map with an 'objects' list", file);
    return false;
  }
  // Runs before any object is created, so a misspelt top-level key leaves the scene untouched.
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it->first.Scalar() != "objects") {
      error = Format("{0}: unknown key '{1}'", file, it->first.Scalar());
      return false;
    }
  }
  std::vector<GameObject*> roots;
  std::vector<std::string> errors;
  if (!ReadObjectList(root["objects"], into, nullptr, file, roots, errors)) {
    error = JoinReadErrors(errors, file);
    return false;
  }
  return true;
}

namespace {

// A component whose fields wait for the second pass. The path is stored because the context has
// moved on to other objects by then.
struct PendingFields {
  Component* component;
  YAML::Node node;
  std::string objectPath;
};

// Serves one Read call: ids, pending fields and created objects pile up and are not cleared.
// Errors are collected rather than stopping at the first, so one read reports as many as it can.
class ListReader {
 public:
  ListReader(Scene& scene, const std::string& file, const ExternalRefs* externals) : m_Scene(scene) {
    m_Ctx.file = file;
    // The lambda holds `this` and the externals pointer, so the reader must stay where it is and
    // the table must outlive it. Negative ids look in the externals when there are any; RecordId
    // accepts only positive ids, so the two ranges can't collide.
    m_Ctx.resolveLocal = [this, externals](int64_t id) -> Object* {
      const ExternalRefs& table = id < 0 && externals ? *externals : m_Ids;
      auto it = table.find(id);
      return it == table.end() ? nullptr : it->second.Get();
    };
    // The hook is looked up at each call, so it may be set after the reader is made. Without a
    // hook, an asset name resolves to null.
    m_Ctx.resolveAsset = [](const TypeInfo& type, const std::string& name) -> Object* {
      return AssetLinks::resolve ? AssetLinks::resolve(type, name) : nullptr;
    };
  }

  bool Read(const YAML::Node& list, Transform* parent, std::vector<GameObject*>& roots) {
    if (!list.IsSequence()) {
      m_Ctx.Error("", "expected a list of objects");
      return false;
    }
    for (const YAML::Node& n : list)
      if (GameObject* o = ReadObject(n, parent, parent ? parent->gameObject()->Name() : "")) roots.push_back(o);
    m_Ctx.object.clear();
    m_Ctx.component.clear();
    // Second pass. All ids are recorded by now, so a field of the first object can refer to a
    // component of the last one.
    for (PendingFields& p : m_Pending) {
      if (!IsAlive(p.component)) continue;
      m_Ctx.object = p.objectPath;
      m_Ctx.component = p.component->GetType().fullName;
      // The three reserved keys were used by ReadComponent; unless skipped here they would be
      // reported as unknown fields.
      ReadObjectFields(*p.component, p.node, m_Ctx, {"type", "id", "enabled"});
    }
    m_Ctx.object.clear();
    m_Ctx.component.clear();
    // One bad value anywhere fails the whole list.
    return m_Ctx.errors.empty();
  }

  std::vector<std::string>& errors() { return m_Ctx.errors; }
  const std::vector<std::string>& warnings() const { return m_Ctx.warnings; }
  // Every object made so far, parents before children, so a failed read can take them all back.
  const std::vector<Ref<GameObject>>& created() const { return m_Created; }

 private:
  // The id is optional, but nothing in the list can refer to an object without one. Objects and
  // components share one number space: an object with id 3 and a component with id 3 clash, and
  // the first keeps the id.
  void RecordId(const YAML::Node& n, Object& o) {
    if (!n["id"]) return;
    int64_t id;
    if (!ReadScalar(n["id"], id) || id <= 0) {
      m_Ctx.Error("id", "expected a positive whole number");
      return;
    }
    if (!m_Ids.emplace(id, Ref<Object>(&o)).second) m_Ctx.Error("id", Format("local id {0} is used twice", id));
  }

  // Returns null only for a node that is not a map. Other mistakes are noted and reading goes on,
  // so that the children's errors are found as well.
  GameObject* ReadObject(const YAML::Node& n, Transform* parent, const std::string& parentPath) {
    m_Ctx.component.clear();
    if (!n.IsMap()) {
      m_Ctx.object = parentPath;
      m_Ctx.Error("", "an object is a map");
      return nullptr;
    }
    std::string name = "GameObject";
    // A provisional path, so that an error in the name itself can say where it is. It is built
    // again once the name is known.
    m_Ctx.object = parentPath.empty() ? name : parentPath + "." + name;
    if (n["name"]) Codec<std::string>::Read(n["name"], name, m_Ctx, "name");
    std::string path = parentPath.empty() ? name : parentPath + "." + name;
    m_Ctx.object = path;

    GameObject* object = GameObject::Create(name, &m_Scene);
    // Recorded straight after creation, so that an exception later in this object still finds it
    // in the list to take back.
    m_Created.push_back(Ref<GameObject>(object));
    if (parent) object->transform().SetParent(parent, false);
    RecordId(n, *object);

    for (auto it = n.begin(); it != n.end(); ++it) {
      std::string key;
      if (!ReadKey(it->first, key, m_Ctx, "")) continue;
      const YAML::Node v = it->second;
      // These four are handled outside the loop; they are named here so as not to fall through to
      // the unknown key error.
      if (key == "name" || key == "id" || key == "components" || key == "children") continue;
      if (key == "active") {
        bool active = true;
        Codec<bool>::Read(v, active, m_Ctx, key);
        object->SetActive(active);
      } else if (key == "layer") {
        Codec<int>::Read(v, object->layer, m_Ctx, key);
      } else if (key == "tag") {
        Codec<std::string>::Read(v, object->tag, m_Ctx, key);
      } else if (key == "position") {
        Codec<Vector3>::Read(v, object->transform().localPosition, m_Ctx, key);
      } else if (key == "rotation") {
        Codec<Quaternion>::Read(v, object->transform().localRotation, m_Ctx, key);
      } else if (key == "scale") {
        Codec<Vector3>::Read(v, object->transform().localScale, m_Ctx, key);
      } else {
        m_Ctx.Error(key, "unknown key of an object");
      }
    }

    // Components come before children, so the pending list fills a parent's fields before those of
    // its descendants.
    if (const YAML::Node& comps = n["components"]) {
      if (!comps.IsSequence())
        m_Ctx.Error("components", "expected a list");
      else
        for (const YAML::Node& c : comps) ReadComponent(c, *object, path);
    }
    if (const YAML::Node& children = n["children"]) {
      if (!children.IsSequence()) {
        m_Ctx.Error("children", "expected a list");
      } else {
        // An alias may name an object that encloses it: reading on would never end.
        m_Open.push_back(n);
        for (const YAML::Node& c : children) {
          // `is` compares node identity, not content. Only enclosing objects are on the stack, so
          // two sibling aliases to one node are no cycle: they read as two objects, provided no id
          // inside would then be used twice.
          if (std::any_of(m_Open.begin(), m_Open.end(), [&](const YAML::Node& open) { return open.is(c); })) {
            // Reading an earlier child left its own path in the context, so this object's is put
            // back for the message.
            m_Ctx.object = path;
            m_Ctx.component.clear();
            m_Ctx.Error("children", "an alias makes the object contain itself");
            continue;
          }
          ReadObject(c, &object->transform(), path);
        }
        m_Open.pop_back();
      }
    }
    return object;
  }

  // Creates the component but leaves its fields for the second pass. Only the type, the id and the
  // enabled flag are read here.
  void ReadComponent(const YAML::Node& n, GameObject& object, const std::string& path) {
    m_Ctx.object = path;
    m_Ctx.component.clear();
    std::string typeName;
    if (!n.IsMap() || !n["type"] || !ReadScalar(n["type"], typeName)) {
      m_Ctx.Error("", "a component is a map with a 'type'");
      return;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type || !type->IsA(TypeOf<Component>())) {
      m_Ctx.Error("", Format("unknown component type '{0}'", typeName));
      return;
    }
    if (type->IsAbstract()) {
      m_Ctx.Error("", Format("component type '{0}' is abstract", type->fullName));
      return;
    }
    Component* c = object.AddComponent(*type);
    if (!c) return;
    // Set only once the type has been accepted, so earlier errors name just the object.
    m_Ctx.component = type->fullName;
    RecordId(n, *c);
    if (n["enabled"]) {
      bool enabled = true;
      if (Codec<bool>::Read(n["enabled"], enabled, m_Ctx, "enabled")) c->SetEnabled(enabled);
    }
    m_Pending.push_back({c, n, path});
  }

  Scene& m_Scene;
  ReadContext m_Ctx;
  // Positive ids of this list, complete before the second pass resolves anything.
  ExternalRefs m_Ids;
  std::vector<PendingFields> m_Pending;
  std::vector<Ref<GameObject>> m_Created;
  std::vector<YAML::Node> m_Open;  // the object nodes being read, outermost first
};

}  // namespace

// All or nothing: on success `roots` holds the top-level objects; on failure it is emptied,
// `errors` says why, and what was made is destroyed. Objects that were in the scene before are not
// in the reader's list and are not taken back.
bool ReadObjectList(const YAML::Node& list, Scene& scene, Transform* parent, const std::string& file,
                    std::vector<GameObject*>& roots, std::vector<std::string>& errors, const ExternalRefs* externals) {
  World& world = World::Get();
  World::CallbackScope scope(world);  // what the read makes and destroys stays in memory until it ends
  // Paired with the resume at the end. Exceptions from the read are caught in between so that the
  // resume is still reached.
  world.SuspendLifecycle();
  ListReader reader(scene, file, externals);
  bool ok = false;
  try {
    ok = reader.Read(list, parent, roots);
  } catch (const std::exception& e) {
    reader.errors().push_back(Format("{0}: {1}", file, e.what()));
  } catch (...) {
    reader.errors().push_back(Format("{0}: unknown error", file));
  }
  if (!ok) {
    // Taken back before the lifecycle resumes, so nothing of them wakes. Newest first: each is
    // then the last of the scene's objects and of its parent's children, so a read of a hundred
    // thousand objects is taken back without a search through them for each.
    errors = std::move(reader.errors());
    const std::vector<Ref<GameObject>>& made = reader.created();
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if (GameObject* o = it->Get()) world.DestroyNow(*o);
    // These pointers would otherwise refer to destroyed objects.
    roots.clear();
  } else {
    for (const std::string& w : reader.warnings()) Log::Warning("{0}", w);
  }
  world.ResumeLifecycle();
  return ok;
}

// --- writing --------------------------------------------------------------------------------------

namespace {

// Numbers an object, then its components, then its children in depth. An object with two
// components and one child gives 1, 2 and 3, and the child gets 4.
void CollectIds(const GameObject& o, std::unordered_map<const Object*, int64_t>& ids) {
  ids.emplace(&o, int64_t(ids.size() + 1));
  for (const auto& c : o.components()) ids.emplace(c.get(), int64_t(ids.size() + 1));
  for (Transform* child : o.transform().children()) CollectIds(*child->gameObject(), ids);
}

// Writes only what differs from the defaults, since an absent key leaves a new object's value as
// it is. Each object and component must have been numbered by CollectIds first: `at` throws for
// one that was not.
YAML::Node WriteObject(const GameObject& o, const std::unordered_map<const Object*, int64_t>& ids, WriteContext& ctx) {
  YAML::Node n(YAML::NodeType::Map);
  n["name"] = o.Name();
  n["id"] = ids.at(&o);
  if (!o.activeSelf()) n["active"] = false;
  if (o.layer != 0) n["layer"] = o.layer;
  if (!o.tag.empty()) n["tag"] = o.tag;
  const Transform& t = o.transform();
  if (!(t.localPosition == Vector3::zero())) n["position"] = Codec<Vector3>::Write(t.localPosition, ctx);
  if (!(t.localRotation == Quaternion::identity())) n["rotation"] = Codec<Quaternion>::Write(t.localRotation, ctx);
  if (!(t.localScale == Vector3::one())) n["scale"] = Codec<Vector3>::Write(t.localScale, ctx);
  if (!o.components().empty()) {
    YAML::Node comps(YAML::NodeType::Sequence);
    for (const auto& c : o.components()) {
      // Such a component was numbered all the same, so the written ids can have gaps.
      if (c->IsPendingDestroy()) continue;
      YAML::Node cn(YAML::NodeType::Map);
      cn["type"] = c->GetType().fullName;
      cn["id"] = ids.at(c.get());
      if (!c->enabled()) cn["enabled"] = false;
      WriteObjectFields(*c, cn, ctx);
      comps.push_back(cn);
    }
    n["components"] = comps;
  }
  if (t.childCount() > 0) {
    YAML::Node children(YAML::NodeType::Sequence);
    for (Transform* child : t.children()) children.push_back(WriteObject(*child->gameObject(), ids, ctx));
    n["children"] = children;
  }
  return n;
}

}  // namespace

// Every root is numbered before any is written, so the first can refer to the last. With
// `externals`, references that leave the set are collected there for a later read; without it they
// get id 0.
YAML::Node WriteObjectList(const std::vector<const GameObject*>& roots, ExternalRefs* externals) {
  std::unordered_map<const Object*, int64_t> ids;
  for (const GameObject* r : roots) CollectIds(*r, ids);
  auto assetName = [](const Object* o) { return AssetLinks::nameOf ? AssetLinks::nameOf(o) : std::string(); };
  WriteContext ctx;
  ctx.localIdOf = [&](const Object* o) -> int64_t {
    if (auto it = ids.find(o); it != ids.end()) return it->second;
    // An asset gets 0 even when externals are collected, because it is referred to by name.
    if (!externals || !assetName(o).empty()) return 0;
    // Externals are numbered -1, -2 and so on. The loop below reuses the number of an object
    // already in the table, so two fields with the same target share one entry.
    int64_t id = -int64_t(externals->size() + 1);
    for (const auto& [key, ref] : *externals)
      if (ref.Get() == o) return key;
    externals->emplace(id, Ref<Object>(const_cast<Object*>(o)));
    return id;
  };
  ctx.assetNameOf = assetName;
  YAML::Node list(YAML::NodeType::Sequence);
  for (const GameObject* r : roots) list.push_back(WriteObject(*r, ids, ctx));
  return list;
}

// No externals are passed, as negative ids would mean nothing once the scene is read from a file.
std::string WriteScene(const Scene& scene) {
  std::vector<const GameObject*> roots(scene.GetRootGameObjects().begin(), scene.GetRootGameObjects().end());
  YAML::Node doc(YAML::NodeType::Map);
  doc["objects"] = WriteObjectList(roots);
  YAML::Emitter out;
  out << doc;
  return std::string(out.c_str()) + "\n";
}

// The parent's scene wins over the one passed in; failing both, the active scene is used, and if
// there is none a new one is made active.
GameObject* InstantiateNode(const YAML::Node& objectNode, const std::string& file, Scene* scene, Transform* parent,
                            std::string& error, const ExternalRefs* externals) {
  World& world = World::Get();
  if (parent) scene = parent->gameObject()->scene();
  if (!scene) scene = world.activeScene();
  if (!scene) {
    scene = world.CreateScene("Untitled");
    world.SetActiveScene(scene);
  }
  YAML::Node list(YAML::NodeType::Sequence);
  list.push_back(objectNode);
  std::vector<GameObject*> roots;
  std::vector<std::string> errors;
  if (!ReadObjectList(list, *scene, parent, file, roots, errors, externals) || roots.empty()) {
    // Only the first error is handed back, unlike the joined list of a scene read.
    error = errors.empty() ? Format("{0}: nothing to place", file) : errors.front();
    return nullptr;
  }
  // By now the fields and references of the whole tree are filled, so waking code sees a complete
  // object.
  world.Awaken(*roots.front());
  return roots.front();
}

// Copies by writing to nodes and reading them back. A reference to the original's own child has a
// positive id and lands on the copy's child; one to an object outside the tree goes through
// `externals` as, say, -1 and still points at that same object.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  ExternalRefs externals;
  YAML::Node list = WriteObjectList({&original}, &externals);
  if (!parent) {
    // A copy at the root keeps the original's place in the world, and has it when it wakes.
    WriteContext none;
    // An original at local (1, 0, 0) under an unrotated, unscaled parent at (10, 0, 0) is written
    // as (11, 0, 0). The key is added if the original's local position was zero and so left out.
    // The codec ignores its context, so an empty one will do.
    list[0]["position"] = Codec<Vector3>::Write(original.transform().position(), none);
    list[0]["rotation"] = Codec<Quaternion>::Write(original.transform().rotation(), none);
  }
  std::string error;
  GameObject* copy =
      InstantiateNode(list[0], original.Name(), parent ? nullptr : original.scene(), parent, error, &externals);
  if (!copy) {
    Log::Error("Instantiate of '{0}' failed: {1}", original.Name(), error);
    return nullptr;
  }
  return copy;
}

}  // namespace engine
