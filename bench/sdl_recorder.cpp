/*
 * Each wrapped SDL call goes through a function here that looks up SDL's own version once, appends
 * a Call to one shared list while recording is on, and then forwards its arguments and returns
 * SDL's result. SdlRecorder switches that recording on and off and walks the list to issue the
 * calls again. Replay goes through the same wrappers, so stop() must come before replay():
 * otherwise the list would grow while it is being walked. The list and the flag have no lock, so
 * recording and replay belong on one thread.
 */
#include "sdl_recorder.h"

#include <SDL.h>
#include <dlfcn.h>

#include <optional>
#include <vector>

namespace {

// One flat record serves every kind of call, and the fields a kind does not use keep their
// defaults. Texture settings, for example, leave renderer null, and replay() does not read it for
// them.
struct Call {
  enum class Kind { Target, Clear, DrawColor, DrawBlend, TextureBlend, TextureScale, Clip, Geometry, Flush } kind;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // Holds an SDL_BlendMode or an SDL_ScaleMode as a plain int; kind decides which type replay()
  // casts it back to.
  int mode = 0;
  Uint8 rgba[4] = {0, 0, 0, 0};
  // Empty stands for the null rectangle, which turns clipping off; that differs from a rectangle
  // of zero size.
  std::optional<SDL_Rect> clip;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

bool recording = false;
// Outlives stop(), and is emptied only by the next start().
std::vector<Call> recorded;

// SDL's own function of that name.
template <typename Fn>
Fn real(const char* name) {
  // RTLD_NEXT searches the libraries loaded after this program; a plain lookup by name could find
  // the wrapper itself and recurse without end.
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void record(Call call) {
  if (recording) recorded.push_back(std::move(call));
}

}  // namespace

extern "C" {

int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
  static const auto fn = real<int (*)(SDL_Renderer*, SDL_Texture*)>("SDL_SetRenderTarget");
  record({.kind = Call::Kind::Target, .renderer = renderer, .texture = texture});
  return fn(renderer, texture);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
  static const auto fn = real<int (*)(SDL_Renderer*)>("SDL_RenderClear");
  record({.kind = Call::Kind::Clear, .renderer = renderer});
  return fn(renderer);
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  static const auto fn = real<int (*)(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8)>("SDL_SetRenderDrawColor");
  record({.kind = Call::Kind::DrawColor, .renderer = renderer, .rgba = {r, g, b, a}});
  return fn(renderer, r, g, b, a);
}

int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
  static const auto fn = real<int (*)(SDL_Renderer*, SDL_BlendMode)>("SDL_SetRenderDrawBlendMode");
  record({.kind = Call::Kind::DrawBlend, .renderer = renderer, .mode = static_cast<int>(mode)});
  return fn(renderer, mode);
}

int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
  static const auto fn = real<int (*)(SDL_Texture*, SDL_BlendMode)>("SDL_SetTextureBlendMode");
  record({.kind = Call::Kind::TextureBlend, .texture = texture, .mode = static_cast<int>(mode)});
  return fn(texture, mode);
}

int SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
  static const auto fn = real<int (*)(SDL_Texture*, SDL_ScaleMode)>("SDL_SetTextureScaleMode");
  record({.kind = Call::Kind::TextureScale, .texture = texture, .mode = static_cast<int>(mode)});
  return fn(texture, mode);
}

int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  static const auto fn = real<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderSetClipRect");
  Call call{.kind = Call::Kind::Clip, .renderer = renderer};
  // Copies the rectangle, as the caller's pointer need not outlive this call.
  if (rect) call.clip = *rect;
  record(std::move(call));
  return fn(renderer, rect);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int numVertices,
                       const int* indices, int numIndices) {
  static const auto fn =
      real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>("SDL_RenderGeometry");
  // Tests the flag before building the Call, so that frames outside a recording don't pay for
  // copying the arrays.
  if (recording) {
    Call call{.kind = Call::Kind::Geometry, .renderer = renderer, .texture = texture};
    // Deep copies, since the caller may reuse its arrays for the next batch: a quad of 4 vertices
    // and 6 indices stores all 10 elements.
    call.vertices.assign(vertices, vertices + numVertices);
    if (indices) call.indices.assign(indices, indices + numIndices);
    recorded.push_back(std::move(call));
  }
  return fn(renderer, texture, vertices, numVertices, indices, numIndices);
}

int SDL_RenderFlush(SDL_Renderer* renderer) {
  static const auto fn = real<int (*)(SDL_Renderer*)>("SDL_RenderFlush");
  record({.kind = Call::Kind::Flush, .renderer = renderer});
  return fn(renderer);
}

}  // extern "C"

namespace bench_support {

void SdlRecorder::start() {
  recorded.clear();
  recording = true;
}

void SdlRecorder::stop() { recording = false; }

// Counts state changes and flushes as well as drawing: a colour, a clear and a flush make 3.
int SdlRecorder::calls() { return static_cast<int>(recorded.size()); }

void SdlRecorder::replay() {
  for (const Call& c : recorded) {
    switch (c.kind) {
      case Call::Kind::Target: SDL_SetRenderTarget(c.renderer, c.texture); break;
      case Call::Kind::Clear: SDL_RenderClear(c.renderer); break;
      case Call::Kind::DrawColor: SDL_SetRenderDrawColor(c.renderer, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]); break;
      case Call::Kind::DrawBlend: SDL_SetRenderDrawBlendMode(c.renderer, static_cast<SDL_BlendMode>(c.mode)); break;
      case Call::Kind::TextureBlend: SDL_SetTextureBlendMode(c.texture, static_cast<SDL_BlendMode>(c.mode)); break;
      case Call::Kind::TextureScale: SDL_SetTextureScaleMode(c.texture, static_cast<SDL_ScaleMode>(c.mode)); break;
      case Call::Kind::Clip: SDL_RenderSetClipRect(c.renderer, c.clip ? &*c.clip : nullptr); break;
      case Call::Kind::Geometry:
        // An empty index list goes back as null, which tells SDL to take the vertices in order,
        // three to a triangle.
        SDL_RenderGeometry(c.renderer, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                           c.indices.empty() ? nullptr : c.indices.data(), static_cast<int>(c.indices.size()));
        break;
      case Call::Kind::Flush: SDL_RenderFlush(c.renderer); break;
    }
  }
}

}  // namespace bench_support
