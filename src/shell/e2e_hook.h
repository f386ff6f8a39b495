// The test hook for end-to-end runs: with PICTAVO_E2E set, the program
// reports on standard output when its window is ready and where its boxes
// are. It changes nothing else.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace pictavo {

bool E2EHookOn();
// One line, flushed at once; nothing when the hook is off.
void E2EPrint(const QString& line);
// "GEOM NAME X Y W H": the box's client area in screen coordinates.
void E2EPrintGeometry(const QWidget* box, const QRect& clientRect);

}  // namespace pictavo
