// SPDX-License-Identifier: GPL-3.0-or-later
// The small pictures of the boxes, painted in code.
#include "shell/box_icons.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "widgets/sharp_pixmap.h"

namespace pictavo {

namespace {

// Each call builds one small picture from scratch: PaintBoxIcon makes the pixmap, opens an
// antialiased painter on it and runs the one switch case for the icon, with the helpers above the
// function drawing the shared shapes. The helpers leave their pen, brush and font set on the
// painter, so a case sets its own again before drawing directly. Some cases scale with width and
// height, while others use fixed coordinates and fit only one picture size.
const QColor kInk(50, 70, 110);
// Also fills the second triangle of the flip icons, so that the mirrored half looks empty against
// the tile.
const QColor kFace(226, 232, 242);

// A rounded tile with a soft edge: the ground of the quick box's buttons.
void Tile(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(150, 160, 180), 1));
  p.setBrush(kFace);
  // The half-pixel inset puts the one-pixel border on pixel centres. A 24-pixel tile gets its
  // outline from 0.5 to 23.5, which stays sharp and inside the picture.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// A circular arc with an arrow head at its end; angles in degrees,
// counter-clockwise from three o'clock as Qt counts them.
void ArcArrow(QPainter& p, const QRectF& r, int startDeg, int spanDeg) {
  // The arc is given by its start and a signed span: a positive span runs counter-clockwise, a
  // negative one clockwise. The head sits at start plus span, so swapping the ends moves the arrow
  // as well as turning it.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
  // Qt takes arc angles in sixteenths of a degree, so a span of 270 is passed as 4320.
  p.drawArc(r, startDeg * 16, spanDeg * 16);
  const double end = (startDeg + spanDeg) * M_PI / 180.0;
  const QPointF c = r.center();
  // The sine is subtracted because y grows downwards on the screen. For RotateLeft the end is -60
  // + 270 = 210 degrees, which puts the tip left of the centre and below it.
  const QPointF tip(c.x() + r.width() / 2 * std::cos(end), c.y() - r.height() / 2 * std::sin(end));
  // Tangent in the direction of travel.
  const double dir = spanDeg > 0 ? 1 : -1;
  // This is the derivative of the point above by the angle, turned round for clockwise arcs. At
  // 210 degrees it is about (0.5, 0.87), down and to the right, as a counter-clockwise turn moves
  // there.
  const QPointF t(-std::sin(end) * dir, -std::cos(end) * dir);
  const QPointF n(-t.y(), t.x());
  QPolygonF head;
  // The point lies 4 pixels beyond the arc's end and the base 1 pixel behind it, 3.5 pixels to
  // either side. The overlap hides the arc's round cap under the head.
  head << tip + t * 4 << tip - t * 1 + n * 3.5 << tip - t * 1 - n * 3.5;
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(head);
}

void Text(QPainter& p, const QRectF& r, const QString& text, int pixelSize, const QColor& color,
          bool bold = true) {
  QFont f = p.font();
  // Qt accepts only sizes above zero here, so callers that derive the size from the picture's
  // height need a height larger than what they subtract.
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(fill);
  p.drawPolygon(QPolygonF() << a << b << c);
}

}  // namespace

