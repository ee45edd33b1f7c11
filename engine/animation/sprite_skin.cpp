/*
 * Bends a sprite by linear blend skinning over a grid mesh. Binding happens once, on whichever of
 * Start, Deform or Draw comes first: it resolves the sprite and the bones, lays out the grid and
 * fixes the weights of each vertex. Deform then turns the bones' current transforms into
 * world-space vertices, which Draw and GetWorldBounds read as they were last computed. The bones
 * must stand in their rest pose when binding runs, since all later movement is measured from
 * there.
 */
#include "engine/animation/sprite_skin.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(SpriteSkin, "Engine.SpriteSkin", Drawable)

void SpriteSkin::DeclareFields(Fields<SpriteSkin>& f) {
  f.Add("m_SpriteSheet", &SpriteSkin::spriteSheet)
      .Add("m_SpriteName", &SpriteSkin::spriteName)
      .Add("m_Color", &SpriteSkin::color)
      .Add("m_BonePaths", &SpriteSkin::bonePaths)
      .Add("m_Columns", &SpriteSkin::columns)
      .Add("m_Rows", &SpriteSkin::rows)
      .Add("m_Active", &SpriteSkin::m_Active);
}

namespace {
// Walks down one path segment at a time: "Spine/Head" finds "Spine" under the root, then "Head"
// under that. An empty path gives the root itself, and a missing segment gives null.
Transform* FindPath(Transform& root, std::string_view path) {
  Transform* at = &root;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    at = at->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

Matrix4x4 WorldMatrix(const Transform& t) { return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale()); }
}  // namespace

void SpriteSkin::Start() { Bind(); }

// The bone's matrix with the skin's own placement taken out, so moving a whole skin together with
// its bones does not bend it.
Matrix4x4 SpriteSkin::LocalMatrixOf(const Transform& bone) const {
  return WorldMatrix(transform()).inverse() * WorldMatrix(bone);
}

bool SpriteSkin::Bind() {
  // Later calls repeat the first outcome: a sprite that was not found is not looked up again.
  if (m_Bound) return m_BoundSprite != nullptr;
  // Set before the work because Deform, called at the end, calls Bind again; that inner call must
  // return at once instead of recursing.
  m_Bound = true;
  m_BoundSprite = m_Sprite.Resolve(spriteSheet, spriteName, gameObject()->Name());
  if (!m_BoundSprite) return false;
  // At least one cell each way keeps the divisions below from dividing by zero.
  const int cols = std::clamp(columns, 1, 64), rws = std::clamp(rows, 1, 64);
  m_Bones.clear();
  for (const std::string& path : bonePaths) {
    Transform* bone = FindPath(transform(), path);
    if (!bone) Log::Warning("Sprite skin on '{0}': no bone at '{1}'", gameObject()->Name(), path);
    // A missing bone keeps its slot as null, so indices here match bonePaths and the bone numbers
    // stored in the influences.
    m_Bones.push_back(bone);
  }
  m_BindInverse.assign(m_Bones.size(), Matrix4x4::identity());
  m_Skinning.assign(m_Bones.size(), Matrix4x4::identity());
  for (size_t i = 0; i < m_Bones.size(); ++i)
    if (m_Bones[i]) m_BindInverse[i] = LocalMatrixOf(*m_Bones[i]).inverse();

  const Rect r = m_BoundSprite->LocalRect();
  const Vector2 uv0 = m_BoundSprite->UvMin(), uv1 = m_BoundSprite->UvMax();
  m_BindVertices.clear();
  m_Vertices.clear();
  for (int y = 0; y <= rws; ++y)
    for (int x = 0; x <= cols; ++x) {
      const float u = float(x) / float(cols), v = float(y) / float(rws);
      m_BindVertices.push_back({r.x + r.width * u, r.y + r.height * v});
      // Image rows run from the top: the sprite's bottom edge is the cell's last row.
      m_Vertices.push_back({{}, color, {uv0.x + (uv1.x - uv0.x) * u, uv1.y + (uv0.y - uv1.y) * v}});
    }
  m_Indices.clear();
  for (int y = 0; y < rws; ++y)
    for (int x = 0; x < cols; ++x) {
      // A row holds cols + 1 vertices. With 4 columns, cell (1, 1) has a = 6, b = 7, c = 11, d =
      // 12 and gives the triangles 6-7-12 and 6-12-11.
      const uint32_t a = uint32_t(y * (cols + 1) + x), b = a + 1, c = a + uint32_t(cols + 1), d = c + 1;
      m_Indices.insert(m_Indices.end(), {a, b, d, a, d, c});
    }
  // Each vertex follows its nearest bones, by the inverse fourth power of its distance to where
  // they were bound: steep enough that a bone barely moves the far end of the picture.
  m_Influences.assign(m_BindVertices.size() * kInfluences, Influence{});
  for (size_t v = 0; v < m_BindVertices.size(); ++v) {
    Influence* best = &m_Influences[v * kInfluences];
    for (size_t i = 0; i < m_Bones.size(); ++i) {
      if (!m_Bones[i]) continue;
      // Inverting the inverse gives back the bind matrix, whose position is where the bone stood
      // in skin space.
      const Vector3 p = m_BindInverse[i].inverse().GetPosition();
      const float dx = p.x - m_BindVertices[v].x, dy = p.y - m_BindVertices[v].y;
      // The small term keeps the weight finite when a bone sits exactly on a vertex. Bones at
      // distances 1 and 2 weigh about 1 and 0.06, so after normalising the nearer one takes about
      // 94%.
      const float d2 = dx * dx + dy * dy + 1e-3f;
      const float w = 1.0f / (d2 * d2);
      // Keep the kInfluences heaviest, heaviest first.
      for (int k = 0; k < kInfluences; ++k) {
        // Unused slots weigh 0, so the first bones fill them. On a tie the bone listed earlier
        // stays ahead.
        if (w > best[k].weight) {
          for (int j = kInfluences - 1; j > k; --j) best[j] = best[j - 1];
          best[k] = {int(i), w};
          break;
        }
      }
    }
    float sum = 0;
    for (int k = 0; k < kInfluences; ++k) sum += best[k].weight;
    // Shares add up to 1, so bones at rest reproduce the grid. With no bone found the sum is 0 and
    // all weights stay 0, which Deform takes as "do not move".
    for (int k = 0; k < kInfluences; ++k) best[k].weight = sum > 0 ? best[k].weight / sum : 0;
  }
  // The vertices were pushed without positions; this fills them, so even an inactive skin has a
  // pose to draw.
  Deform();
  return true;
}

