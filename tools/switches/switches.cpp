// Draws the level's doors, keys and switches, cut from flat paper like the pushables: a stone door
// closed and sunk open, a wooden key door with its golden lock closed and swung open, the golden
// key, a lever thrown off and on, a pressure pad raised and pressed down, a two-cell ladder, an
// origami crane, the level's exit (a paper arch with a flag) and an empty cell (what a collected
// key or crane shows). Each shape sits on a white paper margin with a soft shadow. Writes
// Switches.png and its description Switches.sheet into the folder given (this folder when none).
//
//   switches [out-folder]
//
// Cells are 48 x 48 pixels (one grid cell at 48 pixels a unit) in one row; the ladder takes two
// cells' width turned upright, at the end of the row (48 x 96).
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
constexpr Rgb kSlate{0.42, 0.48, 0.58};
constexpr Rgb kSlateDark{0.27, 0.31, 0.40};
constexpr Rgb kFloor{0.30, 0.26, 0.24};
constexpr Rgb kPlank{0.52, 0.30, 0.38};
constexpr Rgb kPlankDark{0.34, 0.18, 0.25};
constexpr Rgb kGold{0.96, 0.78, 0.20};
constexpr Rgb kGoldDark{0.70, 0.50, 0.08};
constexpr Rgb kRed{0.85, 0.22, 0.20};
constexpr Rgb kGreen{0.25, 0.70, 0.32};
constexpr Rgb kPad{0.62, 0.66, 0.74};
constexpr Rgb kPadDark{0.40, 0.44, 0.52};
constexpr Rgb kRail{0.80, 0.62, 0.30};
constexpr Rgb kPink{0.95, 0.45, 0.62};
constexpr Rgb kPinkDark{0.72, 0.25, 0.42};
constexpr Rgb kArch{0.30, 0.55, 0.80};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kShadow{0, 0, 0};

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

// A paper-cut rectangle: its shadow, the white margin, then the shape's own colour.
void CutRect(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  cairo_rectangle(cr, x + 2, y + 3, w, h);
  Fill(cr, kShadow, 0.25);
  cairo_rectangle(cr, x - 2, y - 2, w + 4, h + 4);
  Fill(cr, kPaper);
  cairo_rectangle(cr, x, y, w, h);
  Fill(cr, c);
}

// The door's frame: two posts and a lintel, closed or with the way through it open.
void DoorFrame(cairo_t* cr, double ox, Rgb frame, Rgb frameDark) {
  CutRect(cr, ox + 4, 4, 40, 40, frame);
  cairo_rectangle(cr, ox + 5.5, 5.5, 37, 37);
  Stroke(cr, frameDark, 2);
}

void StoneDoorClosed(cairo_t* cr, double ox) {
  DoorFrame(cr, ox, kSlate, kSlateDark);
  // Blocks of the slab.
  for (int i = 1; i < 3; ++i) {
    cairo_move_to(cr, ox + 6, 4 + i * 40.0 / 3);
    cairo_line_to(cr, ox + 42, 4 + i * 40.0 / 3);
    Stroke(cr, kSlateDark, 1.4);
  }
  cairo_move_to(cr, ox + 24, 6);
  cairo_line_to(cr, ox + 24, 17);
  cairo_move_to(cr, ox + 16, 17);
  cairo_line_to(cr, ox + 16, 30);
  cairo_move_to(cr, ox + 32, 17);
  cairo_line_to(cr, ox + 32, 30);
  cairo_move_to(cr, ox + 24, 30);
  cairo_line_to(cr, ox + 24, 42);
  Stroke(cr, kSlateDark, 1.4);
}

// An open door: the slab sunk into the ground between its posts, the floor showing through.
void OpenFrame(cairo_t* cr, double ox, Rgb frame, Rgb frameDark) {
  DoorFrame(cr, ox, frame, frameDark);
  cairo_rectangle(cr, ox + 11, 8, 26, 33);
  Fill(cr, kFloor);
  cairo_rectangle(cr, ox + 11, 8, 26, 4);
  Fill(cr, kShadow, 0.35);
}

