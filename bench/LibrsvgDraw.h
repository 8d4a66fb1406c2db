// librsvg's side of the benchmarks that draw against it in the same run:
// the document is read once, outside the timing, then drawn on a cairo
// image surface of the given size at every iteration.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <string>

// Clear: the surface is made transparent before each drawing, as our side
// does when it clears its bitmap.
inline void LibrsvgDraw(benchmark::State& State, const std::string& Text, int Width, int Height, bool Clear) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(Text.data()), gsize(Text.size()), &error);
  if (!handle) {
    State.SkipWithError("librsvg cannot read the document");
    if (error) g_error_free(error);
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  const RsvgRectangle viewport{0, 0, double(Width), double(Height)};
  for (auto _ : State) {
    cairo_t* cr = cairo_create(surface);
    if (Clear) {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
}
