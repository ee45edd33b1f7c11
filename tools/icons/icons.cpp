// Draws the game's button icons: one sheet per controller family (Xbox, PlayStation, Switch,
// generic), one for the keyboard and mouse and one for touch. Every cell is a 64 x 64 glyph built from shapes
// and letters and named after the element it shows, as the input layer names elements ("South",
// "LeftTrigger", "Space", "Left Mouse Button"), so a set's icons are its sheet's cells in order.
//
//   icons <output folder>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 64;
constexpr int kColumns = 8;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

constexpr Rgb kInk{0.1, 0.1, 0.12};
constexpr Rgb kPaper{0.96, 0.95, 0.92};
constexpr Rgb kGrey{0.55, 0.56, 0.6};
constexpr Rgb kDark{0.22, 0.23, 0.27};

using Draw = std::function<void(cairo_t*)>;

struct Cell {
  std::string name;
  Draw draw;
};

void SetColor(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Text centred on (cx, cy), shrunk to fit `maxWidth`.
void Label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb color, double maxWidth = 52) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  if (e.width > maxWidth) {
    cairo_set_font_size(cr, size * maxWidth / e.width);
    cairo_text_extents(cr, text.c_str(), &e);
  }
  SetColor(cr, color);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text.c_str());
}

// A round face button: a dark disc with a coloured rim, holding a letter or a shape.
Draw FaceButton(Rgb rim, const std::string& letter, const Draw& shape = {}) {
  return [=](cairo_t* cr) {
    cairo_arc(cr, 32, 32, 27, 0, 2 * kPi);
    SetColor(cr, kDark);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    SetColor(cr, rim);
    cairo_stroke(cr);
    if (shape)
      shape(cr);
    else
      Label(cr, letter, 32, 33, 30, rim);
  };
}

// Four dots in a diamond, the one at `which` (0 south, 1 east, 2 west, 3 north) filled.
Draw DiamondButton(int which) {
  return [=](cairo_t* cr) {
    cairo_arc(cr, 32, 32, 28, 0, 2 * kPi);
    SetColor(cr, kDark);
    cairo_fill(cr);
    const double at[4][2] = {{32, 48}, {48, 32}, {16, 32}, {32, 16}};
    for (int i = 0; i < 4; ++i) {
      cairo_arc(cr, at[i][0], at[i][1], 7, 0, 2 * kPi);
      SetColor(cr, i == which ? kPaper : kGrey);
      if (i == which)
        cairo_fill(cr);
      else {
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
    }
  };
}

// A wide shoulder or trigger cap with its label.
Draw Shoulder(const std::string& label, bool trigger) {
  return [=](cairo_t* cr) {
    if (trigger)
      RoundedRect(cr, 10, 6, 44, 52, 14);
    else
      RoundedRect(cr, 4, 16, 56, 32, 12);
    SetColor(cr, kDark);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, kGrey);
    cairo_stroke(cr);
    Label(cr, label, 32, 33, 22, kPaper, trigger ? 38 : 48);
  };
}

// A small pill with a word (start, select and the like).
Draw Pill(const std::string& label) {
  return [=](cairo_t* cr) {
    RoundedRect(cr, 3, 18, 58, 28, 14);
    SetColor(cr, kDark);
    cairo_fill(cr);
    Label(cr, label, 32, 32, 16, kPaper, 48);
  };
}

void Arrow(cairo_t* cr, double cx, double cy, double angle, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, size, 0);
  cairo_line_to(cr, -size * 0.6, size * 0.8);
  cairo_line_to(cr, -size * 0.6, -size * 0.8);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A stick seen from above: a ring and a cap with its letter; arrows for an axis (0 none,
// 1 left-right, 2 up-down).
Draw Stick(const std::string& letter, int axis) {
  return [=](cairo_t* cr) {
    cairo_arc(cr, 32, 32, 28, 0, 2 * kPi);
    SetColor(cr, kGrey);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 32, 18, 0, 2 * kPi);
    SetColor(cr, kDark);
    cairo_fill(cr);
    Label(cr, letter, 32, 33, 20, kPaper);
    SetColor(cr, kDark);
    if (axis == 1) {
      Arrow(cr, 56, 32, 0, 6);
      Arrow(cr, 8, 32, kPi, 6);
    } else if (axis == 2) {
      Arrow(cr, 32, 8, -kPi / 2, 6);
      Arrow(cr, 32, 56, kPi / 2, 6);
    }
  };
}

