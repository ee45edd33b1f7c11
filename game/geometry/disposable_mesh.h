#pragma once
// DisposableMesh: owns one procedural mesh and destroys it exactly once, when disposed or when
// the wrapper itself goes. The game has no collector thread: whoever owns the wrapper destroys
// it on the main thread, so the mesh is always destroyed there.

#include <memory>
#include <string>

#include "engine/base/object.h"
#include "game/geometry/mesh_data.h"

class DisposableMesh {
 public:
  static constexpr const char* kAlreadyInitializedMessage =
      "DisposableMesh already initialized. Try creating a new one.";

  DisposableMesh() = default;
  ~DisposableMesh() { Dispose(); }
  DisposableMesh(const DisposableMesh&) = delete;
  DisposableMesh& operator=(const DisposableMesh&) = delete;

  // A second call only warns: the wrapper keeps the mesh it has.
  void Initialize(std::string name, engine::HideFlags hideFlags);
  void Dispose();

  // Null before Initialize and after Dispose.
  MeshData* mesh() const { return m_HasMesh ? m_Mesh.get() : nullptr; }
  engine::HideFlags hideFlags() const { return m_HideFlags; }
  bool disposed() const { return disposedValue; }

 private:
  std::unique_ptr<MeshData> m_Mesh;
  bool m_HasMesh = false;
  bool disposedValue = false;
  engine::HideFlags m_HideFlags = engine::HideFlags::None;
};
