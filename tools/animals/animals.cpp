// Draws the levels' characters and animals, cut from flat paper like the player: a villager in a
// green coat (standing, breathing, talking, waving; its pupils and eyelids apart, so the eyes can
// follow the player and blink), a sitting cat (tail up and down, purring when petted), a frog
// (sitting, mouth open to shoot its tongue, swollen once it has eaten) and a fly, the frog's food
// (two wing beats). Each shape sits on a white paper margin with a soft shadow. Writes Animals.png
// and its description Animals.sheet into the folder given (this folder when none).
//
//   animals [out-folder]
//
// Cells are 48 x 48 pixels (one grid cell at 48 pixels a unit) in one row; the eyes and lids are
// cells of their own, drawn where they sit on the villager's face, so they share its pivot.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kCell = 48;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

constexpr Rgb kPaper{0.98, 0.96, 0.90};
constexpr Rgb kShadow{0, 0, 0};
constexpr Rgb kCoat{0.30, 0.58, 0.36};
constexpr Rgb kCoatDark{0.18, 0.40, 0.24};
constexpr Rgb kSkin{0.93, 0.76, 0.62};
constexpr Rgb kHair{0.45, 0.28, 0.16};
constexpr Rgb kInk{0.12, 0.10, 0.14};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kMouth{0.62, 0.20, 0.24};
constexpr Rgb kCat{0.93, 0.58, 0.26};
constexpr Rgb kCatDark{0.72, 0.38, 0.14};
constexpr Rgb kPink{0.95, 0.55, 0.62};
constexpr Rgb kFrog{0.42, 0.72, 0.30};
constexpr Rgb kFrogDark{0.24, 0.50, 0.18};
constexpr Rgb kFrogBelly{0.82, 0.90, 0.56};
constexpr Rgb kFly{0.25, 0.24, 0.30};
constexpr Rgb kWing{0.80, 0.90, 1.00};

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

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// A paper-cut ellipse: its shadow, the white margin, then the shape's own colour.
void CutEllipse(cairo_t* cr, double x, double y, double rx, double ry, Rgb c) {
  Ellipse(cr, x + 1.5, y + 2.5, rx, ry);
  Fill(cr, kShadow, 0.22);
  Ellipse(cr, x, y, rx + 1.8, ry + 1.8);
  Fill(cr, kPaper);
  Ellipse(cr, x, y, rx, ry);
  Fill(cr, c);
}

// ---- the villager ------------------------------------------------------------------------------

// breath lifts the head a pixel; mouth 0 closed, 1 open; wave raises the right arm.
void Villager(cairo_t* cr, double ox, double breath, int mouth, bool wave) {
  const double cx = ox + 24;
  // Coat: a paper bell.
  cairo_move_to(cr, cx - 12, 44);
  cairo_curve_to(cr, cx - 11, 32, cx - 8, 26, cx, 25 - breath);
  cairo_curve_to(cr, cx + 8, 26, cx + 11, 32, cx + 12, 44);
  cairo_close_path(cr);
  cairo_path_t* coat = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, 1.5, 2.5);
  cairo_append_path(cr, coat);
  Fill(cr, kShadow, 0.22);
  cairo_restore(cr);
  cairo_append_path(cr, coat);
  cairo_set_source_rgb(cr, kPaper.r, kPaper.g, kPaper.b);
  cairo_set_line_width(cr, 3.6);
  cairo_stroke_preserve(cr);
  Fill(cr, kCoat);
  cairo_path_destroy(coat);
  // Buttons and the arms.
  for (int i = 0; i < 3; ++i) {
    Ellipse(cr, cx, 30 + i * 4.5, 1.1, 1.1);
    Fill(cr, kCoatDark);
  }
  cairo_move_to(cr, cx - 9, 30);
  cairo_line_to(cr, cx - 13, 38);
  Stroke(cr, kCoatDark, 3);
  if (wave) {
    cairo_move_to(cr, cx + 9, 30);
    cairo_line_to(cr, cx + 15, 20);
    Stroke(cr, kCoatDark, 3);
    CutEllipse(cr, cx + 15.5, 18.5, 2.2, 2.2, kSkin);
  } else {
    cairo_move_to(cr, cx + 9, 30);
    cairo_line_to(cr, cx + 13, 38);
    Stroke(cr, kCoatDark, 3);
  }
  // Head with its hair.
  const double hy = 15 - breath;
  CutEllipse(cr, cx, hy, 9, 9, kSkin);
  cairo_move_to(cr, cx - 9, hy - 1);
  cairo_curve_to(cr, cx - 8, hy - 11, cx + 8, hy - 11, cx + 9, hy - 1);
  cairo_curve_to(cr, cx + 4, hy - 5, cx - 4, hy - 5, cx - 9, hy - 1);
  Fill(cr, kHair);
  // Eye whites (the pupils and lids are their own cells) and the mouth.
  Ellipse(cr, cx - 3.5, hy + 1, 2.6, 2.4);
  Ellipse(cr, cx + 3.5, hy + 1, 2.6, 2.4);
  Fill(cr, kWhite);
  if (mouth) {
    Ellipse(cr, cx, hy + 5.5, 2.2, 1.6);
    Fill(cr, kMouth);
  } else {
    cairo_move_to(cr, cx - 2, hy + 5.5);
    cairo_curve_to(cr, cx - 1, hy + 6.5, cx + 1, hy + 6.5, cx + 2, hy + 5.5);
    Stroke(cr, kInk, 0.9);
  }
}

