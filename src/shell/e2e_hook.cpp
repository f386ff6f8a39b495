// The test hook for end-to-end runs.
#include "shell/e2e_hook.h"

#include <QApplication>
#include <QPointer>
#include <QRect>
#include <QStackedWidget>
#include <QTimer>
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

namespace {

// Prints the visible named controls of `window`.
void PrintControls(const QWidget* window) {
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    const QString name = control->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !control->isVisible()) continue;
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    E2EPrint(QStringLiteral("CTRL %1.%2 %3 %4 %5 %6")
                 .arg(window->objectName(), name)
                 .arg(origin.x())
                 .arg(origin.y())
                 .arg(control->width())
                 .arg(control->height()));
  }
}

// Reports shown windows and page changes. The report waits for the window
// system to place the window, so the coordinates are final.
class WindowWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const bool window = widget->isWindow();
    const bool page = qobject_cast<QStackedWidget*>(widget->parentWidget()) != nullptr;
    if (!window && !page) return false;
    QPointer<QWidget> shown = widget->window();
    if (shown->objectName().isEmpty()) return false;
    QTimer::singleShot(kSettleMs, this, [shown, window] {
      if (!shown || !shown->isVisible()) return;
      if (window) E2EPrint(QStringLiteral("SHOWN ") + shown->objectName());
      PrintControls(shown);
    });
    return false;
  }

 private:
  static constexpr int kSettleMs = 300;
};

}  // namespace

void E2EWatchWindows() {
  if (!E2EHookOn() || !qApp) return;
  qApp->installEventFilter(new WindowWatcher(qApp));
}

}  // namespace pictavo