void KeyDoorClosed(cairo_t* cr, double ox) {
  DoorFrame(cr, ox, kPlank, kPlankDark);
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, ox + 4 + i * 10, 6);
    cairo_line_to(cr, ox + 4 + i * 10, 42);
    Stroke(cr, kPlankDark, 1.2);
  }
  // The lock: a golden plate with a keyhole.
  cairo_rectangle(cr, ox + 17, 17, 14, 16);
  Fill(cr, kGold);
  cairo_rectangle(cr, ox + 17, 17, 14, 16);
  Stroke(cr, kGoldDark, 1.2);
  cairo_arc(cr, ox + 24, 23, 2.6, 0, 2 * kPi);
  Fill(cr, kFloor);
  cairo_move_to(cr, ox + 22.6, 24);
  cairo_line_to(cr, ox + 25.4, 24);
  cairo_line_to(cr, ox + 26, 30);
  cairo_line_to(cr, ox + 22, 30);
  cairo_close_path(cr);
  Fill(cr, kFloor);
}

void KeyDoorOpen(cairo_t* cr, double ox) {
  OpenFrame(cr, ox, kPlank, kPlankDark);
  // The leaf swung against its post.
  cairo_rectangle(cr, ox + 8, 8, 5, 33);
  Fill(cr, kPlankDark);
}

void KeyPath(cairo_t* cr, double ox, double dx, double dy) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, ox + 16 + dx, 24 + dy, 8, 0, 2 * kPi);
  cairo_rectangle(cr, ox + 22 + dx, 21.5 + dy, 20, 5);
  cairo_rectangle(cr, ox + 34 + dx, 26 + dy, 4, 7);
  cairo_rectangle(cr, ox + 28 + dx, 26 + dy, 3, 5);
}

void Key(cairo_t* cr, double ox) {
  KeyPath(cr, ox, 1.5, 2.5);
  Fill(cr, kShadow, 0.25);
  KeyPath(cr, ox, 0, 0);
  cairo_set_source_rgb(cr, kPaper.r, kPaper.g, kPaper.b);
  cairo_set_line_width(cr, 4);
  cairo_stroke_preserve(cr);
  Fill(cr, kGold);
  cairo_arc(cr, ox + 16, 24, 3.5, 0, 2 * kPi);
  Fill(cr, kGoldDark);
  cairo_arc(cr, ox + 13, 21, 2, 0, 2 * kPi);
  Fill(cr, kWhite, 0.5);
}

// A lever on its plate, thrown to the left (off, red knob) or the right (on, green knob).
void Lever(cairo_t* cr, double ox, bool on) {
  CutRect(cr, ox + 10, 30, 28, 10, kSlate);
  const double a = (on ? 1 : -1) * kPi / 5;
  const double bx = ox + 24, by = 33;
  const double tx = bx + std::sin(a) * 22, ty = by - std::cos(a) * 22;
  cairo_move_to(cr, bx + 1.5, by + 2.5);
  cairo_line_to(cr, tx + 1.5, ty + 2.5);
  Stroke(cr, kShadow, 4, 0.25);
  cairo_move_to(cr, bx, by);
  cairo_line_to(cr, tx, ty);
  Stroke(cr, kPaper, 6);
  cairo_move_to(cr, bx, by);
  cairo_line_to(cr, tx, ty);
  Stroke(cr, kSlateDark, 3);
  cairo_arc(cr, tx, ty, 6, 0, 2 * kPi);
  Fill(cr, kPaper);
  cairo_arc(cr, tx, ty, 4.5, 0, 2 * kPi);
  Fill(cr, on ? kGreen : kRed);
}

