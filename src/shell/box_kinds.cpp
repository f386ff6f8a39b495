// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of box.
#include "shell/box_kinds.h"

#include <QCoreApplication>

#include "shell/pic_box_window.h"

namespace pictavo {

// Ties a box type number to the texts, file names and functions that make up its kind, and builds
// windows from that row. FindBoxKind turns the number into a row, and CloneBoxWindow uses the
// row's height, hint and face builder. Texts are only marked for translation here and are looked
// up by BoxText when they are needed.
const char* const kFixedBarHint =
    QT_TRANSLATE_NOOP("Boxes", "Double-click to cancel the current processing");
// A const object at namespace scope is private to its source file by default; the extern
// declarations in the header are what let other files link to these two.
const char* const kClickBarHint =
    QT_TRANSLATE_NOOP("Boxes", "Click here to cancel the current processing");

namespace {

// Hints written with "\r\n" keep that break in translation; the box shows
// it as one line break.
const BoxKind kBoxKinds[] = {
    {btResize, "BoxResize", QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to resize them"),
     "resize.def", QT_TRANSLATE_NOOP("Boxes", "Resize Pictavo Settings"), 37, "ProgResize",
     "lsterrresize", BuildResizeFace, ShowResizeValues, StoreResizeValues,
     QT_TRANSLATE_NOOP("Boxes", "Resize")},
    {btColorBalance, "BoxRGB",
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to adjust\r\nthe colour balance (RGB values)"),
     "rgb.def", QT_TRANSLATE_NOOP("Boxes", "Color Balance Pictavo Settings"), 30, "ProgRGB",
     "lsterrrgb", BuildRGBFace, ShowRGBValues, StoreRGBValues,
     QT_TRANSLATE_NOOP("Boxes", "Color balance")},
    {btHSL, "BoxHSL",
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to adjust\r\nhue, saturation, lightness"),
     "hsl.def", QT_TRANSLATE_NOOP("Boxes", "Hue&Saturation Pictavo Settings"), 30, "ProgHSL",
     "lsterrhsl", BuildHSLFace, ShowHSLValues, StoreHSLValues,
     QT_TRANSLATE_NOOP("Boxes", "Hue/Saturation/Lightness")},
    {btBC, "BoxBC",
     QT_TRANSLATE_NOOP("Boxes", "Drag pictures here to adjust\r\nbrightness and contrast"),
     "bc.def", QT_TRANSLATE_NOOP("Boxes", "Brightness&Contrast Pictavo Settings"), 31, "ProgBC",
     "lsterrBC", BuildBCFace, ShowBCValues, StoreBCValues,
     QT_TRANSLATE_NOOP("Boxes", "Brightness/Contrast")},
    {btCustom, "BoxCustom",
     QT_TRANSLATE_NOOP("Boxes", "Custom box\r\n(drag pictures here to process them)"), nullptr,
     QT_TRANSLATE_NOOP("Boxes", "Custom box settings"), 28, "ProgAdvanceBox", "lsterrcustom",
     BuildCustomFace, ShowCustomName, nullptr},
};

}  // namespace

// The context must match the one in the QT_TRANSLATE_NOOP marks. When no translation is found, Qt
// returns the English source.
QString BoxText(const char* source) { return QCoreApplication::translate("Boxes", source); }

// Compares the type field, so the order of the rows does not matter. The pointer leads into the
// static table and stays valid; callers must expect null, since a box file may hold any number as
// its type.
const BoxKind* FindBoxKind(int type) {
  for (const BoxKind& kind : kBoxKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

TPicBoxWindow* CloneBoxWindow(const BoxKind& kind, const QString& name,
                              const FaceHandlers& handlers) {
  auto* box = new TPicBoxWindow(name, kind.clientHeight);
  // Translate first, then change the break: the lookup needs the source text exactly as marked,
  // "\r\n" included.
  box->setToolTip(BoxText(kind.hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  kind.buildFace(*box, name, handlers);
  // Comes after buildFace, which adds the children to be fitted.
  box->FitToChildren();
  return box;
}

}  // namespace pictavo