// The cross of a direction pad with one arm lit (0 up, 1 down, 2 left, 3 right).
Draw Dpad(int lit) {
  return [=](cairo_t* cr) {
    const double arms[4][4] = {{23, 4, 18, 24}, {23, 36, 18, 24}, {4, 23, 24, 18}, {36, 23, 24, 18}};
    RoundedRect(cr, 23, 4, 18, 56, 4);
    RoundedRect(cr, 4, 23, 56, 18, 4);
    SetColor(cr, kDark);
    cairo_fill(cr);
    RoundedRect(cr, arms[lit][0] + 3, arms[lit][1] + 3, arms[lit][2] - 6, arms[lit][3] - 6, 3);
    SetColor(cr, kPaper);
    cairo_fill(cr);
  };
}

// A keycap with a label, or an arrow (angle) when `arrow` is set.
Draw Key(const std::string& label, bool arrow = false, double angle = 0) {
  return [=](cairo_t* cr) {
    RoundedRect(cr, 4, 4, 56, 56, 9);
    SetColor(cr, kPaper);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, kInk);
    cairo_stroke(cr);
    RoundedRect(cr, 4, 50, 56, 10, 5);
    SetColor(cr, kGrey, 0.6);
    cairo_fill(cr);
    if (arrow) {
      SetColor(cr, kInk);
      Arrow(cr, 32, 29, angle, 13);
    } else {
      Label(cr, label, 32, 29, label.size() == 1 ? 30 : 15, kInk, 46);
    }
  };
}

// A mouse with one button lit (0 left, 1 right, 2 middle).
Draw Mouse(int lit) {
  return [=](cairo_t* cr) {
    RoundedRect(cr, 14, 4, 36, 56, 18);
    SetColor(cr, kPaper);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColor(cr, kInk);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, 26);
    cairo_line_to(cr, 50, 26);
    cairo_move_to(cr, 32, 4);
    cairo_line_to(cr, 32, 26);
    cairo_stroke(cr);
    SetColor(cr, {0.85, 0.3, 0.2});
    if (lit == 2) {
      RoundedRect(cr, 28, 10, 8, 12, 4);
      cairo_fill(cr);
      return;
    }
    // The lit half of the top, inside the body's outline.
    cairo_save(cr);
    RoundedRect(cr, 16, 6, 32, 52, 16);
    cairo_clip(cr);
    cairo_rectangle(cr, lit == 0 ? 16 : 33.5, 6, 14.5, 18.5);
    cairo_fill(cr);
    cairo_restore(cr);
  };
}

