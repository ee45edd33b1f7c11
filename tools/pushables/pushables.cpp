// Draws the things the player pushes and drags, cut from flat paper like the character: a round
// grey boulder with a few cracks, a wooden crate that floats (seen from above, planks and a
// cross brace), a white ripple arc for the crate's sides, a ripple ring that a stopping crate
// leaves behind, and the push handle's target marker (a ring with a dot). Each shape sits on a
// white paper margin with a soft shadow. Writes Pushables.png and its description
// Pushables.sheet into the folder given (this folder when none).
//
//   pushables [out-folder]
//
// Cells are 48 x 48 pixels (one grid cell at 48 pixels a unit), laid out in one row.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kCell = 48;
constexpr int kCells = 5;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

constexpr Rgb kPaper{0.98, 0.96, 0.90};
constexpr Rgb kStone{0.58, 0.56, 0.54};
constexpr Rgb kStoneDark{0.40, 0.38, 0.37};
constexpr Rgb kWood{0.66, 0.45, 0.25};
constexpr Rgb kWoodDark{0.45, 0.29, 0.15};
constexpr Rgb kWhite{1, 1, 1};

void Fill(cairo_t* cr, Rgb c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
  cairo_fill(cr);
}

void Stroke(cairo_t* cr, Rgb c, double width, double alpha = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A lumpy round outline about (cx, cy): the radius wobbles by a fixed pattern.
void BoulderPath(cairo_t* cr, double cx, double cy, double r) {
  constexpr int kSteps = 24;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = 2 * kPi * i / kSteps;
    const double k = r * (1 + 0.05 * std::sin(3 * a) + 0.03 * std::cos(5 * a + 1));
    const double x = cx + std::cos(a) * k, y = cy + std::sin(a) * k * 0.92;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void Boulder(cairo_t* cr, double ox) {
  const double cx = ox + 24, cy = 25;
  BoulderPath(cr, cx + 1.5, cy + 2.5, 18);
  Fill(cr, {0, 0, 0}, 0.25);
  BoulderPath(cr, cx, cy, 19.5);
  Fill(cr, kPaper);
  BoulderPath(cr, cx, cy, 17);
  Fill(cr, kStone);
  // Light from the upper left.
  cairo_arc(cr, cx - 6, cy - 7, 6, 0, 2 * kPi);
  Fill(cr, kWhite, 0.18);
  cairo_move_to(cr, cx - 8, cy + 2);
  cairo_line_to(cr, cx - 2, cy + 5);
  cairo_line_to(cr, cx + 1, cy + 11);
  Stroke(cr, kStoneDark, 1.6);
  cairo_move_to(cr, cx + 5, cy - 10);
  cairo_line_to(cr, cx + 8, cy - 4);
  cairo_line_to(cr, cx + 13, cy - 2);
  Stroke(cr, kStoneDark, 1.4);
  cairo_arc(cr, cx + 7, cy + 7, 1.8, 0, 2 * kPi);
  Fill(cr, kStoneDark);
}

void Crate(cairo_t* cr, double ox) {
  const double x = ox + 6, y = 6, s = 36;
  cairo_rectangle(cr, x + 2, y + 3, s, s);
  Fill(cr, {0, 0, 0}, 0.25);
  cairo_rectangle(cr, x - 2, y - 2, s + 4, s + 4);
  Fill(cr, kPaper);
  cairo_rectangle(cr, x, y, s, s);
  Fill(cr, kWood);
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, x + 1, y + i * s / 4);
    cairo_line_to(cr, x + s - 1, y + i * s / 4);
    Stroke(cr, kWoodDark, 1.2);
  }
  // The cross brace and the frame.
  cairo_move_to(cr, x + 3, y + 3);
  cairo_line_to(cr, x + s - 3, y + s - 3);
  Stroke(cr, kWoodDark, 3.5);
  cairo_rectangle(cr, x + 1.5, y + 1.5, s - 3, s - 3);
  Stroke(cr, kWoodDark, 3);
}

// The ripple along one side of the crate: an arc bowing outward (to the right), white, faded at
// its ends; the left ripple is the same picture mirrored by its scale.
void SideRipple(cairo_t* cr, double ox) {
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 6, 0, 42);
  cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0.5, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0);
  for (int i = 0; i < 2; ++i) {
    cairo_save(cr);
    cairo_translate(cr, ox + 14 + i * 7, 24);
    cairo_scale(cr, 0.45, 1);
    cairo_arc(cr, 0, 0, 18 - i * 3, -kPi / 2, kPi / 2);
    cairo_restore(cr);
    cairo_set_source(cr, fade);
    cairo_set_line_width(cr, 2.5 - i * 0.7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_pattern_destroy(fade);
}

void RippleRing(cairo_t* cr, double ox) {
  cairo_arc(cr, ox + 24, 24, 17, 0, 2 * kPi);
  Stroke(cr, kWhite, 2.5, 0.85);
  cairo_arc(cr, ox + 24, 24, 11, 0, 2 * kPi);
  Stroke(cr, kWhite, 1.5, 0.5);
}

void Marker(cairo_t* cr, double ox) {
  cairo_arc(cr, ox + 24, 25.5, 15, 0, 2 * kPi);
  Stroke(cr, {0, 0, 0}, 4, 0.25);
  cairo_arc(cr, ox + 24, 24, 15, 0, 2 * kPi);
  Stroke(cr, kWhite, 3.5);
  cairo_arc(cr, ox + 24, 24, 4, 0, 2 * kPi);
  Fill(cr, kWhite);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCell * kCells, kCell);
  cairo_t* cr = cairo_create(surface);
  Boulder(cr, 0 * kCell);
  Crate(cr, 1 * kCell);
  SideRipple(cr, 2 * kCell);
  RippleRing(cr, 3 * kCell);
  Marker(cr, 4 * kCell);
  cairo_destroy(cr);
  const std::string png = folder + "/Pushables.png";
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "could not write %s: %s\n", png.c_str(), cairo_status_to_string(status));
    return 1;
  }
  const std::string sheet = folder + "/Pushables.sheet";
  FILE* out = std::fopen(sheet.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "could not write %s\n", sheet.c_str());
    return 1;
  }
  const char* names[kCells] = {"boulder", "crate", "ripple_side", "ripple_ring", "marker"};
  std::fprintf(out,
               "# The pushables' paper-cut pictures, drawn by tools/pushables: run it rather than edit this.\n"
               "image: Pushables.png\npixelsPerUnit: %d\nfilter: Bilinear\nsprites:\n",
               kCell);
  for (int i = 0; i < kCells; ++i)
    std::fprintf(out, "  - {name: %s, rect: [%d, 0, %d, %d], pivot: [0.5, 0.5]}\n", names[i], i * kCell, kCell, kCell);
  std::fclose(out);
  return 0;
}
