#pragma once
// PaperManager: the paper hub, one manager asset. It holds the authored paper, handle and
// paper-render settings; owns the paper and handle events through which the rest of the game learns
// that a sheet's points moved or that a handle was grabbed, dragged, released, folded or unfolded;
// turns a committed point offset into the map marked dirty over the sheet, the gameplay fold
// solution and onPaperChange; gives the scene offset of each paper side; unfolds every sheet on
// demand (at once or eased); and captures and restores the committed offsets of the level's sheets.
// Handles call its notify operations; it calls no handle directly.
//
// A commit marks only the cells it changes (each gameplay fold that is not the same after the
// solve, and any fold within two cells of one marked, each with a ring), so a partial map pass
// leaves the graph a full pass would. A restore lets go of a drag in progress and checks every
// paper record (point count, indices in order, each point within reach of its sheet, a section
// given once) before applying any: a bad one is one error and the level's paper starts fresh.

#include <string>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/render/camera2d.h"
#include "engine/render/culling.h"
#include "engine/render/render_texture.h"
#include "game/core/quality_specific_value.h"
#include "game/core/save_records.h"
#include "game/host/global_managers.h"
#include "game/levels/level_paper.h"
#include "game/levels/paper_side.h"

class PaperSheet;
class PaperHandle;
class LevelSectionReference;
namespace engine {
class GameObject;
class ObjectTemplate;
class Transform;
}  // namespace engine

class PaperManager : public GlobalManagers::Manager, public LevelPaper {
  PF_OBJECT(PaperManager, GlobalManagers::Manager)

 public:
  PaperManager();
  static void DeclareFields(engine::Fields<PaperManager>& f);

  // ---- Events ------------------------------------------------------------------------------
  using PaperChangeEvent = engine::Event<PaperSheet*, int>;
  using PaperHandleChangeEvent = engine::Event<PaperSheet*, PaperHandle*>;

  engine::Event<> onChangeHandleType;
  PaperChangeEvent onPaperChange;
  PaperChangeEvent onPaperVisualChange;
  PaperChangeEvent onPaperGameplayChange;  // raised by nothing; kept for the scene bindings
  PaperHandleChangeEvent onPaperHandleBeginDrag;
  PaperHandleChangeEvent onPaperHandleDragging;
  PaperHandleChangeEvent onPaperHandleEndDrag;
  PaperHandleChangeEvent onPaperHandleFold;
  PaperHandleChangeEvent onPaperHandleUnfold;
  PaperChangeEvent onPaperVisiblityChange;
  // Every enabled handle set refreshes its dirty handles on it.
  engine::Event<> onUpdateHandles;

  // The level's paper material controller (a render component; its object also carries the level's
  // mood controller), registered while it exists.
  engine::Component* materialController() const { return m_MaterialController.Get(); }
  void SetMaterialController(engine::Component* controller) {
    m_MaterialController = engine::Ref<engine::Component>(controller);
  }

  // ---- Handle settings -----------------------------------------------------------------------
  virtual bool usePointHandle() const { return m_UsePointHandle; }
  virtual void SetUsePointHandle(bool value);
  virtual bool useLineHandle() const { return m_UseLineHandle; }
  virtual void SetUseLineHandle(bool value);
  float GetPaperHandleSize() const { return m_HandleSize; }
  // The full widths of the drag wedges, in radians.
  float handleCornerMinMaxAngle() const { return m_HandleCornerMinMaxAngle * engine::Mathf::kDeg2Rad; }
  float handleEdgeMinMaxAngle() const { return m_HandleEdgeMinMaxAngle * engine::Mathf::kDeg2Rad; }
  float handleMinFoldMagnitude() const { return m_HandleMinFoldMagnitude; }
  float handleAnimationTimeScale() const { return m_HandleAnimationTimeScale; }
  int handleHighlightPriority() const { return m_HandleHighlightPriority; }
  // The highlighter template of a corner handle (or of an edge handle), placed under `parent`;
  // null, said once per kind, when none is authored or it cannot be placed.
  engine::GameObject* InstantiateHandleHighlighter(bool corner, engine::Transform& parent);
  float EvaluateHandleAnimation(float time) const { return m_HandleAnimationCurve.Evaluate(time); }
  float EvaluatePaperEventFlashAnimation(float time) const { return m_PaperEventFlashCurve.Evaluate(time); }
  float GetPaperEventFlashAnimationDuration() const;
  const std::string& paperDragEvent() const { return m_PaperDragEvent; }
  const std::string& paperReleaseEvent() const { return m_PaperReleaseEvent; }
  float paperSideDistance() const { return float(m_PaperSideDistance); }
  // Front (d, d), Back (-d, -d), d the paper side distance.
  engine::Vector2Int GetPaperSideOffset(PaperSide side) const override;

