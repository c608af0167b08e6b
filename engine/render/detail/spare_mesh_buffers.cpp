/*
 * Recycles GL object names through one stack per context, keyed by context id because a name is
 * valid only where it was made. Give pushes a set, Take pops the newest, and Trim deletes what
 * exceeds the allowance. Forget drops a context's list without calling GL.
 */
#include "engine/render/detail/spare_mesh_buffers.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/render/detail/gl.h"
#include "engine/render/gl_context.h"

namespace engine::render::detail {
namespace {

// Per context; main thread only, as drawing is.
std::unordered_map<uint64_t, std::vector<SpareMeshBuffers::Names>>& Spares() {
  // Never deleted, so a context destroyed during process exit can still call Forget.
  static auto* spares = new std::unordered_map<uint64_t, std::vector<SpareMeshBuffers::Names>>;
  return *spares;
}

}  // namespace

// Leaves out untouched when it returns false; the caller then has to make its own names.
bool SpareMeshBuffers::Take(uint64_t context, Names& out) {
  auto it = Spares().find(context);
  if (it == Spares().end() || it->second.empty()) return false;
  out = it->second.back();
  it->second.pop_back();
  return true;
}

void SpareMeshBuffers::Give(uint64_t context, const Names& names) { Spares()[context].push_back(names); }

void SpareMeshBuffers::Trim(bool everything) {
  uint64_t context = GLContext::CurrentId();
  auto it = Spares().find(context);
  // Id 0 means no current context, and the GL deletions below need one.
  if (context == 0 || it == Spares().end()) return;
  std::vector<Names>& list = it->second;
  size_t keep = everything ? 0 : kKeep;
  if (list.size() <= keep) return;
  // With 600 spares a call deletes min(64, 88) = 64, leaving 536; the next deletes 24 and stops at
  // 512.
  size_t count = everything ? list.size() : std::min(kDeletesPerFrame, list.size() - keep);
  std::vector<uint32_t> arrays, buffers;
  arrays.reserve(count);
  buffers.reserve(2 * count);
  for (size_t i = list.size() - count; i < list.size(); ++i) {
    arrays.push_back(list[i].vao);
    buffers.push_back(list[i].vbo);
    buffers.push_back(list[i].ibo);
  }
  list.resize(list.size() - count);
  glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
  glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
}

void SpareMeshBuffers::Forget(uint64_t context) { Spares().erase(context); }

// Uses find rather than [], so asking about an unknown context adds no entry.
size_t SpareMeshBuffers::Count(uint64_t context) {
  auto it = Spares().find(context);
  return it == Spares().end() ? 0 : it->second.size();
}

}  // namespace engine::render::detail
