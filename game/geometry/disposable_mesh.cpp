/*
 * Creates the named mesh on Initialize, unless one is already held, and frees it on the first
 * Dispose, so the destructor may safely follow an explicit Dispose.
 */
#include "game/geometry/disposable_mesh.h"

#include "engine/base/log.h"

void DisposableMesh::Initialize(std::string name, engine::HideFlags hideFlags) {
  if (m_HasMesh) {
    engine::Log::Warning(kAlreadyInitializedMessage);
    return;
  }
  m_Mesh = std::make_unique<MeshData>();
  m_Mesh->name = std::move(name);
  m_HideFlags = hideFlags;
  m_HasMesh = true;
}

void DisposableMesh::Dispose() {
  if (disposedValue) return;
  m_Mesh.reset();
  m_HasMesh = false;
  disposedValue = true;
}