  // For tests and tools: what the asset would author.
  void SetHandleSettings(float size, float cornerDegrees, float edgeDegrees, float minFoldMagnitude);
  void SetHandleAnimationCurve(engine::AnimationCurve curve) { m_HandleAnimationCurve = std::move(curve); }
  void SetHandleAnimationTimeScale(float scale) { m_HandleAnimationTimeScale = scale; }

  // ---- Paper-render settings (read by the paper render) ----------------------------------------
  float renderTextureScale = 1;
  float defaultTextureMultiplier() const { return m_DefaultTextureMultiplier; }
  float cutsceneTextureMultiplier() const { return m_CutsceneTextureMultiplier; }
  float orthographicSizeSteps() const { return m_OthographicSizeSteps; }
  int renderTextureDepthBufferPrecision() const { return m_DepthBufferPrecision; }
  // How far ahead of a pan the shared front culling reaches: the pan's last step times this per
  // second of frame time.
  float cullingVelocityOffset() const { return m_CullingVelocityOffset; }
  void SetCullingVelocityOffset(float offset) { m_CullingVelocityOffset = offset; }
  float paperDropShadowDistance() const { return m_PaperDropShadowDistance; }
  float cameraDistance() const override { return m_CameraDistance; }
  float paperCameraDistance() const { return m_PaperCameraDistance; }
  bool cullingPerPaper = true;
  bool frustrumCulling = false;
  bool reverseCulling = false;
  // The adjacent sheets' frame-rate cap: the quality's fraction of the game's frame rate.
  int adjacentFPSCap() const;
  float adjacentResolutionScale() const { return m_AdjacentResolutionScale; }
  int maxRenderPaperCount() const { return m_MaxRenderPaperCount; }
  bool cachedAdjacentPapers() const { return m_CachedAdjacentPapers; }