void VillagerEyes(cairo_t* cr, double ox) {
  Ellipse(cr, ox + 24 - 3.5, 16, 1.3, 1.4);
  Ellipse(cr, ox + 24 + 3.5, 16, 1.3, 1.4);
  Fill(cr, kInk);
}

void VillagerLids(cairo_t* cr, double ox) {
  Ellipse(cr, ox + 24 - 3.5, 16, 2.8, 2.6);
  Ellipse(cr, ox + 24 + 3.5, 16, 2.8, 2.6);
  Fill(cr, kSkin);
  cairo_move_to(cr, ox + 24 - 6, 16.5);
  cairo_line_to(cr, ox + 24 - 1, 16.5);
  cairo_move_to(cr, ox + 24 + 1, 16.5);
  cairo_line_to(cr, ox + 24 + 6, 16.5);
  Stroke(cr, kInk, 0.8);
}

// ---- the cat -----------------------------------------------------------------------------------

// tail: 0 down, 1 up; petted: eyes shut in a smile and little hearts.
void Cat(cairo_t* cr, double ox, int tail, bool petted) {
  const double cx = ox + 22;
  // Tail behind the body.
  cairo_move_to(cr, cx + 8, 38);
  if (tail)
    cairo_curve_to(cr, cx + 18, 36, cx + 18, 24, cx + 14, 20);
  else
    cairo_curve_to(cr, cx + 16, 40, cx + 20, 42, cx + 21, 36);
  Stroke(cr, kPaper, 6);
  cairo_move_to(cr, cx + 8, 38);
  if (tail)
    cairo_curve_to(cr, cx + 18, 36, cx + 18, 24, cx + 14, 20);
  else
    cairo_curve_to(cr, cx + 16, 40, cx + 20, 42, cx + 21, 36);
  Stroke(cr, kCat, 3.2);
  CutEllipse(cr, cx, 35, 10, 9, kCat);
  // Head and ears.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * 8, 20);
    cairo_line_to(cr, cx + side * 7, 11);
    cairo_line_to(cr, cx + side * 2, 17);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, kPaper.r, kPaper.g, kPaper.b);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    Fill(cr, kCat);
  }
  CutEllipse(cr, cx, 22, 8.5, 7, kCat);
  // Stripes, nose, eyes.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, cx + i * 3, 15.5);
    cairo_line_to(cr, cx + i * 3, 18);
    Stroke(cr, kCatDark, 1.1);
  }
  Ellipse(cr, cx, 24.5, 1.2, 0.9);
  Fill(cr, kPink);
  for (int side : {-1, 1}) {
    if (petted) {
      cairo_move_to(cr, cx + side * 3.5 - 2, 22);
      cairo_curve_to(cr, cx + side * 3.5 - 1, 20.5, cx + side * 3.5 + 1, 20.5, cx + side * 3.5 + 2, 22);
      Stroke(cr, kInk, 1);
    } else {
      Ellipse(cr, cx + side * 3.5, 21.5, 1.2, 1.6);
      Fill(cr, kInk);
    }
    cairo_move_to(cr, cx + side * 4, 25);
    cairo_line_to(cr, cx + side * 11, 24);
    Stroke(cr, kInk, 0.5);
  }
  if (petted) {
    // A heart over the head.
    const double hx = cx + 12, hy = 10;
    cairo_move_to(cr, hx, hy + 3);
    cairo_curve_to(cr, hx - 5, hy, hx - 3, hy - 4, hx, hy - 1.5);
    cairo_curve_to(cr, hx + 3, hy - 4, hx + 5, hy, hx, hy + 3);
    Fill(cr, kPink);
  }
}

// ---- the frog and its food ---------------------------------------------------------------------

