// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of box: one table with everything that differs between them,
// read by every user (the box file, the faces, the drop handlers).
#pragma once

#include <QString>
#include <functional>

#include "shell/box_manager.h"

class QWidget;

namespace pictavo {

class TPicBoxWindow;

// What the children of a box run when clicked; the main window fills it.
struct FaceHandlers {
  std::function<void(QWidget*)> valueClick;    // a value label: the pop-up slider
  std::function<void(QWidget*)> settingClick;  // the settings picture
  std::function<void(QWidget*)> errorClick;    // the error marker
  std::function<void(QWidget*)> presetClick;   // the Resize box's preset link
};

struct BoxKind {
  int type;                   // TBoxType
  const char* templateName;   // the template window; copies carry its handlers
  const char* hint;           // hint of the box window, untranslated (BoxText)
  const char* defaultFile;    // first settings of a new box of this kind; null for custom
  const char* editorCaption;  // caption of the processor editor, untranslated (BoxText)
  int clientHeight;
  const char* progressBar;  // name prefix of the box's progress bar
  const char* errorList;    // name prefix of the box's error list
  // Builds the face: every child named after its template child followed
  // by `suffix` (the box's name).
  void (*buildFace)(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers);
  // Shows the values of the box's processor file in the box.
  void (*showValues)(TPicBoxWindow& box);
  // Stores the values shown in the box into its processor file; null for
  // the custom box, which shows no values.
  void (*storeValues)(TPicBoxWindow& box);
  // What the menu of files handed from the command line calls a box of the
  // kind, untranslated (BoxText); null for the custom box, named by its
  // description.
  const char* caption = nullptr;
};

// The row of `type`, or null for a kind without a template.
const BoxKind* FindBoxKind(int type);

// A new hidden box window of `kind` named `name`, its face built from the
// kind's template.
TPicBoxWindow* CloneBoxWindow(const BoxKind& kind, const QString& name,
                              const FaceHandlers& handlers);

// The faces (box_faces.cpp).
void BuildResizeFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers);
void BuildRGBFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers);
void BuildHSLFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers);
void BuildBCFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers);
void BuildCustomFace(TPicBoxWindow& box, const QString& suffix, const FaceHandlers& handlers);

// Moving values between a box and its processor file (box_values.cpp).
void ShowResizeValues(TPicBoxWindow& box);
void ShowRGBValues(TPicBoxWindow& box);
void ShowHSLValues(TPicBoxWindow& box);
void ShowBCValues(TPicBoxWindow& box);
void ShowCustomName(TPicBoxWindow& box);
void StoreResizeValues(TPicBoxWindow& box);
void StoreRGBValues(TPicBoxWindow& box);
void StoreHSLValues(TPicBoxWindow& box);
void StoreBCValues(TPicBoxWindow& box);

// The hint of a progress bar on the fixed boxes and on the custom and quick
// boxes, untranslated (BoxText); a single click cancels on all of them.
extern const char* const kFixedBarHint;
extern const char* const kClickBarHint;

// A text of the boxes (faces, hints, the quick box's buttons) in the
// program's language; `source` is the English text, marked for translation
// in the context "Boxes" where it is written.
QString BoxText(const char* source);

}  // namespace pictavo