// Shapes for the face buttons that show a symbol.
Draw CrossShape(Rgb c) {
  return [=](cairo_t* cr) {
    SetColor(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 21, 21), cairo_line_to(cr, 43, 43);
    cairo_move_to(cr, 43, 21), cairo_line_to(cr, 21, 43);
    cairo_stroke(cr);
  };
}
Draw CircleShape(Rgb c) {
  return [=](cairo_t* cr) {
    SetColor(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_arc(cr, 32, 32, 12, 0, 2 * kPi);
    cairo_stroke(cr);
  };
}
Draw SquareShape(Rgb c) {
  return [=](cairo_t* cr) {
    SetColor(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_rectangle(cr, 21, 21, 22, 22);
    cairo_stroke(cr);
  };
}
Draw TriangleShape(Rgb c) {
  return [=](cairo_t* cr) {
    SetColor(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 32, 18), cairo_line_to(cr, 45, 41), cairo_line_to(cr, 19, 41);
    cairo_close_path(cr);
    cairo_stroke(cr);
  };
}

// The elements every pad sheet has besides its face buttons and labelled caps.
void AddPadCommon(std::vector<Cell>& cells) {
  cells.push_back({"LeftStick", Stick("L", 0)});
  cells.push_back({"RightStick", Stick("R", 0)});
  cells.push_back({"LeftX", Stick("L", 1)});
  cells.push_back({"LeftY", Stick("L", 2)});
  cells.push_back({"RightX", Stick("R", 1)});
  cells.push_back({"RightY", Stick("R", 2)});
  cells.push_back({"DpadUp", Dpad(0)});
  cells.push_back({"DpadDown", Dpad(1)});
  cells.push_back({"DpadLeft", Dpad(2)});
  cells.push_back({"DpadRight", Dpad(3)});
}

struct Labels {
  std::string leftShoulder, rightShoulder, leftTrigger, rightTrigger, back, start, guide;
};

void AddCaps(std::vector<Cell>& cells, const Labels& l) {
  cells.push_back({"LeftShoulder", Shoulder(l.leftShoulder, false)});
  cells.push_back({"RightShoulder", Shoulder(l.rightShoulder, false)});
  cells.push_back({"LeftTrigger", Shoulder(l.leftTrigger, true)});
  cells.push_back({"RightTrigger", Shoulder(l.rightTrigger, true)});
  cells.push_back({"Back", Pill(l.back)});
  cells.push_back({"Start", Pill(l.start)});
  cells.push_back({"Guide", FaceButton(kGrey, l.guide)});
}

std::vector<Cell> XboxCells() {
  std::vector<Cell> c = {{"South", FaceButton({0.35, 0.75, 0.3}, "A")},
                         {"East", FaceButton({0.9, 0.3, 0.25}, "B")},
                         {"West", FaceButton({0.25, 0.55, 0.95}, "X")},
                         {"North", FaceButton({0.95, 0.8, 0.2}, "Y")}};
  AddCaps(c, {"LB", "RB", "LT", "RT", "VIEW", "MENU", "G"});
  AddPadCommon(c);
  return c;
}

std::vector<Cell> PlayStationCells() {
  const Rgb blue{0.45, 0.6, 0.95}, red{0.95, 0.4, 0.4}, pink{0.9, 0.5, 0.8}, green{0.35, 0.8, 0.65};
  std::vector<Cell> c = {{"South", FaceButton(blue, "", CrossShape(blue))},
                         {"East", FaceButton(red, "", CircleShape(red))},
                         {"West", FaceButton(pink, "", SquareShape(pink))},
                         {"North", FaceButton(green, "", TriangleShape(green))}};
  AddCaps(c, {"L1", "R1", "L2", "R2", "SHARE", "OPTIONS", "PS"});
  AddPadCommon(c);
  c.push_back({"Touchpad", [](cairo_t* cr) {
                 RoundedRect(cr, 4, 14, 56, 36, 8);
                 SetColor(cr, kDark);
                 cairo_fill_preserve(cr);
                 cairo_set_line_width(cr, 3);
                 SetColor(cr, kGrey);
                 cairo_stroke(cr);
               }});
  return c;
}

std::vector<Cell> SwitchCells() {
  // Letters sit where this family prints them: B at the bottom, A on the right.
  std::vector<Cell> c = {{"South", FaceButton(kPaper, "B")},
                         {"East", FaceButton(kPaper, "A")},
                         {"West", FaceButton(kPaper, "Y")},
                         {"North", FaceButton(kPaper, "X")}};
  AddCaps(c, {"L", "R", "ZL", "ZR", "\xE2\x88\x92", "+", "H"});
  AddPadCommon(c);
  return c;
}

std::vector<Cell> GenericCells() {
  std::vector<Cell> c = {
      {"South", DiamondButton(0)}, {"East", DiamondButton(1)}, {"West", DiamondButton(2)}, {"North", DiamondButton(3)}};
  AddCaps(c, {"L1", "R1", "L2", "R2", "SELECT", "START", "G"});
  AddPadCommon(c);
  return c;
}

std::vector<Cell> KeyboardMouseCells() {
  std::vector<Cell> c;
  for (char l = 'A'; l <= 'Z'; ++l) c.push_back({std::string(1, l), Key(std::string(1, l))});
  c.push_back({"Space", Key("SPACE")});
  c.push_back({"Return", Key("ENTER")});
  c.push_back({"Escape", Key("ESC")});
  c.push_back({"Backspace", Key("BKSP")});
  c.push_back({"Tab", Key("TAB")});
  c.push_back({"LeftShift", Key("SHIFT")});
  c.push_back({"RightArrow", Key("", true, 0)});
  c.push_back({"LeftArrow", Key("", true, kPi)});
  c.push_back({"UpArrow", Key("", true, -kPi / 2)});
  c.push_back({"DownArrow", Key("", true, kPi / 2)});
  c.push_back({"Left Mouse Button", Mouse(0)});
  c.push_back({"Right Mouse Button", Mouse(1)});
  c.push_back({"Middle Mouse Button", Mouse(2)});
  return c;
}

// A fingertip pressing inside two blue rings, for the press of a touch.
Draw Finger() {
  return [](cairo_t* cr) {
    const Rgb blue{0.25, 0.55, 0.9};
    cairo_set_line_width(cr, 3);
    SetColor(cr, blue);
    cairo_arc(cr, 28, 22, 17, 0, 2 * kPi);
    cairo_stroke(cr);
    SetColor(cr, blue, 0.5);
    cairo_arc(cr, 28, 22, 10, 0, 2 * kPi);
    cairo_stroke(cr);
    // The finger, from the lower right up to its tip on the rings' centre.
    RoundedRect(cr, 21, 16, 14, 46, 7);
    SetColor(cr, kPaper);
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_stroke(cr);
    cairo_move_to(cr, 24, 25);
    cairo_line_to(cr, 32, 25);
    cairo_stroke(cr);
  };
}

// A touch is the pointer's press: its one cell is named as the input layer names the pointer's
// button.
std::vector<Cell> TouchCells() { return {{"Left Mouse Button", Finger()}}; }

bool WriteSheet(const std::string& folder, const std::string& name, const std::vector<Cell>& cells) {
  const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCell, rows * kCell);
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  std::string yaml = "# Drawn by tools/icons: one cell per element, named as the input layer names it.\n";
  yaml += "image: " + name + ".png\npixelsPerUnit: 64\nfilter: Bilinear\nsprites:\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = static_cast<int>(i) % kColumns * kCell, y = static_cast<int>(i) / kColumns * kCell;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kCell, kCell);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cells[i].draw(cr);
    cairo_restore(cr);
    yaml += "  - {name: " + cells[i].name + ", rect: [" + std::to_string(x) + ", " + std::to_string(y) + ", " +
            std::to_string(kCell) + ", " + std::to_string(kCell) + "], pivot: [0.5, 0.5]}\n";
  }
  cairo_destroy(cr);
  const std::string png = folder + "/" + name + ".png";
  const bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) {
    std::fprintf(stderr, "icons: can't write %s\n", png.c_str());
    return false;
  }
  std::ofstream out(folder + "/" + name + ".yaml", std::ios::binary);
  out << yaml;
  if (!out) {
    std::fprintf(stderr, "icons: can't write %s/%s.yaml\n", folder.c_str(), name.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: icons <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = WriteSheet(folder, "Xbox", XboxCells());
  ok = WriteSheet(folder, "PlayStation", PlayStationCells()) && ok;
  ok = WriteSheet(folder, "Switch", SwitchCells()) && ok;
  ok = WriteSheet(folder, "Generic", GenericCells()) && ok;
  ok = WriteSheet(folder, "KeyboardMouse", KeyboardMouseCells()) && ok;
  ok = WriteSheet(folder, "Touch", TouchCells()) && ok;
  return ok ? 0 : 1;
}