// Facing right. open: the mouth open for the tongue; swollen: bigger and rounder.
void Frog(cairo_t* cr, double ox, bool open, bool swollen) {
  const double cx = ox + 24, s = swollen ? 1.3 : 1.0;
  // Back legs.
  for (int side : {-1, 1}) CutEllipse(cr, cx - 8 * s, 36 + side * 6 * s, 5 * s, 3 * s, kFrogDark);
  CutEllipse(cr, cx, 30, 13 * s, 10 * s, kFrog);
  Ellipse(cr, cx + 2 * s, 32, 8 * s, 6 * s);
  Fill(cr, kFrogBelly);
  // Eyes on top.
  for (int side : {-1, 1}) {
    CutEllipse(cr, cx + 6 * s, 30 + side * 7 * s, 3.6 * s, 3.6 * s, kFrog);
    Ellipse(cr, cx + 6.8 * s, 30 + side * 7 * s, 1.7 * s, 1.9 * s);
    Fill(cr, kInk);
  }
  // The mouth at the front (right).
  if (open) {
    Ellipse(cr, cx + 12 * s, 30, 3.2 * s, 4 * s);
    Fill(cr, kMouth);
    Ellipse(cr, cx + 12.5 * s, 30, 1.6 * s, 2 * s);
    Fill(cr, kPink);
  } else {
    cairo_move_to(cr, cx + 12 * s, 26);
    cairo_curve_to(cr, cx + 13.5 * s, 28, cx + 13.5 * s, 32, cx + 12 * s, 34);
    Stroke(cr, kFrogDark, 1.2);
  }
}

void Fly(cairo_t* cr, double ox, int beat) {
  const double cx = ox + 24, cy = 26;
  for (int side : {-1, 1}) {
    const double up = beat ? -6 : -3;
    Ellipse(cr, cx + side * 4, cy + up, 4, beat ? 5.5 : 3.5);
    cairo_set_source_rgba(cr, kWing.r, kWing.g, kWing.b, 0.85);
    cairo_fill_preserve(cr);
    Stroke(cr, kFly, 0.7, 0.6);
  }
  CutEllipse(cr, cx, cy, 4.5, 3.5, kFly);
  Ellipse(cr, cx + 3.5, cy - 0.5, 1, 1);
  Fill(cr, kWhite);
}

struct Cell {
  const char* name;
  void (*draw)(cairo_t*, double);
};

const Cell kCells[] = {
    {"villager_idle_0", [](cairo_t* cr, double x) { Villager(cr, x, 0, 0, false); }},
    {"villager_idle_1", [](cairo_t* cr, double x) { Villager(cr, x, 1, 0, false); }},
    {"villager_talk_0", [](cairo_t* cr, double x) { Villager(cr, x, 0, 1, false); }},
    {"villager_talk_1", [](cairo_t* cr, double x) { Villager(cr, x, 1, 0, false); }},
    {"villager_wave", [](cairo_t* cr, double x) { Villager(cr, x, 0, 0, true); }},
    {"villager_eyes", VillagerEyes},
    {"villager_lids", VillagerLids},
    {"cat_sit_0", [](cairo_t* cr, double x) { Cat(cr, x, 0, false); }},
    {"cat_sit_1", [](cairo_t* cr, double x) { Cat(cr, x, 1, false); }},
    {"cat_pet_0", [](cairo_t* cr, double x) { Cat(cr, x, 1, true); }},
    {"cat_pet_1", [](cairo_t* cr, double x) { Cat(cr, x, 0, true); }},
    {"frog_idle", [](cairo_t* cr, double x) { Frog(cr, x, false, false); }},
    {"frog_open", [](cairo_t* cr, double x) { Frog(cr, x, true, false); }},
    {"frog_big", [](cairo_t* cr, double x) { Frog(cr, x, false, true); }},
    {"fly_0", [](cairo_t* cr, double x) { Fly(cr, x, 0); }},
    {"fly_1", [](cairo_t* cr, double x) { Fly(cr, x, 1); }},
};
constexpr int kCellCount = int(sizeof(kCells) / sizeof(kCells[0]));

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCell * kCellCount, kCell);
  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < kCellCount; ++i) {
    cairo_save(cr);
    cairo_rectangle(cr, i * kCell, 0, kCell, kCell);
    cairo_clip(cr);
    kCells[i].draw(cr, i * kCell);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  const std::string png = folder + "/Animals.png";
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "could not write %s: %s\n", png.c_str(), cairo_status_to_string(status));
    return 1;
  }
  const std::string sheet = folder + "/Animals.sheet";
  FILE* out = std::fopen(sheet.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "could not write %s\n", sheet.c_str());
    return 1;
  }
  std::fprintf(out,
               "# The characters' and animals' paper-cut pictures, drawn by tools/animals: run it rather than "
               "edit this.\nimage: Animals.png\npixelsPerUnit: %d\nfilter: Bilinear\nsprites:\n",
               kCell);
  for (int i = 0; i < kCellCount; ++i)
    std::fprintf(out, "  - {name: %s, rect: [%d, 0, %d, %d], pivot: [0.5, 0.5]}\n", kCells[i].name, i * kCell, kCell,
                 kCell);
  std::fclose(out);
  return 0;
}
