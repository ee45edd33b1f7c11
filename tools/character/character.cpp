// Draws the player's paper-cut figure: a small character in a red hood cut from flat paper shapes,
// each pose laid on a white paper margin with a soft shadow, as one sprite sheet. Writes
// Player.png and its description Player.sheet into the folder given (this folder when none).
//
//   character [out-folder]
//
// Cells are 32 x 48 pixels, the feet 3 pixels above a cell's bottom (the pivot). Rows: idle (two
// frames per direction), walk (four per direction), push (two per direction), climb, pet, lever.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCellWidth = 32;
constexpr int kCellHeight = 48;
constexpr int kColumns = 8;
constexpr double kFeet = 45;  // pixels from a cell's top
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

constexpr Rgb kPaper{0.98, 0.96, 0.90};
constexpr Rgb kHood{0.80, 0.22, 0.20};
constexpr Rgb kTunic{0.20, 0.45, 0.55};
constexpr Rgb kSkin{0.96, 0.80, 0.66};
constexpr Rgb kLegs{0.25, 0.22, 0.30};
constexpr Rgb kEyes{0.12, 0.10, 0.14};

enum class View { Front, Back, Side };

// Everything a pose varies; angles in radians from hanging straight down, positive forward.
struct Pose {
  View view = View::Front;
  double facing = 1;  // side view: 1 faces right, -1 left
  double bob = 0;  // body raised by this many pixels
  double legNear = 0;  // side: stride of each leg (pixels forward); front/back: lift (pixels up)
  double legFar = 0;
  double armNear = 0.15;  // side: swing of each arm; front/back: lift of the right / left arm
  double armFar = 0.15;
  double lean = 0;  // body tilt forward (radians)
  double crouch = 0;  // pixels the body sinks
  bool blink = false;
};

// Three passes draw each shape: its shadow, its paper margin, then its colour.
enum class Pass { Shadow, Margin, Colour };

class Painter {
 public:
  Painter(cairo_t* cr, Pass pass) : m_Cr(cr), m_Pass(pass) {}