  // ---- Notifications (from the handles) -----------------------------------------------------
  // The commit of a point offset the caller has written: the gameplay solution, the map dirty over
  // the cells of each gameplay fold it changed (before and after), onPaperChange.
  void NotifyChangePaperPoint(PaperSheet* sheet, int paperPointIndex);
  void NotifyVisualChangePaperPoint(PaperSheet* sheet, int paperPointIndex);
  void NotifyHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle);
  // deltaSpeed: the pointer's movement in screen pixels since the last drag event (or the grab
  // pointer's change in cells after a map rebuild); sets the drag sound's pitch and volume.
  void NotifyHandleDragging(PaperSheet* sheet, float deltaSpeed, PaperHandle* handle);
  void NotifyHandleEndDrag(PaperSheet* sheet, PaperHandle* handle);
  void NotifyHandleFold(PaperSheet* sheet, PaperHandle* handle);
  void NotifyHandleUnfold(PaperSheet* sheet, PaperHandle* handle);

  void UpdateHandles() { onUpdateHandles.Raise(); }
  // Object layers of the sides' content (every layer unless authored otherwise).
  uint32_t frontCullingMask = 0xFFFFFFFFu;
  uint32_t backCullingMask = 0xFFFFFFFFu;
  uint32_t foregroundShadowsCullingMask = 0;
  uint32_t backgroundShadowsCullingMask = 0;
  // The side passes' sorting layers, by name (empty: none; the first and last stand for the two
  // ends of the order), and the material that marks foreground-shadow occluders in the stencil (a
  // material file; empty: the built-in mask).
  std::string firstSortingLayerName, lastSortingLayerName, backgroundShadowsSortingLayerName,
      foregroundShadowsSortingLayerName, foregroundShadowOccluderSortingLayerName, underwaterSortingLayerName,
      oceanWaterSortingLayerName;
  std::string foregroundShadowMaskMaterial;
  // Their ordering values; a layer that is not there is kNoSortingLayer.
  static constexpr int kNoSortingLayer = -(1 << 30);
  int firstSortingLayer() const;
  int lastSortingLayer() const;
  int backgroundShadowsSortingLayer() const;
  int foregroundShadowsSortingLayer() const;
  int shadowGroundOccluderSortingLayer() const;
  int underwaterSortingLayer() const;
  int oceanWaterSortingLayer() const;
  engine::RenderTextureFormat renderTextureFormat = engine::RenderTextureFormat::RGBA32;
  engine::RenderTextureFormat cachedRenderTextureFormat = engine::RenderTextureFormat::RGB565;
  engine::Vector3 cameraDepthOffset() const { return {0, 0, m_CameraDistance}; }
  engine::Vector3 paperCameraDepthOffset() const { return {0, 0, m_PaperCameraDistance}; }
  // The global side-texture scale times the cutscene or the default multiplier.
  float GetRenderTextureScale() const;
  float GetRawRenderTextureScale() const { return renderTextureScale; }
  void SetRenderTextureScale(float scale) { renderTextureScale = scale; }
  // Keeps cached copies of the side renders (never in a cutscene level).
  bool IsCachingPapers() const;
  void SetRenderSettings(int maxRenderPaperCount, bool cachedAdjacentPapers, float adjacentResolutionScale,
                         float adjacentFPSCap);

  // The sheets of the level's sections, by section index, that are active, enabled and inside
  // the planes.
  void CullPaperSheets(const engine::FrustumPlanes& planes, std::vector<PaperSheet*>& out) const;
  static bool IsPaperSheetVisibleByCameraPlanes(const PaperSheet& sheet, const engine::FrustumPlanes& planes);

  // The host's late step: while the player camera pans, flags sheets entering or leaving its view.
  virtual void UpdatePaperVisiblity();

  // ---- Unfold-all --------------------------------------------------------------------------
  void UnfoldAllPapers(bool includeActive = true);
  // Eases every sheet's drawn offsets to zero over `speed` seconds (a duration), one routine per
  // sheet that ends with its sheet.
  void UnfoldAllPapersAnimated(float speed);
  void LockActivePaperPointFromUnfoldAllPapers(int point) { m_LockedPaperPoints.push_back(point); }
  const std::vector<int>& lockedPaperPoints() const { return m_LockedPaperPoints; }

  // ---- Save ----------------------------------------------------------------------------------
  void CaptureSaveState(SaveRecords::LevelStateData& levelData) override;
  void RestoreSaveState(const SaveRecords::LevelStateData& levelData) override;
  PaperHandleChangeEvent& beginDragEvent() override { return onPaperHandleBeginDrag; }

  // The name the log uses for a sheet: its section's, else its object's.
  static std::string SheetName(const PaperSheet* sheet);

 protected:
  void OnBeginPlay() override { LevelPaper::Bind(this); }
  void OnEndPlay() override { LevelPaper::Unbind(this); }

 private:
  bool IsLockedPoint(bool activeSection, int index) const;
  engine::Routine UnfoldAnimated(PaperSheet* sheet, float speed, bool wasActive);

  bool m_UsePointHandle = true;
  bool m_UseLineHandle = false;
  float m_HandleSize = 0.5f;
  float m_HandleCornerMinMaxAngle = 30;
  float m_HandleEdgeMinMaxAngle = 15;
  float m_HandleMinFoldMagnitude = 1.5f;
  float m_HandleAnimationTimeScale = 0.5f;
  int m_HandleHighlightPriority = 100;
  engine::Ref<engine::ObjectTemplate> m_HandleCornerHighlightPrefab;
  engine::Ref<engine::ObjectTemplate> m_HandleEdgeHighlightPrefab;
  bool m_WarnedCornerHighlightPrefab = false;
  bool m_WarnedEdgeHighlightPrefab = false;
  engine::AnimationCurve m_HandleAnimationCurve;
  engine::Ref<engine::Component> m_MaterialController;
  engine::AnimationCurve m_PaperEventFlashCurve;
  std::string m_PaperDragEvent = "Paper/Fold";
  std::string m_PaperReleaseEvent = "Paper/PlacePaper";
  int m_PaperSideDistance = 1000;

  QualitySpecificValue<float> m_DefaultTextureMultiplier;
  QualitySpecificValue<float> m_CutsceneTextureMultiplier;
  float m_OthographicSizeSteps = 1.5f;
  int m_DepthBufferPrecision = 16;
  float m_CullingVelocityOffset = 0;
  float m_PaperDropShadowDistance = 0;
  float m_CameraDistance = -10;
  float m_PaperCameraDistance = -10;
  QualitySpecificValue<float> m_AdjacentFPSCap;
  QualitySpecificValue<float> m_AdjacentResolutionScale;
  QualitySpecificValue<int> m_MaxRenderPaperCount;
  QualitySpecificValue<bool> m_CachedAdjacentPapers;

  std::vector<int> m_LockedPaperPoints;
};
