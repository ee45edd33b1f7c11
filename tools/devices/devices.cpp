// Draws the pictures of the devices in use that the rebinding screens show: a keyboard with a
// mouse, an Xbox-style pad, a PlayStation-style pad, a Switch-style pair of controllers, a generic
// pad and a phone touched by a finger. Shapes only (no lettering), in the menus' ink on paper, one
// 256 x 160 cell each, named after the picture.
//
//   devices <output folder>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Paints six device pictures with cairo into one two-column sheet, then writes the image and a
// text description of where each picture lies. The entry point pairs names with drawing functions,
// and the sheet writer moves the origin to a cell and clips to it before each call, so every
// picture uses coordinates from its own top left corner. The drawing functions share the context's
// current path, colour and line width through small helpers. Paint is opaque and later shapes
// cover earlier ones, so bodies come before buttons and sticks.
constexpr int kWidth = 256, kHeight = 160;
constexpr double kPi = 3.14159265358979323846;

// Components run from 0 to 1, as cairo takes them.
struct Rgb {
  double r, g, b;
};
constexpr Rgb kInk{0.22, 0.19, 0.16};
constexpr Rgb kPaper{0.97, 0.94, 0.87};
constexpr Rgb kShade{0.9, 0.86, 0.77};
constexpr Rgb kBlue{0.16, 0.2, 0.42};
constexpr Rgb kGreen{0.25, 0.6, 0.3};
constexpr Rgb kRed{0.75, 0.22, 0.2};
constexpr Rgb kYellow{0.85, 0.7, 0.2};

using Draw = std::function<void(cairo_t*)>;
struct Cell {
  // Goes into the description unquoted, so it must hold no comma, brace or other character that
  // YAML reads as syntax.
  std::string name;
  // Must leave no path behind: cairo's save and restore don't cover the path, so a leftover would
  // join the next cell's first shape.
  Draw draw;
};

