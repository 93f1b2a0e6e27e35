/*
 * Exposes the shared mesh to the Describer as "mesh", routed through the ordinary setter.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/core/Mesh.h"

namespace engine {

void MeshFilter::Describe(Describer<MeshFilter>& d) { d.Setter("mesh", &MeshFilter::SetSharedMesh); }

}  // namespace engine