  // Fills the current path in this pass's way: the shadow and the margin reach past the shape.
  void Fill(Rgb c) {
    if (m_Pass == Pass::Colour) {
      cairo_set_source_rgb(m_Cr, c.r, c.g, c.b);
      cairo_fill_preserve(m_Cr);
      cairo_set_source_rgb(m_Cr, c.r * 0.7, c.g * 0.7, c.b * 0.7);
      cairo_set_line_width(m_Cr, 0.6);
    } else {
      if (m_Pass == Pass::Shadow)
        cairo_set_source_rgba(m_Cr, 0.15, 0.10, 0.10, 0.28);
      else
        cairo_set_source_rgb(m_Cr, kPaper.r, kPaper.g, kPaper.b);
      cairo_fill_preserve(m_Cr);
      cairo_set_line_width(m_Cr, m_Pass == Pass::Shadow ? 3.2 : 3.0);
      cairo_set_line_join(m_Cr, CAIRO_LINE_JOIN_ROUND);
    }
    cairo_stroke(m_Cr);
  }
  // A limb: a round-ended strip from one point to another.
  void Limb(double x0, double y0, double x1, double y1, double width, Rgb c) {
    cairo_set_line_cap(m_Cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(m_Cr, x0, y0);
    cairo_line_to(m_Cr, x1, y1);
    switch (m_Pass) {
      case Pass::Shadow:
        cairo_set_source_rgba(m_Cr, 0.15, 0.10, 0.10, 0.28);
        cairo_set_line_width(m_Cr, width + 3.2);
        break;
      case Pass::Margin:
        cairo_set_source_rgb(m_Cr, kPaper.r, kPaper.g, kPaper.b);
        cairo_set_line_width(m_Cr, width + 3.0);
        break;
      case Pass::Colour:
        cairo_set_source_rgb(m_Cr, c.r, c.g, c.b);
        cairo_set_line_width(m_Cr, width);
        break;
    }
    cairo_stroke(m_Cr);
  }
  // Small marks drawn in the colour pass only (eyes).
  void Dot(double x, double y, double r, Rgb c) {
    if (m_Pass != Pass::Colour) return;
    cairo_arc(m_Cr, x, y, r, 0, 2 * kPi);
    cairo_set_source_rgb(m_Cr, c.r, c.g, c.b);
    cairo_fill(m_Cr);
  }
  void Dash(double x0, double y0, double x1, double y1, Rgb c) {
    if (m_Pass != Pass::Colour) return;
    cairo_move_to(m_Cr, x0, y0);
    cairo_line_to(m_Cr, x1, y1);
    cairo_set_source_rgb(m_Cr, c.r, c.g, c.b);
    cairo_set_line_width(m_Cr, 0.9);
    cairo_stroke(m_Cr);
  }
  cairo_t* cr() const { return m_Cr; }

 private:
  cairo_t* m_Cr;
  Pass m_Pass;
};

// The end of an arm or leg hanging from (x, y), turned by `angle` toward `facing`.
void Swing(double x, double y, double length, double angle, double facing, double& ex, double& ey) {
  ex = x + std::sin(angle) * length * facing;
  ey = y + std::cos(angle) * length;
}

// One figure with its feet at the origin (y grows downward, as in the image).
void DrawFigure(Painter& p, const Pose& pose) {
  cairo_t* cr = p.cr();
  const double hip = -11 - pose.bob + pose.crouch * 0.3;
  const double shoulder = -21 - pose.bob + pose.crouch;
  const double headY = -28 - pose.bob + pose.crouch;

  // Legs first: the body's paper covers their tops.
  if (pose.view == View::Side) {
    const double f = pose.facing;
    for (double stride : {pose.legFar, pose.legNear}) {
      const double lift = stride < 0 ? 0 : std::fabs(stride) * 0.25;
      p.Limb(0, hip, stride * f, -1.5 - lift, 3.6, kLegs);
    }
  } else {
    p.Limb(-3, hip, -3, -1.5 - pose.legNear, 3.6, kLegs);
    p.Limb(3, hip, 3, -1.5 - pose.legFar, 3.6, kLegs);
  }

  // Far arm behind the body (side view).
  if (pose.view == View::Side) {
    double ex, ey;
    Swing(-1 * pose.facing, shoulder + 1.5, 8.5, pose.armFar, pose.facing, ex, ey);
    p.Limb(-1 * pose.facing, shoulder + 1.5, ex, ey, 3.0, Rgb{kTunic.r * 0.8, kTunic.g * 0.8, kTunic.b * 0.8});
  }

  // The tunic: a trapezoid, tilted by the lean about the hip.
  cairo_save(cr);
  cairo_translate(cr, 0, hip);
  cairo_rotate(cr, pose.lean * (pose.view == View::Side ? pose.facing : 0));
  cairo_translate(cr, 0, -hip);
  const double top = shoulder, bottom = hip + 2;
  const double topHalf = pose.view == View::Side ? 4.5 : 6, bottomHalf = pose.view == View::Side ? 6 : 8;
  cairo_move_to(cr, -topHalf, top);
  cairo_line_to(cr, topHalf, top);
  cairo_line_to(cr, bottomHalf, bottom);
  cairo_curve_to(cr, bottomHalf * 0.3, bottom + 1.2, -bottomHalf * 0.3, bottom + 1.2, -bottomHalf, bottom);
  cairo_close_path(cr);
  p.Fill(kTunic);

  // Head and hood.
  const double lx = 0;  // the head sits on the body: the lean turns both
  cairo_new_path(cr);
  cairo_arc(cr, lx, headY, 6.8, 0, 2 * kPi);
  p.Fill(pose.view == View::Back ? kHood : kSkin);
  if (pose.view == View::Back) {
    // The hood's point and its seam.
    cairo_move_to(cr, lx - 4, headY - 5);
    cairo_line_to(cr, lx + 1, headY - 11);
    cairo_line_to(cr, lx + 4, headY - 5);
    cairo_close_path(cr);
    p.Fill(kHood);
    p.Dash(lx, headY - 6, lx, headY + 5, Rgb{0.55, 0.14, 0.13});
  } else if (pose.view == View::Front) {
    // A hood framing the face: an arc over the top with a pointed tip.
    cairo_new_path(cr);
    cairo_arc(cr, lx, headY, 7.4, kPi * 0.95, kPi * 2.05);
    cairo_arc_negative(cr, lx, headY + 0.8, 5.6, kPi * 2.0, kPi * 1.0);
    cairo_close_path(cr);
    p.Fill(kHood);
    cairo_move_to(cr, lx - 3.5, headY - 6.5);
    cairo_line_to(cr, lx + 1.5, headY - 12);
    cairo_line_to(cr, lx + 3.5, headY - 6.5);
    cairo_close_path(cr);
    p.Fill(kHood);
    if (pose.blink) {
      p.Dash(lx - 3.5, headY + 0.5, lx - 1.5, headY + 0.5, kEyes);
      p.Dash(lx + 1.5, headY + 0.5, lx + 3.5, headY + 0.5, kEyes);
    } else {
      p.Dot(lx - 2.5, headY + 0.5, 1.0, kEyes);
      p.Dot(lx + 2.5, headY + 0.5, 1.0, kEyes);
    }
  } else {
    const double f = pose.facing;
    // Side: the hood covers the back of the head, the face looks ahead.
    cairo_new_path(cr);
    cairo_arc(cr, lx, headY, 7.4, 0, 2 * kPi);
    cairo_arc_negative(cr, lx + 3.0 * f, headY + 1, 5.4, 2 * kPi, 0);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    p.Fill(kHood);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_move_to(cr, lx - 5 * f, headY - 4);
    cairo_line_to(cr, lx - 6 * f, headY - 11);
    cairo_line_to(cr, lx + 1 * f, headY - 6.5);
    cairo_close_path(cr);
    p.Fill(kHood);
    if (pose.blink)
      p.Dash(lx + 2.5 * f, headY + 0.5, lx + 4.5 * f, headY + 0.5, kEyes);
    else
      p.Dot(lx + 3.5 * f, headY + 0.5, 1.0, kEyes);
  }
  cairo_restore(cr);

  // Near arms over the body.
  const Rgb sleeve = kTunic;
  if (pose.view == View::Side) {
    double ex, ey;
    const double sx = lx * 0.4;
    Swing(sx, shoulder + 1.5, 8.5, pose.armNear, pose.facing, ex, ey);
    p.Limb(sx, shoulder + 1.5, ex, ey, 3.0, sleeve);
    p.Dot(ex, ey, 1.5, kSkin);
  } else {
    // Front and back: arms raised sideways by their lift.
    double ex, ey;
    Swing(6, shoulder + 1.5, 8, pose.armNear, 1, ex, ey);
    p.Limb(6, shoulder + 1.5, ex, ey, 3.0, sleeve);
    p.Dot(ex, ey, 1.5, kSkin);
    Swing(-6, shoulder + 1.5, 8, pose.armFar, -1, ex, ey);
    p.Limb(-6, shoulder + 1.5, ex, ey, 3.0, sleeve);
    p.Dot(ex, ey, 1.5, kSkin);
  }
}

struct Cell {
  std::string name;
  Pose pose;
};

Pose Facing(const char* dir) {
  Pose p;
  const std::string d = dir;
  if (d == "down") p.view = View::Front;
  if (d == "up") p.view = View::Back;
  if (d == "left") p.view = View::Side, p.facing = -1;
  if (d == "right") p.view = View::Side, p.facing = 1;
  return p;
}

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  const char* dirs[] = {"down", "up", "left", "right"};
  // Idle: a breath, the second frame a blink.
  for (const char* d : dirs)
    for (int i = 0; i < 2; ++i) {
      Pose p = Facing(d);
      p.bob = i == 0 ? 0 : -0.6;
      p.blink = i == 1;
      cells.push_back({std::string("idle_") + d + "_" + std::to_string(i), p});
    }
  // Walk: four steps of a stride; arms swing against the legs.
  for (const char* d : dirs)
    for (int i = 0; i < 4; ++i) {
      Pose p = Facing(d);
      const double phase = i * kPi / 2;
      const double s = std::sin(phase);
      p.bob = std::fabs(std::cos(phase)) * 1.0;
      if (p.view == View::Side) {
        p.legNear = 4.5 * s;
        p.legFar = -4.5 * s;
        p.armNear = -0.6 * s;
        p.armFar = 0.6 * s;
      } else {
        p.legNear = std::max(0.0, 2.5 * s);
        p.legFar = std::max(0.0, -2.5 * s);
        p.armNear = 0.15 + std::max(0.0, -0.35 * s);
        p.armFar = 0.15 + std::max(0.0, 0.35 * s);
      }
      cells.push_back({std::string("walk_") + d + "_" + std::to_string(i), p});
    }
  // Push: leaning into something ahead, arms out; the second frame a shove.
  for (const char* d : dirs)
    for (int i = 0; i < 2; ++i) {
      Pose p = Facing(d);
      if (p.view == View::Side) {
        p.lean = 0.16 + 0.06 * i;
        p.armNear = p.armFar = 1.45;
        p.legNear = 3 + i;
        p.legFar = -4 - i;
      } else {
        p.armNear = p.armFar = 0.9 + 0.15 * i;
        p.crouch = 1 + i;
        p.legNear = i;
      }
      cells.push_back({std::string("push_") + d + "_" + std::to_string(i), p});
    }
  // Climb: from behind, hands over hands.
  for (int i = 0; i < 4; ++i) {
    Pose p = Facing("up");
    const double s = std::sin(i * kPi / 2);
    p.armNear = 2.6 + 0.4 * s;
    p.armFar = 2.6 - 0.4 * s;
    p.legNear = std::max(0.0, 3 * s);
    p.legFar = std::max(0.0, -3 * s);
    p.bob = 1 + std::cos(i * kPi / 2) * 0.5;
    cells.push_back({"climb_" + std::to_string(i), p});
  }
  // Pet: crouch facing right, a hand stroking down and up.
  for (int i = 0; i < 4; ++i) {
    Pose p = Facing("right");
    p.crouch = 3 + (i == 0 ? 0 : 1.5);
    p.lean = 0.2;
    p.legNear = 3;
    p.legFar = -2;
    p.armNear = 1.0 + 0.35 * std::sin(i * kPi / 2);
    p.armFar = 0.4;
    p.blink = i == 2;
    cells.push_back({"pet_" + std::to_string(i), p});
  }
  // Lever: reaching up and ahead (right), then pulling it down.
  for (int i = 0; i < 4; ++i) {
    Pose p = Facing("right");
    p.armNear = p.armFar = 2.4 - 0.55 * i;
    p.lean = 0.05 + 0.07 * i;
    p.crouch = 0.5 * i;
    p.legNear = 3;
    p.legFar = -3;
    cells.push_back({"lever_" + std::to_string(i), p});
  }
  return cells;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : ".";
  const std::vector<Cell> cells = Cells();
  const int rows = int((cells.size() + kColumns - 1) / kColumns);
  const int width = kColumns * kCellWidth, height = rows * kCellHeight;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  std::string sheet =
      "# The player's paper-cut figure, drawn by tools/character: run it rather than edit this.\n"
      "image: Player.png\n"
      "pixelsPerUnit: 48\n"
      "filter: Bilinear\n"
      "sprites:\n";
  char line[160];
  for (size_t i = 0; i < cells.size(); ++i) {
    const int x = int(i % kColumns) * kCellWidth, y = int(i / kColumns) * kCellHeight;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kCellWidth, kCellHeight);
    cairo_clip(cr);
    for (Pass pass : {Pass::Shadow, Pass::Margin, Pass::Colour}) {
      cairo_save(cr);
      cairo_translate(cr, x + kCellWidth / 2.0 + (pass == Pass::Shadow ? 0.8 : 0),
                      y + kFeet + (pass == Pass::Shadow ? 1.0 : 0));
      Painter p(cr, pass);
      DrawFigure(p, cells[i].pose);
      cairo_restore(cr);
    }
    cairo_restore(cr);
    std::snprintf(line, sizeof line, "  - {name: %s, rect: [%d, %d, %d, %d], pivot: [0.5, %.3f]}\n",
                  cells[i].name.c_str(), x, y, kCellWidth, kCellHeight, (kCellHeight - kFeet) / kCellHeight);
    sheet += line;
  }
  cairo_destroy(cr);
  const std::string png = out + "/Player.png";
  const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "character: can't write %s: %s\n", png.c_str(), cairo_status_to_string(status));
    return 1;
  }
  std::ofstream description(out + "/Player.sheet", std::ios::binary);
  description << sheet;
  if (!description) {
    std::fprintf(stderr, "character: can't write %s/Player.sheet\n", out.c_str());
    return 1;
  }
  return 0;
}
