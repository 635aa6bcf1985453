// The standard cursors and icons, drawn with cairo at the system's size (32 x 32).
#include <cairo.h>

#include <cmath>

#include "Icon.h"
#include "platform/ui_cursor.h"

namespace vyn {
namespace {

constexpr int kSize = 32;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kRed{0.8, 0.1, 0.1};
constexpr Rgb kBlue{0.1, 0.3, 0.8};
constexpr Rgb kYellow{1.0, 0.85, 0.1};

void Fill(cairo_t* cr, Rgb color) {
  cairo_set_source_rgb(cr, color.r, color.g, color.b);
  cairo_fill_preserve(cr);
}

void Stroke(cairo_t* cr, Rgb color, double width) {
  cairo_set_source_rgb(cr, color.r, color.g, color.b);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A filled shape with a contrasting outline, as cursors are drawn.
void Outlined(cairo_t* cr, Rgb fill, Rgb outline) {
  // The fill comes first because the outline straddles the edge: half its width lies over the
  // filled area, and a later fill would hide that half.
  Fill(cr, fill);
  Stroke(cr, outline, 1);
}

// A line drawn black over a white border, so that it shows on any background.
void BorderedLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
  // Square caps lengthen a line by half its width at both ends, so the border shows there as well.
  // From (16, 6) to (16, 26) white covers x 14 to 18 and y 4 to 28, black x 15 to 17 and y 5 to
  // 27.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  Stroke(cr, kWhite, 4);
  // The path is built again because the white stroke has cleared it.
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  Stroke(cr, kBlack, 2);
}

void Arrow(cairo_t* cr) {
  // The tip comes first, at the top left, to match the hot spot (0, 0) of the cursors that use
  // this shape.
  const double points[][2] = {{0.5, 0.5},   {0.5, 21.5}, {5.5, 16.5}, {9.5, 25.5},
                              {12.5, 24.5}, {8.5, 15.5}, {15.5, 15.5}};
  cairo_move_to(cr, points[0][0], points[0][1]);
  for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
  cairo_close_path(cr);
  Outlined(cr, kWhite, kBlack);
}

// The waist is 2 wide at half height. For the box 8.5, 3.5, 15, 25 it runs from x 15 to 17 at y
// 16, the centre of the cursor.
void Hourglass(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w / 2 + 1, y + h / 2);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_line_to(cr, x + w / 2 - 1, y + h / 2);
  cairo_close_path(cr);
  Outlined(cr, kWhite, kBlack);
  // The sand: in that same box a triangle with its base from x 13 to 19 at y 27.5 and its top at
  // (16, 18).
  cairo_move_to(cr, x + w / 2 - 3, y + h - 1);
  cairo_line_to(cr, x + w / 2 + 3, y + h - 1);
  cairo_line_to(cr, x + w / 2, y + h / 2 + 2);
  cairo_close_path(cr);
  Fill(cr, kBlack);
  cairo_new_path(cr);
}

// A question mark of the given colour, its top at y, centred on x.
void QuestionMark(cairo_t* cr, double x, double y, double scale, Rgb color) {
  // Expects an empty path, as cairo_arc would otherwise draw a line from the current point. With y
  // growing downwards the angles run clockwise, so the three-quarter turn ends at y + 6 * scale,
  // where the stem begins.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // From the left of the bow over the top and round to its bottom, then down.
  cairo_arc(cr, x, y + 3 * scale, 3 * scale, M_PI, 2.5 * M_PI);
  cairo_line_to(cr, x, y + 9.5 * scale);
  Stroke(cr, color, 2 * scale);
  cairo_arc(cr, x, y + 12.5 * scale, 1.2 * scale, 0, 2 * M_PI);
  Fill(cr, color);
  cairo_new_path(cr);
}

// A double-headed arrow across the centre, turned by the angle.
void DoubleArrow(cairo_t* cr, double angle) {
  // Saved so that the turn does not leak into later shapes. The translation precedes the rotation,
  // which makes the arrow turn about (16, 16).
  cairo_save(cr);
  cairo_translate(cr, 16, 16);
  cairo_rotate(cr, angle);
  const double points[][2] = {{-11, 0}, {-6, -5}, {-6, -2}, {6, -2}, {6, -5}, {11, 0},
                              {6, 5},   {6, 2},   {-6, 2},  {-6, 5}};
  cairo_move_to(cr, points[0][0], points[0][1]);
  for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
  cairo_close_path(cr);
  Outlined(cr, kBlack, kWhite);
  cairo_restore(cr);
}

void Hand(cairo_t* cr) {
  cairo_rectangle(cr, 8.5, 0.5, 5, 14);     // the pointing finger
  Outlined(cr, kWhite, kBlack);
  // Drawn after the finger, so that it covers the finger's lower end from y 12.5 on and the two
  // look joined.
  cairo_rectangle(cr, 5.5, 12.5, 16, 13);   // the hand
  Outlined(cr, kWhite, kBlack);
  // The first line carries on the finger's right edge, 8.5 + 5 = 13.5.
  for (double x : {13.5, 17.5}) {
    cairo_move_to(cr, x, 12.5);
    cairo_line_to(cr, x, 17.5);
    Stroke(cr, kBlack, 1);
  }
}

// With the stroke the disc reaches 15 from the centre, so it spans 1 to 31. The closing Stroke
// leaves an empty path for the symbol that follows.
void Circle(cairo_t* cr, Rgb color) {
  cairo_arc(cr, 16, 16, 14.5, 0, 2 * M_PI);
  Fill(cr, color);
  Stroke(cr, kBlack, 1);
}

bool DrawCursor(cairo_t* cr, WORD id, POINT& hotSpot) {
  // The centre suits the symmetric shapes; cases that point with a tip replace it.
  hotSpot = {16, 16};
  switch (id) {
    case 32512:  // IDC_ARROW
      hotSpot = {0, 0};
      Arrow(cr);
      return true;
    case 32650:  // IDC_APPSTARTING
      hotSpot = {0, 0};
      Arrow(cr);
      Hourglass(cr, 17.5, 16.5, 10, 14);
      return true;
    case 32651:  // IDC_HELP
      hotSpot = {0, 0};
      Arrow(cr);
      QuestionMark(cr, 23, 14, 1, kBlack);
      return true;
    case 32513:  // IDC_IBEAM
      BorderedLine(cr, 16, 6, 16, 26);
      BorderedLine(cr, 12, 5, 20, 5);
      BorderedLine(cr, 12, 27, 20, 27);
      return true;
    case 32514:  // IDC_WAIT
      Hourglass(cr, 8.5, 3.5, 15, 25);
      return true;
    case 32515:  // IDC_CROSS
      BorderedLine(cr, 16, 3, 16, 29);
      BorderedLine(cr, 3, 16, 29, 16);
      return true;
    case 32516:  // IDC_UPARROW
      hotSpot = {16, 0};
      cairo_move_to(cr, 16, 0.5);
      cairo_line_to(cr, 24.5, 10.5);
      cairo_line_to(cr, 19.5, 10.5);
      cairo_line_to(cr, 19.5, 28.5);
      cairo_line_to(cr, 12.5, 28.5);
      cairo_line_to(cr, 12.5, 10.5);
      cairo_line_to(cr, 7.5, 10.5);
      cairo_close_path(cr);
      Outlined(cr, kWhite, kBlack);
      return true;
    // Positive angles turn clockwise on screen: an eighth of a turn takes the right-hand head to
    // the lower right.
    case 32642: DoubleArrow(cr, M_PI / 4); return true;   // IDC_SIZENWSE
    case 32643: DoubleArrow(cr, -M_PI / 4); return true;  // IDC_SIZENESW
    case 32644: DoubleArrow(cr, 0); return true;          // IDC_SIZEWE
    case 32645: DoubleArrow(cr, M_PI / 2); return true;   // IDC_SIZENS
    case 32646:                                           // IDC_SIZEALL
      DoubleArrow(cr, 0);
      DoubleArrow(cr, M_PI / 2);
      return true;
    case 32648:  // IDC_NO
      cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
      // Starts a new subpath, so no line joins the ring to the bar. Ring and bar are stroked
      // together in white, then in black, leaving a border of 1.5 on either side.
      cairo_move_to(cr, 8, 8);
      cairo_line_to(cr, 24, 24);
      Stroke(cr, kWhite, 6);
      cairo_arc(cr, 16, 16, 11, 0, 2 * M_PI);
      cairo_move_to(cr, 8, 8);
      cairo_line_to(cr, 24, 24);
      Stroke(cr, kBlack, 3);
      return true;
    case 32649:  // IDC_HAND
      hotSpot = {11, 0};
      Hand(cr);
      return true;
    default: return false;
  }
}

// The ids overlap those of the cursors: 32512 is a window here and an arrow in DrawCursor, so the
// caller has to say which kind it wants.
bool DrawIconShape(cairo_t* cr, WORD id) {
  switch (id) {
    case 32512:  // IDI_APPLICATION
    case 32517:  // IDI_WINLOGO
      cairo_rectangle(cr, 2.5, 4.5, 27, 23);
      Outlined(cr, kWhite, kBlack);
      cairo_rectangle(cr, 3, 5, 26, 5);
      Fill(cr, kBlue);
      cairo_new_path(cr);
      return true;
    case 32513:  // IDI_HAND
      Circle(cr, kRed);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, 10, 10);
      cairo_line_to(cr, 22, 22);
      cairo_move_to(cr, 22, 10);
      cairo_line_to(cr, 10, 22);
      Stroke(cr, kWhite, 3.5);
      return true;
    case 32514:  // IDI_QUESTION
      Circle(cr, kBlue);
      QuestionMark(cr, 16, 7, 1.3, kWhite);
      return true;
    case 32515:  // IDI_EXCLAMATION
      cairo_move_to(cr, 16, 1.5);
      cairo_line_to(cr, 30.5, 29.5);
      cairo_line_to(cr, 1.5, 29.5);
      cairo_close_path(cr);
      Fill(cr, kYellow);
      Stroke(cr, kBlack, 1);
      cairo_rectangle(cr, 14.5, 10, 3, 11);
      cairo_rectangle(cr, 14.5, 23, 3, 3);
      Fill(cr, kBlack);
      cairo_new_path(cr);
      return true;
    case 32516:  // IDI_ASTERISK
      Circle(cr, kBlue);
      cairo_rectangle(cr, 14.5, 7, 3, 3);
      cairo_rectangle(cr, 14.5, 12, 3, 13);
      Fill(cr, kWhite);
      cairo_new_path(cr);
      return true;
    default: return false;
  }
}

}  // namespace

// For an unknown id out stays as it was, but hotSpot has been overwritten by then.
bool DrawStandardIcon(WORD id, bool cursor, Picture& out, POINT& hotSpot) {
  Picture picture;
  picture.width = kSize;
  picture.height = kSize;
  // Zero is fully transparent, so what the shape does not touch stays see-through.
  picture.pixels.assign(kSize * kSize, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
  cairo_t* cr = cairo_create(surface);
  hotSpot = {0, 0};
  const bool drawn = cursor ? DrawCursor(cr, id, hotSpot) : DrawIconShape(cr, id);
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush brings it into the pixels before they are moved out.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  if (drawn) out = std::move(picture);
  return drawn;
}

}  // namespace vyn