QPixmap PaintBoxIcon(BoxIcon icon, int width, int height) {
  QPixmap pixmap = SharpPixmap(width, height);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, width, height);
  const QRectF inner = all.adjusted(5, 5, -5, -5);
  // There is no default case, so a new BoxIcon value needs a case of its own here. Without one the
  // pixmap is returned with nothing painted on it.
  switch (icon) {
    case BoxIcon::RotateLeft:
      Tile(p, all);
      ArcArrow(p, inner, -60, 270);
      break;
    case BoxIcon::RotateRight:
      Tile(p, all);
      // The mirror image of RotateLeft: the span is negative and the end falls at 240 - 270 = -30
      // degrees, right of the centre and below it.
      ArcArrow(p, inner, 240, -270);
      break;
    case BoxIcon::Rotate180:
      Tile(p, all);
      // Two half circles that meet end to end, with heads at 180 and 360 degrees, on opposite
      // sides.
      ArcArrow(p, inner, 0, 180);
      ArcArrow(p, inner, 180, 180);
      break;
    case BoxIcon::HFlip:
      Tile(p, all);
      // The coordinates are fixed and mirrored about x = 12, so they suit a 24 by 24 tile. Points
      // at 11 and 13 lie one pixel either side of the dashed axis.
      Triangle(p, {11, 5}, {11, 19}, {4, 19}, QColor(90, 140, 220));
      Triangle(p, {13, 5}, {13, 19}, {20, 19}, kFace);
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.drawLine(QPointF(12, 3), QPointF(12, 21));
      break;
    case BoxIcon::VFlip:
      Tile(p, all);
      // The same drawing as HFlip with x and y exchanged, mirrored about y = 12.
      Triangle(p, {5, 11}, {19, 11}, {19, 4}, QColor(90, 140, 220));
      Triangle(p, {5, 13}, {19, 13}, {19, 20}, kFace);
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
      break;
    case BoxIcon::AutoLevel: {
      Tile(p, all);
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      const int bars[] = {4, 9, 14, 11, 6};
      // The bars stand on a common base line at y = 20, so the top is 20 minus the bar's height.
      // The last bar starts at 4 + 4 * 3.3 = 17.2 and ends at 19.7.
      for (int i = 0; i < 5; ++i) p.drawRect(QRectF(4 + i * 3.3, 20 - bars[i], 2.5, bars[i]));
      break;
    }
    case BoxIcon::AutoContrast:
      Tile(p, all);
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawEllipse(inner.adjusted(-1, -1, 1, 1));
      p.setBrush(kInk);
      // Starting at twelve o'clock and running 180 degrees counter-clockwise, the pie darkens the
      // left half of the white disc.
      p.drawPie(inner.adjusted(-1, -1, 1, 1), 90 * 16, 180 * 16);
      break;
    case BoxIcon::RedEye:
      Tile(p, all);
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(3, 7, 18, 10));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(210, 30, 30));
      // Shares the centre (12, 12) with the white ellipse, so both must move together.
      p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
      break;
    case BoxIcon::Custom:
      Tile(p, all);
      Text(p, all, QCoreApplication::translate("Boxes", "Custom"), 11, kInk);
      break;
    case BoxIcon::Width:
    case BoxIcon::Height: {
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(Qt::NoBrush);
      // Both size icons share this frame and differ only in the direction of the red line across
      // it.
      p.drawRect(QRectF(2.5, 2.5, width - 5, height - 5));
      p.setPen(QPen(QColor(200, 60, 40), 1.5));
      if (icon == BoxIcon::Width)
        p.drawLine(QPointF(4, height / 2.0), QPointF(width - 4, height / 2.0));
      else
        p.drawLine(QPointF(width / 2.0, 4), QPointF(width / 2.0, height - 4));
      break;
    }
    case BoxIcon::Brightness:
      p.setPen(QPen(QColor(220, 150, 0), 1.5));
      p.setBrush(QColor(255, 200, 40));
      p.drawEllipse(QRectF(4, 4, width - 8, height - 8));
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const QPointF c(width / 2.0, height / 2.0);
        // Eight rays, 45 degrees apart, start one pixel outside the disc. At width 16 the disc has
        // radius 4 and the rays run from 5 to 7.5.
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (width / 2.0 - 3),
                   c + QPointF(std::cos(a), std::sin(a)) * (width / 2.0 - 0.5));
      }
      break;
    case BoxIcon::Hue: {
      QConicalGradient g(all.center(), 0);
      // Seven stops close the circle: the last has hue 360 % 360 = 0, the same red as the first,
      // so no seam shows. The remainder also keeps the hue below 360, which fromHsv requires.
      for (int i = 0; i <= 6; ++i) g.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 220, 230));
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawEllipse(all.adjusted(1, 1, -1, -1));
      break;
    }
    case BoxIcon::ColorBalance:
      p.setPen(Qt::NoPen);
      // Plus adds the colour channels where the discs overlap: red and green give (230, 200, 0),
      // and all three together come close to white. The mode stays set, which does no harm as the
      // painter ends with this call.
      p.setCompositionMode(QPainter::CompositionMode_Plus);
      p.setBrush(QColor(230, 0, 0));
      p.drawEllipse(QRectF(1, 0, 9, 9));
      p.setBrush(QColor(0, 200, 0));
      p.drawEllipse(QRectF(6, 0, 9, 9));
      p.setBrush(QColor(0, 0, 230));
      p.drawEllipse(QRectF(3.5, 6, 9, 9));
      break;
    case BoxIcon::CustomBox:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(250, 230, 120));
      p.drawRoundedRect(all.adjusted(1.5, 3.5, -1.5, -1.5), 2, 2);
      p.drawLine(QPointF(1.5, 6.5), QPointF(width - 1.5, 6.5));
      break;
    case BoxIcon::Proportional:
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(Qt::NoBrush);
      // The two links overlap between x = 9 and x = 11, which makes them read as a chain.
      p.drawRoundedRect(QRectF(3, 7, 8, 6), 3, 3);
      p.drawRoundedRect(QRectF(9, 7, 8, 6), 3, 3);
      break;
    case BoxIcon::AutoCrop:
      p.setPen(QPen(kInk, 1.5));
      // Two right angles cross so that they enclose the square from 6 to 14, like the corners of a
      // cropping tool.
      p.drawLine(QPointF(6, 2), QPointF(6, 14));
      p.drawLine(QPointF(6, 14), QPointF(18, 14));
      p.drawLine(QPointF(2, 6), QPointF(14, 6));
      p.drawLine(QPointF(14, 6), QPointF(14, 18));
      break;
    case BoxIcon::OnlyShrink:
      // A picture inside a larger frame, an arrow pointing inward: never larger.
      p.setPen(QPen(kInk, 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(2.5, 2.5, 15, 15));
      p.setPen(QPen(kInk, 1.5));
      p.drawRect(QRectF(9, 9, 7, 7));
      p.drawLine(QPointF(3, 3), QPointF(8, 8));
      p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
      p.drawLine(QPointF(8, 8), QPointF(4.5, 8));
      break;
    case BoxIcon::Settings:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(110, 110, 110));
      p.drawEllipse(all.adjusted(1, 1, -1, -1));
      p.setBrush(Qt::white);
      // White paint, not a hole: it leaves a grey ring 3 pixels wide.
      p.drawEllipse(all.adjusted(4, 4, -4, -4));
      break;
    case BoxIcon::Error:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(215, 30, 30));
      p.drawEllipse(all.adjusted(0.5, 0.5, -0.5, -0.5));
      // The mark grows with the picture: a height of 16 gives 14-pixel text.
      Text(p, all, QStringLiteral("!"), height - 2, Qt::white);
      break;
    case BoxIcon::Program:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(90, 140, 220));
      p.drawRoundedRect(all.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
      Text(p, all, QStringLiteral("P"), height - 4, Qt::white);
      break;
  }
  return pixmap;
}

}  // namespace pictavo
