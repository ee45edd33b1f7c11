#pragma once
// LinkedPaperSections: the sheets linked to one sheet, and how their points correspond (an index
// offset, and a flip when the linked points run the other way). A fold made on this sheet is
// repeated at the matching points of every linked sheet, turned to their corner angles (and, for
// a flipped link, an edge fold mirrored): committed offsets rounded to whole cells, drawn offsets
// as they are. Grabbing, releasing, folding or unfolding a handle of this sheet does the same to
// the matching handles, and a handle counts as locked while a matching linked handle is.

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "game/paper/matrix_2d.h"

namespace engine {
template <class C>
class Fields;
}
class PaperSheet;
class PaperPoint;
class PaperHandle;

class LinkedPaperSections : public engine::Component {
  PF_OBJECT(LinkedPaperSections, engine::Component)

 public:
  struct LinkDescription {
    engine::Ref<PaperSheet> m_PaperSheet;
    int m_IndexOffset = 0;
    bool m_Flip = false;
    bool m_DrawGizmo = false;

    // The linked point matching this sheet's point i: i + offset, or -i - offset when flipped.
    PaperPoint* GetPointAt(int i) const;
    // The first point of the linked edge matching this sheet's edge i (point i to i + 1).
    PaperPoint* GetEdgePoint(int i) const;
    bool flip() const { return m_Flip; }
    static void DeclareFields(engine::Fields<LinkDescription>& f);
  };

  static void DeclareFields(engine::Fields<LinkedPaperSections>& f);

  int linkCount() const { return int(m_LinkDescriptions.size()); }
  PaperSheet* GetLinkedPaperSheet(int link) const;
  PaperPoint* GetPointAt(int link, int pointIndex) const;
  bool IsHandleLockedByLink(const PaperHandle& handle) const;
  // Maps this sheet's points 0, 1 and 2 onto the matching linked points, every other point affinely.
  Matrix2D GetTransformationMatrix(int link) const;

  // Ties each linked sheet's matching handle highlighter to this sheet's handle's, so a highlight
  // here shows there too. Run once after the first gameplay level load that follows Start.
  void LinkUIHandles();
  void MarkBeginDragLinked(PaperHandle* handle);
  void MarkEndDragLinked(PaperHandle* handle);
  void MarkFoldLinked(PaperHandle* handle);
  void MarkUnfoldLinked(PaperHandle* handle);

  void OnPaperChange(PaperSheet* sheet, int pointIndex);
  void OnPaperVisualChange(PaperSheet* sheet, int pointIndex);

  // For sheets linked in code (tests, tools): what the scene would author.
  void SetPaperSheet(PaperSheet* sheet) { m_PaperSheet = sheet; }
  void AddLink(PaperSheet* sheet, int indexOffset, bool flip);
  // Whether a committed change to the sheet is being copied to it right now.
  static bool IsIgnored(const PaperSheet* sheet);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum class LinkedStep { BeginDrag, EndDrag, Fold, Unfold };
  void MarkLinked(PaperHandle* handle, LinkedStep step);
  // The offset of this sheet's point p as it is carried to the linked point q.
  static engine::Vector2 MapOffset(const PaperPoint& p, const PaperPoint& q, engine::Vector2 offset, bool flip,
                                   bool edgeFold);
  // The corner handle at q and the edge handles either side of it, each when it exists.
  template <class F>
  static void ForHandlesAt(PaperPoint& q, F&& f);
  PaperSheet* sheet() const { return m_PaperSheet.Get(); }

  engine::Ref<PaperSheet> m_PaperSheet;
  std::vector<LinkDescription> m_LinkDescriptions;
  int m_DraggingPaperPointIndex = -1;
  // The paper's drag, fold and change events; the first gameplay level load after Start, heard once.
  engine::Subscriptions m_PaperSubscriptions{this};
  engine::Subscriptions m_LevelLoadSubscriptions{this};
};
