/*
 * Both drawables resolve their names to a Sprite through a cached SpriteReference, turn it into
 * four world-space vertices and hand those to the device with six shared indices. Preparing comes
 * before drawing: it settles the material, fills the quad that GetWorldBounds reads and lets
 * SpriteRenderer::Draw skip a second build. Masks and sprites meet in the stencil buffer through
 * kMaskBit, so a mask must be drawn before the sprites that test it.
 */
#include "engine/runtime/sprite_renderer.h"

#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(SpriteRenderer, "Engine.SpriteRenderer", Drawable)
PF_REGISTER_TYPE(SpriteMask, "Engine.SpriteMask", Drawable)

namespace {
const int kCutoff = ShaderProperty::ToID("_Cutoff");

// Passes where the stencil's mask bit is 1. The write mask is 0, so a masked sprite leaves the
// marks intact for the sprites drawn after it.
const StencilState& InsideMask() {
  static const StencilState s = [] {
    StencilState st;
    st.enabled = true;
    st.reference = SpriteMask::kMaskBit;
    st.readMask = SpriteMask::kMaskBit;
    st.writeMask = 0;
    st.compare = CompareFunction::Equal;
    return st;
  }();
  return s;
}

const StencilState& OutsideMask() {
  static const StencilState s = [] {
    StencilState st = InsideMask();
    st.compare = CompareFunction::NotEqual;
    return st;
  }();
  return s;
}

bool QuadBounds(const std::array<Vertex, 4>& q, Bounds& out) {
  // The box starts at the first corner rather than at the origin, which would otherwise be
  // included. Corners from (2, 3) to (4, 5) give exactly that box, flat at z 0.
  out.SetMinMax(Vector3(q[0].position.x, q[0].position.y, 0), Vector3(q[0].position.x, q[0].position.y, 0));
  for (const Vertex& v : q) out.Encapsulate(Vector3(v.position.x, v.position.y, 0));
  return true;
}

constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
}  // namespace

const Sprite* SpriteReference::Resolve(const std::string& sheet, const std::string& sprite, std::string_view owner) {
  if (m_ByCode) return m_Sprite;
  if (m_Resolved && sheet == m_ResolvedSheet && sprite == m_ResolvedSprite) return m_Sprite;
  // Recorded before the lookup, so a failure is cached as null too and is neither searched for nor
  // logged again until one of the names changes.
  m_Resolved = true;
  m_ResolvedSheet = sheet;
  m_ResolvedSprite = sprite;
  m_Sprite = nullptr;
  if (sheet.empty() && sprite.empty()) return nullptr;
  const SpriteSheet* s = sheet.empty() ? nullptr : RenderAssets::Get().FindSpriteSheet(sheet);
  if (s) m_Sprite = s->Find(sprite);
  if (!m_Sprite) {
    if (sheet.empty())
      Log::Error("'{0}': sprite '{1}' names no sprite sheet; it shows the error material", owner, sprite);
    else if (s)
      Log::Error("'{0}': sprite sheet '{1}' has no sprite '{2}'; it shows the error material", owner, sheet, sprite);
    else
      Log::Error("'{0}': sprite sheet '{1}' could not be loaded; it shows the error material", owner, sheet);
  }
  return m_Sprite;
}

// Null hands control back to the names, and dropping m_Resolved makes the next Resolve look them
// up afresh, since m_Sprite no longer holds their result.
void SpriteReference::Set(const Sprite* s) {
  m_Sprite = s;
  m_ByCode = s != nullptr;
  m_Resolved = false;
}