void SpriteSkin::LateUpdate() {
  if (m_Active) Deform();
}

void SpriteSkin::Deform() {
  if (!Bind()) return;
  // Read right to left: the inverse bind matrix takes a point into the bone's space, the current
  // matrix brings it back to skin space. For an unmoved bone the product is the identity.
  for (size_t i = 0; i < m_Bones.size(); ++i)
    m_Skinning[i] = m_Bones[i] ? LocalMatrixOf(*m_Bones[i]) * m_BindInverse[i] : Matrix4x4::identity();
  const Matrix4x4 world = WorldMatrix(transform());
  for (size_t v = 0; v < m_BindVertices.size(); ++v) {
    const Vector3 bind(m_BindVertices[v].x, m_BindVertices[v].y, 0);
    const Influence* in = &m_Influences[v * kInfluences];
    Vector3 local = bind;
    // Influences are sorted heaviest first, so the first one tells whether the vertex has any.
    if (in[0].weight > 0) {
      local = Vector3::zero();
      for (int k = 0; k < kInfluences; ++k) {
        if (in[k].weight <= 0) continue;
        const Vector3 p = m_Skinning[size_t(in[k].bone)].MultiplyPoint3x4(bind);
        local = local + p * in[k].weight;
      }
    }
    // Blending is done in skin space and the object's own transform is applied once, afterwards.
    const Vector3 w = world.MultiplyPoint3x4(local);
    m_Vertices[v].position = {w.x, w.y};
    // Color is copied with the pose, so a change to it shows only after the next Deform.
    m_Vertices[v].color = color;
  }
  ++m_DeformCount;
}

void SpriteSkin::Draw(RenderDevice& device) {
  if (!Bind() || m_Vertices.empty()) return;
  device.DrawTriangles(m_Vertices, m_Indices,
                       m_BoundSprite->sheet ? m_BoundSprite->sheet->Texture(device) : TextureHandle{});
}

// Being const, this cannot bind: it returns false until a bind has succeeded.
bool SpriteSkin::GetWorldBounds(Bounds& out) const {
  if (m_Vertices.empty()) return false;
  Vector2 lo = m_Vertices[0].position, hi = lo;
  for (const Vertex& v : m_Vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
  }
  // Vertices carry no depth, so the box is flat and lies at the object's z.
  const Vector3 z = transform().position();
  out = Bounds(Vector3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, z.z), Vector3(hi.x - lo.x, hi.y - lo.y, 0));
  return true;
}

}  // namespace engine