// A pressure pad: a plate raised on its rim (up) or pressed flush and darker (down).
void Pad(cairo_t* cr, double ox, bool down) {
  CutRect(cr, ox + 6, 6, 36, 36, kPadDark);
  const double inset = down ? 11 : 9;
  cairo_rectangle(cr, ox + inset, inset - (down ? 0 : 2), 48 - 2 * inset, 48 - 2 * inset);
  Fill(cr, down ? kPadDark : kPad);
  cairo_rectangle(cr, ox + inset, inset - (down ? 0 : 2), 48 - 2 * inset, 48 - 2 * inset);
  Stroke(cr, down ? kSlateDark : kWhite, 1.5, down ? 1 : 0.6);
  cairo_arc(cr, ox + 24, down ? 24 : 22, 4, 0, 2 * kPi);
  Fill(cr, down ? kGold : kSlateDark);
}

// The ladder, upright over two cells (48 x 96).
void Ladder(cairo_t* cr, double ox) {
  for (double x : {12.0, 36.0}) {
    cairo_move_to(cr, ox + x + 1.5, 5.5);
    cairo_line_to(cr, ox + x + 1.5, 93.5);
    Stroke(cr, kShadow, 4, 0.25);
  }
  for (int i = 0; i < 7; ++i) {
    const double y = 10 + i * 13;
    cairo_move_to(cr, ox + 12, y);
    cairo_line_to(cr, ox + 36, y);
    Stroke(cr, kPaper, 6);
    cairo_move_to(cr, ox + 12, y);
    cairo_line_to(cr, ox + 36, y);
    Stroke(cr, kRail, 3);
  }
  for (double x : {12.0, 36.0}) {
    cairo_move_to(cr, ox + x, 4);
    cairo_line_to(cr, ox + x, 92);
    Stroke(cr, kPaper, 7);
    cairo_move_to(cr, ox + x, 4);
    cairo_line_to(cr, ox + x, 92);
    Stroke(cr, kRail, 4);
  }
}

// An origami crane seen from above: wings of two folded triangles, a body and a pointed neck.
void CranePath(cairo_t* cr, double ox, double dx, double dy) {
  cairo_move_to(cr, ox + 6 + dx, 18 + dy);
  cairo_line_to(cr, ox + 24 + dx, 24 + dy);
  cairo_line_to(cr, ox + 42 + dx, 18 + dy);
  cairo_line_to(cr, ox + 30 + dx, 32 + dy);
  cairo_line_to(cr, ox + 38 + dx, 40 + dy);
  cairo_line_to(cr, ox + 24 + dx, 34 + dy);
  cairo_line_to(cr, ox + 10 + dx, 40 + dy);
  cairo_line_to(cr, ox + 18 + dx, 32 + dy);
  cairo_close_path(cr);
  cairo_move_to(cr, ox + 24 + dx, 24 + dy);
  cairo_line_to(cr, ox + 21 + dx, 8 + dy);
  cairo_line_to(cr, ox + 27 + dx, 22 + dy);
  cairo_close_path(cr);
}