void BuildSpriteQuad(const Sprite* sprite, const Transform& t, Color color, bool flipX, bool flipY,
                     std::array<Vertex, 4>& out) {
  // Without a sprite the quad is one unit wide, centred on the transform's position, with the
  // whole texture across it.
  Rect r = sprite ? sprite->LocalRect() : Rect(-0.5f, -0.5f, 1, 1);
  Vector2 uv0 = sprite ? sprite->UvMin() : Vector2(0, 0), uv1 = sprite ? sprite->UvMax() : Vector2(1, 1);
  // Flipping swaps texture coordinates and leaves the corners alone, so the picture mirrors inside
  // the same rectangle. With u from 0 to 0.5, a flipX gives the left corners 0.5 and the right
  // ones 0.
  if (flipX) std::swap(uv0.x, uv1.x);
  if (flipY) std::swap(uv0.y, uv1.y);
  // Counter-clockwise from the bottom-left; the image's top row is at uv y = uv0.y.
  const Vector2 local[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  const Vector2 uvs[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
  // One walk up the hierarchy for the four corners.
  const Matrix4x4 m = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
  for (int i = 0; i < 4; ++i) {
    Vector3 p = m.MultiplyPoint3x4(Vector3(local[i].x, local[i].y, 0));
    out[static_cast<size_t>(i)] = {{p.x, p.y}, color, uvs[i]};
  }
}

void SpriteRenderer::DeclareFields(Fields<SpriteRenderer>& f) {
  f.Add("m_SpriteSheet", &SpriteRenderer::spriteSheet)
      .Add("m_Sprite", &SpriteRenderer::spriteName)
      .Add("m_Color", &SpriteRenderer::color)
      .Add("m_FlipX", &SpriteRenderer::flipX)
      .Add("m_FlipY", &SpriteRenderer::flipY)
      .Add("m_MaskInteraction", &SpriteRenderer::maskInteraction);
}

const Sprite* SpriteRenderer::CurrentSprite() {
  return m_Sprite.Resolve(spriteSheet, spriteName, gameObject()->Name());
}

void SpriteRenderer::OnPrepareForRender() {
  const Sprite* s = CurrentSprite();
  // An object that names nothing is not missing a sprite: it draws nothing instead of the error
  // quad.
  const bool missing = !s && (m_Sprite.ByCode() || !spriteSheet.empty() || !spriteName.empty());
  // The materials are swapped only when the state changes. Doing it on every prepare would save
  // the error material as the object's own on the second pass and lose the real one.
  if (missing && !m_ShowingError) {
    m_OwnMaterial = material;
    material = &Material::Error();
  } else if (!missing && m_ShowingError) {
    material = m_OwnMaterial;
  }
  m_ShowingError = missing;
  BuildSpriteQuad(s, transform(), color, flipX, flipY, m_Quad);
  m_QuadFresh = true;
}

void SpriteRenderer::Draw(RenderDevice& device) {
  const Sprite* s = CurrentSprite();
  if (!s && !m_ShowingError) return;  // no sprite named: nothing to draw
  // Built this frame already when the scene prepared it; a draw from elsewhere builds its own.
  if (!m_QuadFresh) BuildSpriteQuad(s, transform(), color, flipX, flipY, m_Quad);
  // The prepared quad serves one draw; a further draw before the next prepare rebuilds it from the
  // current transform and colour.
  m_QuadFresh = false;
  device.DrawTriangles(m_Quad, kQuadIndices, s && s->sheet ? s->sheet->Texture(device) : TextureHandle{});
}

bool SpriteRenderer::GetWorldBounds(Bounds& out) const {
  if (!m_ShowingError && !m_Sprite.ByCode() && spriteSheet.empty() && spriteName.empty()) return false;
  return QuadBounds(m_Quad, out);
}

const StencilState* SpriteRenderer::RendererStencil() const { return MaskStencil(maskInteraction); }

const StencilState* MaskStencil(SpriteMaskInteraction interaction) {
  switch (interaction) {
    case SpriteMaskInteraction::VisibleInsideMask: return &InsideMask();
    case SpriteMaskInteraction::VisibleOutsideMask: return &OutsideMask();
    case SpriteMaskInteraction::None: break;
  }
  return nullptr;
}

SpriteMask::SpriteMask() {
  material = &MaskMaterial();
  // The block is a member, so later writes to m_Block reach the draw without being assigned again.
  propertyBlock = &m_Block;
  m_Block.SetFloat(kCutoff, alphaCutoff);
}

const Material& SpriteMask::MaskMaterial() {
  static const Material s_Mask = [] {
    Material m("Sprite Mask", "SpriteMask");
    m.stencil.enabled = true;
    m.stencil.reference = kMaskBit;
    m.stencil.writeMask = kMaskBit;
    m.stencil.compare = CompareFunction::Always;
    // Always with Replace writes the reference to the stencil for the fragments that are drawn,
    // and the write mask limits that to the mask bit, leaving the other bits as they were.
    m.stencil.pass = StencilOp::Replace;
    m.stencil.colorWrite = false;
    return m;
  }();
  return s_Mask;
}

void SpriteMask::DeclareFields(Fields<SpriteMask>& f) {
  f.Add("m_SpriteSheet", &SpriteMask::spriteSheet)
      .Add("m_Sprite", &SpriteMask::spriteName)
      .Add("m_AlphaCutoff", &SpriteMask::alphaCutoff);
}

const Sprite* SpriteMask::CurrentSprite() { return m_Sprite.Resolve(spriteSheet, spriteName, gameObject()->Name()); }

void SpriteMask::OnPrepareForRender() {
  // alphaCutoff is a plain public field with no setter to notice a change, so it is copied into
  // the block at each prepare.
  m_Block.SetFloat(kCutoff, alphaCutoff);
  BuildSpriteQuad(CurrentSprite(), transform(), Color::white(), false, false, m_Quad);
}

void SpriteMask::Draw(RenderDevice& device) {
  const Sprite* s = CurrentSprite();
  if (!s) return;  // a mask without its sprite masks nothing
  BuildSpriteQuad(s, transform(), Color::white(), false, false, m_Quad);
  device.DrawTriangles(m_Quad, kQuadIndices, s->sheet ? s->sheet->Texture(device) : TextureHandle{});
}

bool SpriteMask::GetWorldBounds(Bounds& out) const {
  if (spriteSheet.empty() && !m_Sprite.ByCode()) return false;
  return QuadBounds(m_Quad, out);
}

}  // namespace engine