void Set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Cairo joins the four corner arcs with straight edges, clockwise from the top right. `r` may be
// at most half the shorter side; the mouse, 38 wide with r = 19, gets fully round ends.
void Rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Filled in `fill`, outlined in ink.
void Shape(cairo_t* cr, Rgb fill, double line = 4) {
  Set(cr, fill);
  // Keeps the path for the outline; the stroke then clears it. The line is centred on the edge, so
  // a width of 4 reaches 2 pixels outside the shape.
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void Disc(cairo_t* cr, double x, double y, double r, Rgb fill, double line = 3) {
  // Without a new sub-path, cairo would draw a line from the current point to the start of the
  // arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  Shape(cr, fill, line);
}

// `s` is half the cross's length: 12 gives two bars of 24 x 8.
void Cross(cairo_t* cr, double x, double y, double s) {
  cairo_rectangle(cr, x - s / 3, y - s, s * 2 / 3, s * 2);
  cairo_rectangle(cr, x - s, y - s / 3, s * 2, s * 2 / 3);
  Set(cr, kInk);
  cairo_fill(cr);
}

// A pad's body: two grips joined by a bar.
void PadBody(cairo_t* cr, Rgb fill) {
  // The outline mirrors about x = 128, the cell's middle (60 pairs with 196, 12 with 244), so a
  // point moved on one side needs its partner moved too.
  cairo_new_path(cr);
  cairo_move_to(cr, 60, 40);
  cairo_line_to(cr, 196, 40);
  cairo_curve_to(cr, 236, 40, 250, 90, 244, 122);
  cairo_curve_to(cr, 238, 150, 206, 152, 192, 128);
  cairo_line_to(cr, 176, 106);
  cairo_line_to(cr, 80, 106);
  cairo_line_to(cr, 64, 128);
  cairo_curve_to(cr, 50, 152, 18, 150, 12, 122);
  cairo_curve_to(cr, 6, 90, 20, 40, 60, 40);
  cairo_close_path(cr);
  Shape(cr, fill);
}

// Colours go bottom, right, left, top, as y grows downward.
void FaceButtons(cairo_t* cr, double x, double y, Rgb a, Rgb b, Rgb c, Rgb d) {
  Disc(cr, x, y + 14, 7, a, 2);
  Disc(cr, x + 14, y, 7, b, 2);
  Disc(cr, x - 14, y, 7, c, 2);
  Disc(cr, x, y - 14, 7, d, 2);
}

void Keyboard(cairo_t* cr) {
  Rounded(cr, 10, 44, 172, 84, 10);
  Shape(cr, kPaper);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 10; ++col) {
      // Each of the upper rows starts 4 pixels further right than the one above, like staggered
      // keys.
      const double inset = row == 3 ? 0 : row * 4;
      if (row == 3 && (col < 2 || col > 7)) continue;
      Rounded(cr, 18 + inset + col * 15.5, 52 + row * 18, row == 3 ? 15.5 * 6 - 4 : 12, 13, 2);
      // The bottom row is a single long key: columns 0 and 1 are skipped, column 2 draws it from x
      // = 49, 89 wide, and the loop ends.
      if (row == 3) {
        Shape(cr, kShade, 2);
        break;
      }
      Shape(cr, kShade, 2);
    }
  // The mouse, with its cord.
  cairo_move_to(cr, 182, 70);
  cairo_curve_to(cr, 200, 60, 214, 56, 220, 66);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Drawn after the cord so that its body hides the cord's end.
  Rounded(cr, 202, 66, 38, 58, 19);
  Shape(cr, kPaper);
  cairo_move_to(cr, 221, 68);
  cairo_line_to(cr, 221, 90);
  cairo_move_to(cr, 204, 90);
  cairo_line_to(cr, 238, 90);
  // Only the width is set: the ink colour is still current from the body's outline.
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void XboxPad(cairo_t* cr) {
  PadBody(cr, kPaper);
  Disc(cr, 70, 70, 14, kShade);  // left stick high
  Cross(cr, 98, 96, 11);
  Disc(cr, 160, 96, 13, kShade);  // right stick low
  FaceButtons(cr, 192, 70, kGreen, kRed, kBlue, kYellow);
  Disc(cr, 128, 58, 8, kShade, 2);
}

void PlayStationPad(cairo_t* cr) {
  PadBody(cr, kShade);
  Cross(cr, 62, 72, 12);
  Disc(cr, 98, 100, 13, kPaper);  // the two sticks low, side by side
  Disc(cr, 158, 100, 13, kPaper);
  Rounded(cr, 104, 48, 48, 30, 6);  // the touch pad
  Shape(cr, kPaper, 3);
  FaceButtons(cr, 194, 72, kBlue, kRed, kRed, kGreen);
}

void SwitchPads(cairo_t* cr) {
  // Two upright controllers, each with a stick and four buttons.
  for (int side = 0; side < 2; ++side) {
    const double x = side == 0 ? 64 : 140;
    Rounded(cr, x, 20, 52, 124, 24);
    Shape(cr, side == 0 ? kBlue : kRed);
    Disc(cr, x + 26, side == 0 ? 54 : 100, 11, kShade);
    // The right controller swaps the heights of stick and buttons, 54 and 100.
    const double by = side == 0 ? 100 : 54;
    Disc(cr, x + 26, by - 13, 5, kShade, 2);
    Disc(cr, x + 26, by + 13, 5, kShade, 2);
    Disc(cr, x + 13, by, 5, kShade, 2);
    Disc(cr, x + 39, by, 5, kShade, 2);
  }
}

void GenericPad(cairo_t* cr) {
  PadBody(cr, kPaper);
  Cross(cr, 64, 74, 12);
  Disc(cr, 100, 100, 12, kShade);
  Disc(cr, 156, 100, 12, kShade);
  FaceButtons(cr, 192, 74, kShade, kShade, kShade, kShade);
}

void Touch(cairo_t* cr) {
  // A phone on its side and a finger touching it, with rings where it touches.
  Rounded(cr, 36, 30, 184, 100, 14);
  Shape(cr, kShade);
  Rounded(cr, 52, 40, 152, 80, 4);
  Shape(cr, kPaper, 2);
  for (double r : {10.0, 18.0}) {
    // Keeps the two rings apart; otherwise a line would link them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 150, 78, r, 0, 2 * kPi);
  }
  Set(cr, kBlue);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_new_path(cr);
  // The finger comes after the rings, so it covers their lower part.
  cairo_move_to(cr, 142, 80);
  cairo_curve_to(cr, 140, 72, 158, 70, 160, 80);
  cairo_line_to(cr, 176, 150);
  cairo_line_to(cr, 150, 156);
  cairo_close_path(cr);
  Shape(cr, kPaper, 3);
}

bool WriteSheet(const std::string& folder, const std::vector<Cell>& cells) {
  // Rounds up, so an odd count still gets a row for its last cell: 6 cells make 3 rows, a 512 x
  // 480 sheet.
  const int columns = 2, rows = (int(cells.size()) + columns - 1) / columns;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * kWidth, rows * kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  std::string yaml = "# Drawn by tools/devices: the picture of each kind of device the player can use.\n";
  yaml += "image: Devices.png\npixelsPerUnit: 100\nfilter: Bilinear\nsprites:\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = int(i) % columns * kWidth, y = int(i) / columns * kHeight;
    // The restore after the drawing lifts the clip and the shift. Clips only ever shrink, so
    // without it the second cell would come out empty.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kWidth, kHeight);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cells[i].draw(cr);
    cairo_restore(cr);
    yaml += "  - {name: " + cells[i].name + ", rect: [" + std::to_string(x) + ", " + std::to_string(y) + ", " +
            std::to_string(kWidth) + ", " + std::to_string(kHeight) + "], pivot: [0.5, 0.5]}\n";
  }
  cairo_destroy(cr);
  const std::string png = folder + "/Devices.png";
  // A surface that couldn't be created also reports its error here. The description is written
  // only once the image is.
  const bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) {
    std::fprintf(stderr, "devices: can't write %s\n", png.c_str());
    return false;
  }
  std::ofstream out(folder + "/Devices.yaml", std::ios::binary);
  out << yaml;
  if (!out) {
    std::fprintf(stderr, "devices: can't write %s/Devices.yaml\n", folder.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: devices <output folder>\n");
    return 2;
  }
  // The order sets each place in the sheet: Switch, at index 3, lands at (256, 160).
  const std::vector<Cell> cells = {{"Keyboard", Keyboard}, {"Xbox", XboxPad},       {"PlayStation", PlayStationPad},
                                   {"Switch", SwitchPads}, {"Generic", GenericPad}, {"Touch", Touch}};
  return WriteSheet(argv[1], cells) ? 0 : 1;
}