void Origami(cairo_t* cr, double ox) {
  CranePath(cr, ox, 1.5, 2.5);
  Fill(cr, kShadow, 0.25);
  CranePath(cr, ox, 0, 0);
  cairo_set_source_rgb(cr, kPaper.r, kPaper.g, kPaper.b);
  cairo_set_line_width(cr, 3.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  Fill(cr, kPink);
  // The folds.
  cairo_move_to(cr, ox + 24, 24);
  cairo_line_to(cr, ox + 24, 34);
  cairo_move_to(cr, ox + 18, 32);
  cairo_line_to(cr, ox + 30, 32);
  Stroke(cr, kPinkDark, 1.3);
  cairo_move_to(cr, ox + 6, 18);
  cairo_line_to(cr, ox + 24, 24);
  cairo_line_to(cr, ox + 42, 18);
  Stroke(cr, kWhite, 1.2, 0.7);
}

// The exit: a blue paper arch over a dark way through, with a small white flag on top.
void Exit(cairo_t* cr, double ox) {
  cairo_new_path(cr);
  cairo_arc(cr, ox + 25.5, 22.5, 16, kPi, 2 * kPi);
  cairo_line_to(cr, ox + 41.5, 44.5);
  cairo_line_to(cr, ox + 9.5, 44.5);
  cairo_close_path(cr);
  Fill(cr, kShadow, 0.25);
  cairo_arc(cr, ox + 24, 20, 18, kPi, 2 * kPi);
  cairo_line_to(cr, ox + 42, 44);
  cairo_line_to(cr, ox + 6, 44);
  cairo_close_path(cr);
  Fill(cr, kPaper);
  cairo_arc(cr, ox + 24, 20, 16, kPi, 2 * kPi);
  cairo_line_to(cr, ox + 40, 42);
  cairo_line_to(cr, ox + 8, 42);
  cairo_close_path(cr);
  Fill(cr, kArch);
  cairo_arc(cr, ox + 24, 22, 9, kPi, 2 * kPi);
  cairo_line_to(cr, ox + 33, 42);
  cairo_line_to(cr, ox + 15, 42);
  cairo_close_path(cr);
  Fill(cr, kFloor);
  cairo_move_to(cr, ox + 24, 4);
  cairo_line_to(cr, ox + 24, 12);
  Stroke(cr, kSlateDark, 1.5);
  cairo_move_to(cr, ox + 24, 4);
  cairo_line_to(cr, ox + 32, 6);
  cairo_line_to(cr, ox + 24, 8);
  cairo_close_path(cr);
  Fill(cr, kWhite);
}

struct Cell {
  const char* name;
  void (*draw)(cairo_t*, double);
};

const Cell kCells[] = {
    {"door_closed", StoneDoorClosed},
    {"door_open", [](cairo_t* cr, double ox) { OpenFrame(cr, ox, kSlate, kSlateDark); }},
    {"keydoor_closed", KeyDoorClosed},
    {"keydoor_open", KeyDoorOpen},
    {"key", Key},
    {"lever_off", [](cairo_t* cr, double ox) { Lever(cr, ox, false); }},
    {"lever_on", [](cairo_t* cr, double ox) { Lever(cr, ox, true); }},
    {"pad_up", [](cairo_t* cr, double ox) { Pad(cr, ox, false); }},
    {"pad_down", [](cairo_t* cr, double ox) { Pad(cr, ox, true); }},
    {"origami", Origami},
    {"exit", Exit},
    {"empty", [](cairo_t*, double) {}},
};
constexpr int kCellCount = int(sizeof(kCells) / sizeof(kCells[0]));

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const int width = kCell * (kCellCount + 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 2 * kCell);
  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < kCellCount; ++i) kCells[i].draw(cr, i * kCell);
  Ladder(cr, kCellCount * kCell);
  cairo_destroy(cr);
  const std::string png = folder + "/Switches.png";
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "could not write %s: %s\n", png.c_str(), cairo_status_to_string(status));
    return 1;
  }
  const std::string sheet = folder + "/Switches.sheet";
  FILE* out = std::fopen(sheet.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "could not write %s\n", sheet.c_str());
    return 1;
  }
  std::fprintf(out,
               "# The doors', keys' and switches' paper-cut pictures, drawn by tools/switches: run it rather than "
               "edit this.\nimage: Switches.png\npixelsPerUnit: %d\nfilter: Bilinear\nsprites:\n",
               kCell);
  for (int i = 0; i < kCellCount; ++i)
    std::fprintf(out, "  - {name: %s, rect: [%d, 0, %d, %d], pivot: [0.5, 0.5]}\n", kCells[i].name, i * kCell, kCell,
                 kCell);
  std::fprintf(out, "  - {name: ladder, rect: [%d, 0, %d, %d], pivot: [0.5, 0.5]}\n", kCellCount * kCell, kCell,
               2 * kCell);
  std::fclose(out);
  return 0;
}
