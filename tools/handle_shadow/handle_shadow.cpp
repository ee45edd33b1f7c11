// Draws the soft round shadow under a paper handle's ring: a white disc whose alpha falls off
// from the centre to nothing at the edge (the game tints it), 64 pixels across, and writes it
// with its sprite sheet description beside this source.
//
//   handle_shadow OUTPUT_FOLDER
#include <cairo.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: handle_shadow OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  constexpr int kSize = 64;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  const double c = kSize / 2.0;
  cairo_pattern_t* fall = cairo_pattern_create_radial(c, c, 0, c, c, c);
  cairo_pattern_add_color_stop_rgba(fall, 0.0, 1, 1, 1, 1.0);
  cairo_pattern_add_color_stop_rgba(fall, 0.45, 1, 1, 1, 0.7);
  cairo_pattern_add_color_stop_rgba(fall, 1.0, 1, 1, 1, 0.0);
  cairo_set_source(cr, fall);
  cairo_arc(cr, c, c, c, 0, 2 * 3.14159265358979);
  cairo_fill(cr);
  cairo_pattern_destroy(fall);
  cairo_destroy(cr);
  const std::string png = folder + "/HandleShadow.png";
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "could not write %s: %s\n", png.c_str(), cairo_status_to_string(status));
    return 1;
  }
  const std::string sheet = folder + "/HandleShadow.yaml";
  FILE* out = std::fopen(sheet.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "could not write %s\n", sheet.c_str());
    return 1;
  }
  // One unit across: the ring scales it to its shadow's size.
  std::fprintf(out,
               "# The shadow under a handle's ring, drawn by tools/handle_shadow.\n"
               "image: HandleShadow.png\npixelsPerUnit: %d\nfilter: Bilinear\nsprites:\n"
               "  - {name: shadow, rect: [0, 0, %d, %d], pivot: [0.5, 0.5]}\n",
               kSize, kSize, kSize);
  std::fclose(out);
  return 0;
}
