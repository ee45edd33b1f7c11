#pragma once
// Portals and teleporting actors.
//
// A PortalActor is a door on the paper that links with a partner whenever both are fully visible
// and both stand upright on the folded paper: a shared symbol among the portals of one sheet, or
// mutual GUIDs anywhere in the level. A linked portal opens its door, lets the player onto its node
// (when the player faces the way it does) and sends the player to the partner when the player
// arrives on it (player_portal_travel.cpp: the character's `PlayerActorCopy` walks into the
// entrance while the character walks out of the exit). A fold that covers, hides, turns or tilts a
// portal breaks the link and closes the door, unless the player stands in the doorway: then it
// closes once the player has left. After a teleport neither portal sends the player again until the
// player has left the exit or taps the portal. A boulder standing still in a linked portal comes
// out in front of the partner.
//
// Setting the character's target takes the first linked, visible portal whose way is no longer than
// the direct one as a shortcut, the real target walked on after the pass; no path through portals
// is searched while none is linked. A teleport not yet issued is cancelled when its exit unlinks.
//
// A TeleportingActor makes the actor on its object jump among fixed nodes on a timer, optionally
// only while neither the old nor the new place is on screen.

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"
#include "game/core/guid.h"

namespace engine {
class SpriteAnimator;
}

class PortalActor : public GameActor {
  PF_OBJECT(PortalActor, GameActor)

 public:
  static void DeclareFields(engine::Fields<PortalActor>& f);

  engine::SceneEvent onLinked;
  engine::SceneEvent onUnlinked;
  std::string m_OpenSfx = "Gameplay/SqueakyDoor/Open";
  std::string m_CloseSfx = "Gameplay/SqueakyDoor/Close";

  bool isLinked() const { return m_LinkedPortal.Get() != nullptr; }
  PortalActor* linkedPortal() const { return m_LinkedPortal.Get(); }
  int portalSymbol() const { return m_PortalSymbol; }
  void SetPortalSymbol(int symbol) { m_PortalSymbol = symbol; }
  // GUID mode: the partner is named by its GUID and must name this portal back.
  void SetTargetGUID(const std::string& guid);
  Guid targetGuid() const;
  bool usedDontRepeat() const { return m_UsedDontRepeat; }
  void SetUsedDontRepeat(bool used) { m_UsedDontRepeat = used; }
  bool isDoorOpen() const { return m_DoorOpen; }

  // The portal's rotation as the folds show it (a back-side portal turned up by a fold is
  // mirrored by it); false when its node is on no sheet.
  bool SeenRotation(float& radians) const;
  // Stands at rotation 0 as seen.
  bool IsDoorInUpwardRotation() const;
  // The player faces the way the portal does.
  bool IsPlayerInSameOrientation() const;
  // Never while linked; never on the player.
  bool CanCloseDoor() const;
  // The portal's node on the paper for gameplay.
  engine::Vector2Int PaperNode() const;

  void LinkWithVisiblePortals();
  void Link(PortalActor* other);
  void Unlink();
  void SetDoorOpenClosed(bool open);
  // Sends the player through when the player stands in this linked portal and neither portal was
  // just used; re-arms this portal once the player has left the exit.
  void CheckForTeleportPlayer();
  // A pushable standing in this linked portal, and not moving, comes out of the partner's door
  // onto the cell in front of it, when it could step there from the partner's node.
  void CheckForTeleportPushable();

  void PlayerInteract() override;
  bool OverrideTargetNodePosition(engine::Vector2Int& nodePosition) override;
  void OnActivateBySection() override;
  void OnDeactivateBySection() override;
  void OnEarlyMapChanged() override;
  bool UpdateMapModifier() override;
  // Links are rebuilt from the restored folds.
  bool ShouldSerialize() const override { return false; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend struct TestAccess;
  void OnLateMapChanged();
  void PostDoorSound(const std::string& name) const;

  engine::Ref<engine::SpriteAnimator> m_DoorAnimator;
  int m_PortalSymbol = 0;
  std::string m_targetGUID;
  mutable Guid m_TargetGuid;
  bool m_UseGUID = false;
  bool m_UseIdentifier = true;
  bool m_UsedDontRepeat = false;
  bool m_DoorOpen = false;
  std::vector<PortalActor*> m_OthersInPaper;
  std::vector<PortalActor*> m_OthersInLevel;
  engine::Ref<PortalActor> m_LinkedPortal;
  // The late map change, heard while the actor's section is active.
  engine::Subscriptions m_LateMapSubscriptions{this};
};

// The identifier pictures of the portal symbols, by sprite name (not read by the running game).
class PortalActorSkin : public engine::Asset {
  PF_OBJECT(PortalActorSkin, engine::Asset)

 public:
  static void DeclareFields(engine::Fields<PortalActorSkin>& f);
  // The symbol's entry, the symbol bound to the list; empty on an empty list.
  std::string GetPortalIdentifierSkin(int symbol) const;
  std::string GetPortalIdentifierGlow(int symbol) const;
  void SetSkins(std::vector<std::string> skins, std::vector<std::string> glows) {
    m_PortalIdentifierSkins = std::move(skins);
    m_PortalIdentifierGlows = std::move(glows);
  }
  // The index a symbol reads on a list of count entries: bound to 0..count - 1, -1 when empty.
  static int SymbolIndex(int symbol, size_t count);

 private:
  std::vector<std::string> m_PortalIdentifierSkins;
  std::vector<std::string> m_PortalIdentifierGlows;
};

class TeleportingActor : public engine::Component {
  PF_OBJECT(TeleportingActor, engine::Component)

 public:
  static void DeclareFields(engine::Fields<TeleportingActor>& f);

  // A random index of a list of count entries; -1 for an empty one.
  static int RandomIndex(size_t count);

  const std::vector<engine::Vector2Int>& locations() const { return m_Locations; }
  void SetLocations(std::vector<engine::Vector2Int> locations) { m_Locations = std::move(locations); }
  int current() const { return m_current; }
  // To a random location, the timer started again; nothing without locations.
  void ForceTeleport();
  // To the location at index, without counting it as the current one or mirroring.
  void TeleportActor(int index);
  // One timed attempt: may refuse (on screen, the same place).
  void TryTeleport();

  bool m_TeleportWhenOffscreen = false;
  bool m_NotToSamePos = false;
  bool m_TeleportAtStart = false;
  bool m_FlipOnTeleport = false;
  float m_TeleportFrequency = 1;
  float m_ScreenBufferPercent = 5;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Teleport(int index);
  bool IsOffscreen(engine::Vector2 node) const;

  std::vector<engine::Vector2Int> m_Locations;
  engine::Ref<GameActor> m_Actor;
  float m_Timer = 0;
  int m_current = 0;
};
