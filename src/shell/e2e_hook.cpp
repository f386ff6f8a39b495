// The test hook for end-to-end runs.
#include "shell/e2e_hook.h"

#include <QRect>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace pictavo {

bool E2EHookOn() { return std::getenv("PICTAVO_E2E") != nullptr; }

void E2EPrint(const QString& line) {
  if (!E2EHookOn()) return;
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void E2EPrintGeometry(const QWidget* box, const QRect& clientRect) {
  if (!E2EHookOn()) return;
  const QPoint origin = box->mapToGlobal(clientRect.topLeft());
  E2EPrint(QStringLiteral("GEOM %1 %2 %3 %4 %5")
               .arg(box->objectName())
               .arg(origin.x())
               .arg(origin.y())
               .arg(clientRect.width())
               .arg(clientRect.height()));
}

}  // namespace pictavo
