// The kinds of box.
#include "shell/box_kinds.h"

#include "shell/pic_box_window.h"

namespace pictavo {

const char* const kFixedBarHint = "双击取消当前处理";
const char* const kClickBarHint = "点击此处取消当前处理";

namespace {

const BoxKind kBoxKinds[] = {
    {btResize, "BoxResize", "拖动图片到此处重调图片尺寸", "resize.def", "Resize Pictavo Settings",
     37, "ProgResize", "lsterrresize", BuildResizeFace, ShowResizeValues, StoreResizeValues},
    {btColorBalance, "BoxRGB", "拖动图片到此处调整\r\n色彩平衡 (RGB 值)", "rgb.def",
     "Color Balance Pictavo Settings", 30, "ProgRGB", "lsterrrgb", BuildRGBFace, ShowRGBValues,
     StoreRGBValues},
    {btHSL, "BoxHSL", "拖动图片到此处调整\r\n灰度, 饱和度, 明度", "hsl.def",
     "Hue&Saturation Pictavo Settings", 30, "ProgHSL", "lsterrhsl", BuildHSLFace, ShowHSLValues,
     StoreHSLValues},
    {btBC, "BoxBC", "拖动图片到此处调整\r\n亮度和对比度", "bc.def",
     "Brightness&Contrast Pictavo Settings", 31, "ProgBC", "lsterrBC", BuildBCFace, ShowBCValues,
     StoreBCValues},
    {btCustom, "BoxCustom", "自定义处理栏\r\n(拖动图片到此处处理)", nullptr, "自定义处理栏设置", 28,
     "ProgAdvanceBox", "lsterrcustom", BuildCustomFace, ShowCustomName, nullptr},
};

}  // namespace

const BoxKind* FindBoxKind(int type) {
  for (const BoxKind& kind : kBoxKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

TPicBoxWindow* CloneBoxWindow(const BoxKind& kind, const QString& name,
                              const FaceHandlers& handlers) {
  auto* box = new TPicBoxWindow(name, kind.clientHeight);
  box->setToolTip(
      QString::fromUtf8(kind.hint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  kind.buildFace(*box, name, handlers);
  box->FitToChildren();
  return box;
}

}  // namespace pictavo
